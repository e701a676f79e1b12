#include "platform/read_ahead.h"

#include <sys/resource.h>
#include <time.h>

#include <algorithm>

#include "platform/dos_error.h"

namespace vorn {
namespace {

// The gate looks every kLookEvery directories and starts the workers when
// the run's thread waited at least kWaitPerDirectoryNs a directory and for
// more than a third of the wall time, and gave up the processor to wait at
// least once a directory: a thread that was only preempted (a busy
// machine) did not wait for its medium.
constexpr size_t kLookEvery = 32;
constexpr int64_t kWaitPerDirectoryNs = 100'000;

int64_t VoluntarySwitches() {
#ifdef RUSAGE_THREAD
  rusage usage;
  if (getrusage(RUSAGE_THREAD, &usage) == 0) return usage.ru_nvcsw;
#endif
  return 0;
}

int64_t NowNs(clockid_t clock) {
  timespec t;
  if (clock_gettime(clock, &t) != 0) return 0;
  return int64_t{t.tv_sec} * 1'000'000'000 + t.tv_nsec;
}

}  // namespace

ReadAhead::ReadAhead(MakeFileSystem make, size_t threads, Start start)
    : make_(std::move(make)), threads_(threads), start_(start) {}

ReadAhead::~ReadAhead() { Stop(); }

int64_t ReadAhead::Look(size_t index, bool* waiting) {
  const int64_t wall = NowNs(CLOCK_MONOTONIC);
  const int64_t cpu = NowNs(CLOCK_THREAD_CPUTIME_ID);
  const int64_t switches = VoluntarySwitches();
  const int64_t dirs = static_cast<int64_t>(std::max<size_t>(1, index - last_look_));
  const int64_t waited = (wall - last_wall_ns_) - (cpu - last_cpu_ns_);
  *waiting = last_wall_ns_ >= 0 && waited >= dirs * kWaitPerDirectoryNs &&
             3 * waited > wall - last_wall_ns_ && switches - last_switches_ >= dirs;
  last_look_ = index;
  last_wall_ns_ = wall;
  last_cpu_ns_ = cpu;
  last_switches_ = switches;
  return waited / dirs;
}

void ReadAhead::Stop() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    stop_ = true;
    pending_.clear();
  }
  wake_.notify_all();
  for (std::thread& worker : workers_) worker.join();
  workers_.clear();
}

void ReadAhead::Reached(size_t index, size_t count, const DirectoryAt& dir_at,
                        std::string_view list_name) {
  if (threads_ == 0 || gave_up_) return;
  const bool gated = start_ == Start::kWhenWaiting;
  const bool look = gated && (last_wall_ns_ < 0 || index >= last_look_ + kLookEvery);
  bool waiting = false;
  if (workers_.empty()) {
    if (gated) {
      if (!look) return;
      wait_before_ns_ = Look(index, &waiting);
      if (!waiting) return;
      looks_since_start_ = 0;
    }
    list_name_.assign(list_name);
    posted_ = index;
    for (size_t i = 0; i < threads_; ++i) workers_.emplace_back([this] { Work(); });
  } else if (look) {
    // Where reading ahead does not shorten the waits (a medium that keeps
    // nothing in the caches below the run), it only adds calls: it stops,
    // once the workers had a look's time to get ahead.
    const int64_t wait = Look(index, &waiting);
    if (++looks_since_start_ >= 2 && 10 * wait > 7 * wait_before_ns_) {
      Stop();
      gave_up_ = true;
      return;
    }
  }
  const size_t until = std::min(count, index + kWindow);
  if (posted_ >= until) return;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    for (size_t i = std::max(posted_, index) + 1; i <= until; ++i) {
      pending_.emplace_back(dir_at(i));
    }
  }
  posted_ = until;
  wake_.notify_all();
}

void ReadAhead::Work() {
  std::unique_ptr<FileSystem> fs = make_();
  std::vector<DirEntry> entries;
  std::string list_path;
  std::vector<char> buffer(16 * 1024);
  for (;;) {
    std::string dir;
    {
      std::unique_lock<std::mutex> lock(mutex_);
      wake_.wait(lock, [this] { return stop_ || !pending_.empty(); });
      if (stop_) return;
      dir = std::move(pending_.front());
      pending_.pop_front();
    }
    if (!fs) continue;
    // What fails here is met again by the run, and reported there.
    if (fs->ListDirectory(dir, &entries) == kDosOk) {
      FileInfo info;
      for (const DirEntry& entry : entries) {
        if ((entry.attributes & kAttrDirectory) == 0) fs->Examine(dir, entry, &info);
      }
    }
    list_path.assign(dir).append(list_name_);
    std::unique_ptr<File> file;
    if (fs->Open(list_path, OpenMode::kRead, &file) == kDosOk) {
      size_t got = 0;
      while (file->Read(buffer.data(), buffer.size(), &got) == kDosOk && got > 0) {
      }
    }
  }
}

}  // namespace vorn
