#pragma once

// Reads the directories that the run comes to next before it gets there,
// from a few threads, so that on a slow medium (a cold page cache, a network
// share, a FUSE mount) the waits overlap. It only warms the caches below the
// run: each worker lists a directory, examines its entries and reads its
// list file through a file system of its own, and drops what it got. The
// run still makes every call itself, in its own order, so what it reads,
// writes and reports is what it would without it.
//
// It starts only once the run is seen waiting: while the run's own thread
// spends nearly all of its wall time on the processor (a warm local disk)
// read-ahead would only add calls. For the same reason it stops when the
// waits do not get shorter with it (a FUSE mount that turns the kernel's
// caching off).

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "platform/file_system.h"

namespace vorn {

class ReadAhead {
 public:
  // Makes the file system a worker reads through, one per worker.
  using MakeFileSystem = std::function<std::unique_ptr<FileSystem>()>;
  // The DOS path (ending in "\") of the run's directory `index`.
  using DirectoryAt = std::function<std::string_view(size_t index)>;

  enum class Start {
    kWhenWaiting,  // once the run is seen waiting
    kAtOnce,       // at the first directory
  };
  ReadAhead(MakeFileSystem make, size_t threads, Start start = Start::kWhenWaiting);
  // Stops the workers; what they had not read yet is dropped.
  ~ReadAhead();
  ReadAhead(const ReadAhead&) = delete;
  ReadAhead& operator=(const ReadAhead&) = delete;

  // The run comes to directory `index` (from 1) of the `count` known so far,
  // whose list files are named `list_name`.
  void Reached(size_t index, size_t count, const DirectoryAt& dir_at, std::string_view list_name);

  // Whether the workers run (the run was seen waiting).
  bool started() const { return !workers_.empty(); }

  // How far ahead of the run the workers read, in directories.
  static constexpr size_t kWindow = 256;

 private:
  // The run's wait a directory since the last look, in ns; *waiting when
  // that is enough to start the workers.
  int64_t Look(size_t index, bool* waiting);
  // Ends the workers; what they had not read yet is dropped.
  void Stop();
  void Work();

  MakeFileSystem make_;
  size_t threads_;
  Start start_;
  std::vector<std::thread> workers_;

  // The gate: wall and processor time of the run's thread at the last look.
  size_t last_look_ = 0;
  int64_t last_wall_ns_ = -1;
  int64_t last_cpu_ns_ = 0;
  int64_t last_switches_ = 0;
  // The wait a directory that started the workers, and the looks since.
  int64_t wait_before_ns_ = 0;
  size_t looks_since_start_ = 0;
  bool gave_up_ = false;

  size_t posted_ = 0;  // directories handed out so far, by index
  std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<std::string> pending_;  // DOS directory paths
  std::string list_name_;
  bool stop_ = false;
};

}  // namespace vorn
