#pragma once

// Where a run is (how far it has come), for the note of a run ended by a
// signal and for the progress line: the thread that ends it or paints it
// reads this while the run's own thread is still busy (or blocked in a
// system call), so what it reads is kept under a lock of its own, held only
// to copy a few values, never across a call that waits.

#include <cstdint>
#include <mutex>
#include <string>
#include <string_view>

namespace vorn {

class RunPosition {
 public:
  RunPosition() = default;
  // A copy of the values (a report kept aside), with a lock of its own.
  RunPosition(const RunPosition& other);
  RunPosition& operator=(const RunPosition& other);

  // The checks before the first write passed: areas are made from now on.
  void Checked();
  // A directory whose area is being made, its DOS path ("D:\GAMES\").
  void Entering(std::string_view dir);
  // A directory is done, `done` of the `found` so far; `areas_made` made
  // so far.
  void Left(uint64_t areas_made, uint64_t done, uint64_t found);
  // Every directory was visited.
  void Finished();

  // The note for a run ended by `signal_name` ("SIGTERM") now: what it
  // had done and how to complete it.
  std::string EndingNote(std::string_view signal_name, bool dry_run) const;

  struct Figures {
    uint64_t directories_done = 0;
    uint64_t directories_found = 0;
    uint64_t areas_made = 0;
  };
  Figures figures() const;

 private:
  mutable std::mutex mutex_;
  bool checked_ = false;
  bool finished_ = false;
  uint64_t areas_made_ = 0;
  uint64_t directories_done_ = 0;
  uint64_t directories_found_ = 0;
  std::string dir_;  // empty between directories
};

}  // namespace vorn
