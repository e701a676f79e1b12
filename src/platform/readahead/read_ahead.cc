#include "platform/readahead/read_ahead.h"

#include <algorithm>

#include "platform/host_process/heap_reuse.h"
#include "platform/host_process/thread_clock.h"

namespace vorn {
namespace {

// Until the workers start, the gate looks every kLookEvery directories, or
// sooner once kLookAfterNs of wall time passed over at least kLookAtLeast
// directories (a slow medium shows itself in the first few). It starts the
// workers when the run's thread waited at least kWaitPerDirectoryNs a
// directory and for more than a third of the wall time, and gave up the
// processor to wait at least once a directory: a thread that was only
// preempted (a busy machine) did not wait for its medium.
constexpr size_t kLookEvery = 32;
constexpr size_t kLookAtLeast = 2;
constexpr int64_t kLookAfterNs = 3'000'000;
constexpr int64_t kWaitPerDirectoryNs = 100'000;
// The processors from which the workers start at once: with one to spare
// their calls run beside the run's own work, and overlap its waits, on a
// warm local disk as on a cold one (where the run's own thread hardly ever
// blocks: the kernel's time to fill the cache counts as the run's). Alone
// on one processor they would take the run's own time unless it waits.
constexpr long kProcessorsToStartAtOnce = 2;

// The directory a worker thread is fetching; 0 in the run's thread.
thread_local size_t this_thread_fetches = 0;

}  // namespace

ReadAhead::ReadAhead(MakeFetch make, size_t threads, Start start)
    : make_(std::move(make)), threads_(threads), start_(start) {}

ReadAhead::~ReadAhead() { Stop(false); }

ReadAhead::Start ReadAhead::StartOnThisHost() {
  return AvailableProcessors() >= kProcessorsToStartAtOnce ? Start::kAtOnce : Start::kWhenWaiting;
}

bool ReadAhead::TimeToLook(size_t index, int64_t* wall) const {
  if (last_wall_ns_ < 0 || index >= last_look_ + kLookEvery) return true;
  if (index < last_look_ + kLookAtLeast) return false;
  *wall = MonotonicNs();
  return *wall - last_wall_ns_ >= kLookAfterNs;
}

int64_t ReadAhead::Look(size_t index, int64_t wall, bool* waiting) {
  if (wall < 0) wall = MonotonicNs();
  const int64_t cpu = ThreadProcessorNs();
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

void ReadAhead::Stop(bool keep_fetched) {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    stop_ = true;
    if (!keep_fetched) slots_.clear();
  }
  wake_.notify_all();
  done_.notify_all();
  for (std::thread& worker : workers_) worker.join();
  workers_.clear();
}

void ReadAhead::PassKept(size_t index) {
  // No worker is left: nothing else touches the slots.
  current_ = index;
  while (!slots_.empty() && first_slot_ < index) {
    slots_.pop_front();
    ++first_slot_;
  }
}

ReadAhead::Slot* ReadAhead::SlotAt(size_t index) {
  if (index < first_slot_ || index - first_slot_ >= slots_.size()) return nullptr;
  return &slots_[index - first_slot_];
}

void ReadAhead::Reached(size_t index, size_t count, const DirectoryAt& dir_at,
                        std::string_view list_name) {
  if (threads_ == 0) return;
  reached_ = index;
  reached_dir_.assign(dir_at(index));
  reached_list_.assign(list_name);
  if (gave_up_) {
    PassKept(index);
    return;
  }
  const bool gated = start_ == Start::kWhenWaiting;
  if (workers_.empty()) {
    // No directory known beyond this one: the workers would find nothing to
    // read (a disc of one directory never starts them).
    if (count <= index) return;
    if (gated) {
      int64_t wall = -1;
      if (!TimeToLook(index, &wall)) return;
      bool waiting = false;
      wait_before_ns_ = Look(index, wall, &waiting);
      if (!waiting) return;
      looks_since_start_ = 0;
    }
    posted_ = index;
    first_slot_ = next_slot_ = index + 1;
    StartWorkers();
  } else if (Unfit()) {
    Stop(false);
    gave_up_ = true;
    return;
  } else if (gated && index >= last_look_ + kLookEvery) {
    // Where reading ahead does not shorten the waits, it only adds calls:
    // it stops, once the workers had a look's time to get ahead.
    bool waiting = false;
    const int64_t wait = Look(index, -1, &waiting);
    if (++looks_since_start_ >= 2 && 10 * wait > 7 * wait_before_ns_) {
      // What was fetched already is still taken: it would be read again.
      Stop(true);
      gave_up_ = true;
      PassKept(index);
      return;
    }
  }
  // The window is topped up by half of it at a time, or by what there is
  // when little is left ahead of the run: the workers are woken once for
  // many directories, not for each.
  const size_t until = std::min(count, index + kWindow);
  const bool low = posted_ < index + kWindow / 4;
  const bool top_up = posted_ < until && (low || until - posted_ >= kWindow / 2);
  size_t added = 0;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    current_ = index;
    while (!slots_.empty() && first_slot_ < index) {
      slots_.pop_front();
      ++first_slot_;
    }
    if (slots_.empty()) first_slot_ = posted_ + 1;
    // Started before the first directory: no worker has read the list's
    // name yet.
    if (posted_ == 0) list_name_ = reached_list_;
    for (; top_up && posted_ < until; ++posted_, ++added) {
      Slot& slot = slots_.emplace_back();
      slot.dir.assign(dir_at(posted_ + 1));
      std::string host_dir;
      std::string host_name;
      if (plan_ && !lists_stopped_ && plan_(posted_ + 1, &host_dir, &host_name)) {
        slot.list = ListMadeAhead(std::move(host_dir), std::move(host_name));
      }
    }
  }
  if (added == 1) {
    wake_.notify_one();
  } else if (added > 1) {
    wake_.notify_all();
  }
}

void ReadAhead::FetchEveryDirectory() {
  if (threads_ == 0 || start_ != Start::kAtOnce || !workers_.empty()) return;
  fetch_every_ = true;
  // The workers unpack archives, each with buffers of its own.
  KeepFreedHeapForReuse();
  StartWorkers();
}

void ReadAhead::StartWorkers() {
  // Kept apart from reached_list_, which the run's thread assigns while
  // the workers read this.
  list_name_ = reached_list_;
  if (slots_.empty()) {
    posted_ = std::max(posted_, reached_);
    first_slot_ = next_slot_ = posted_ + 1;
  }
  for (size_t i = 0; i < threads_; ++i) workers_.emplace_back([this] { Work(); });
}

bool ReadAhead::FetchReached(std::string_view dos_dir, std::string_view list_name) {
  if (threads_ == 0 || gave_up_ || reached_ == 0 || dos_dir != reached_dir_ ||
      list_name != reached_list_) {
    return false;
  }
  const bool start = workers_.empty();
  if (start && start_ != Start::kAtOnce) return false;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    Slot* slot = SlotAt(reached_);
    if (slot != nullptr) {
      // Taken while pending, for the run to read itself: it goes back to
      // the workers. Else a worker has it, or it was handed over.
      if (slot->state != Slot::State::kTaken || !slot->read_by_run) return false;
      slot->state = Slot::State::kPending;
      slot->read_by_run = false;
    } else if (start || slots_.empty() || first_slot_ == reached_ + 1) {
      // Not posted: the first directory, or a disc's only one.
      if (start) slots_.clear();
      slot = &slots_.emplace_front();
      slot->dir = reached_dir_;
      first_slot_ = reached_;
      posted_ = std::max(posted_, reached_);
    } else {
      return false;
    }
    slot->awaited = true;
    next_slot_ = std::min(next_slot_, reached_);
    current_ = reached_;
  }
  if (start) {
    StartWorkers();
  } else {
    wake_.notify_one();
  }
  return true;
}

void ReadAhead::RunSharing::Share(ChunkedWork& work) {
  ReadAhead& ahead = ahead_;
  if (work.worth_sharing() && ahead.workers_.empty() && ahead.threads_ > 0 && !ahead.gave_up_ &&
      ahead.start_ == Start::kAtOnce) {
    ahead.StartWorkers();
  }
  ahead.Share(work);
}

void ReadAhead::Share(ChunkedWork& work) {
  if (!work.worth_sharing()) {
    work.Do();
    return;
  }
  // The directory this thread reads: a worker's fetch, else the run's.
  const size_t dir = this_thread_fetches != 0 ? this_thread_fetches : reached_;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    offered_.push_back({dir, &work});
  }
  wake_.notify_all();
  // Between its own chunks a worker helps with those of a directory nearer
  // the run: the run waits for the directories in its order, and at the
  // start every worker takes one of its own.
  while (work.DoChunk()) {
    ChunkedWork* nearer = nullptr;
    if (this_thread_fetches != 0) {
      std::lock_guard<std::mutex> lock(mutex_);
      nearer = OfferedWork(dir);
      if (nearer != nullptr) nearer->Join();
    }
    if (nearer != nullptr) nearer->Help();
  }
  {
    std::lock_guard<std::mutex> lock(mutex_);
    offered_.erase(std::find_if(offered_.begin(), offered_.end(),
                                [&](const Offer& offer) { return offer.work == &work; }));
  }
  work.WaitForHelpers();
}

ChunkedWork* ReadAhead::OfferedWork(size_t before) const {
  const Offer* nearest = nullptr;
  for (const Offer& offer : offered_) {
    if (offer.dir < before && offer.work->HasChunkLeft() &&
        (nearest == nullptr || offer.dir < nearest->dir)) {
      nearest = &offer;
    }
  }
  return nearest != nullptr ? nearest->work : nullptr;
}

bool ReadAhead::StopMakingLists(int timeout_ms) {
  std::unique_lock<std::mutex> lock(mutex_);
  lists_stopped_ = true;
  auto made_all = [&] { return making_ == 0; };
  if (timeout_ms < 0) {
    done_.wait(lock, made_all);
  } else if (!done_.wait_for(lock, std::chrono::milliseconds(timeout_ms), made_all)) {
    return false;
  }
  for (Slot& slot : slots_) {
    slot.list = ListMadeAhead();
    if (slot.fetched) slot.fetched->made_list.Drop();
  }
  return true;
}

bool ReadAhead::Unfit() {
  std::lock_guard<std::mutex> lock(mutex_);
  return unfit_;
}

std::unique_ptr<FetchedDirectory> ReadAhead::TakeCurrent() {
  std::unique_lock<std::mutex> lock(mutex_);
  if (workers_.empty()) {
    // Stopped: what the workers finished before is still handed over.
    Slot* slot = SlotAt(current_);
    if (slot == nullptr || slot->state != Slot::State::kDone) return nullptr;
    return HandOver(slot);
  }
  Slot* slot = SlotAt(current_);
  if (slot == nullptr) return nullptr;
  if (slot->state == Slot::State::kPending && !slot->awaited && !fetch_every_) {
    // The run reads it itself, sooner than a worker would come to it.
    slot->state = Slot::State::kTaken;
    slot->read_by_run = true;
    return nullptr;
  }
  run_waiting_ = true;
  done_.wait(lock, [&] {
    return stop_ || (slot->state != Slot::State::kWorking && slot->state != Slot::State::kPending);
  });
  run_waiting_ = false;
  if (stop_ || slot->state != Slot::State::kDone) return nullptr;
  return HandOver(slot);
}

std::unique_ptr<FetchedDirectory> ReadAhead::HandOver(Slot* slot) {
  slot->state = Slot::State::kTaken;
  // The made list stays here until the run takes it: StopMakingLists,
  // from a signal's thread too, removes it while the run has not.
  slot->list = std::move(slot->fetched->made_list);
  return std::move(slot->fetched);
}

bool ReadAhead::TakeMadeList(const std::string& host_dir, const std::string& host_name,
                             UniqueFd* fd) {
  std::lock_guard<std::mutex> lock(mutex_);
  Slot* slot = SlotAt(current_);
  if (slot == nullptr || slot->state != Slot::State::kTaken || !slot->list.made() ||
      slot->list.host_dir() != host_dir || slot->list.host_name() != host_name) {
    return false;
  }
  *fd = slot->list.Take();
  return true;
}

void ReadAhead::Work() {
  // Named, so a tool that looks at the process can tell the workers apart.
  NameThisThread("vorn-ahead");
  Fetch fetch = make_(*this);
  for (;;) {
    size_t index = 0;
    std::string dir;
    ListMadeAhead list;
    ChunkedWork* help = nullptr;
    {
      std::unique_lock<std::mutex> lock(mutex_);
      // The offer found is the one joined: its last chunk may be taken
      // meanwhile (outside the lock), and a second look would then find no
      // offer and no pending slot either.
      wake_.wait(lock, [&] {
        if (stop_) return true;
        help = OfferedWork();
        if (help != nullptr) return true;
        next_slot_ = std::max(next_slot_, first_slot_);
        while (Slot* slot = SlotAt(next_slot_)) {
          if (slot->state == Slot::State::kPending) return true;
          ++next_slot_;
        }
        return false;
      });
      if (stop_) return;
      // A directory being read is nearer the run than any still pending.
      if (help != nullptr) {
        help->Join();
      } else {
        index = next_slot_++;
        Slot* slot = SlotAt(index);
        slot->state = Slot::State::kWorking;
        dir = slot->dir;
        list = std::move(slot->list);
        if (lists_stopped_) list = ListMadeAhead();
        if (list.planned()) ++making_;
      }
    }
    if (help != nullptr) {
      help->Help();
      continue;
    }
    auto fetched = std::make_unique<FetchedDirectory>();
    this_thread_fetches = index;
    if (fetch) fetch(dir, list_name_, fetched.get());
    this_thread_fetches = 0;
    // Only for a directory that becomes an area: its list file is there.
    const bool planned = list.planned();
    if (planned && fetched->quiet && fetched->list == FetchedDirectory::List::kOpened) {
      // One at a time: the makes in one directory wait for each other in
      // the kernel anyway, where a waiting worker would spin. A worker that
      // finds another making one leaves its own to the run rather than keep
      // the directory it fetched from the run meanwhile.
      std::unique_lock<std::mutex> making(make_mutex_, std::try_to_lock);
      if (making.owns_lock()) list.Make();
    }
    fetched->made_list = std::move(list);
    bool wake_run = false;
    {
      std::lock_guard<std::mutex> lock(mutex_);
      unfit_ = unfit_ || fetched->unfit;
      // Dropped when the run went past it meanwhile.
      Slot* slot = SlotAt(index);
      if (slot == nullptr || slot->state != Slot::State::kWorking || lists_stopped_) {
        fetched->made_list.Drop();
      }
      if (slot != nullptr && slot->state == Slot::State::kWorking) {
        slot->fetched = std::move(fetched);
        slot->state = Slot::State::kDone;
        wake_run = run_waiting_ && index == current_;
      }
      // The list is made or gone before StopMakingLists returns.
      if (planned && --making_ == 0) wake_run = true;
    }
    if (wake_run) done_.notify_all();
  }
}

}  // namespace vorn
