#pragma once

#include <mutex>

namespace vorn {

// What a run does when it is ended before its end: by EndRun, on its own
// thread, or by a signal, on the thread that ends the process.
class EndableRun {
 public:
  virtual ~EndableRun() = default;
  virtual void EndedEarly() = 0;
  virtual void EndedBySignal(int signal_number) = 0;
};

// Who ends the run on an EndRun or a signal: the run, while it is
// there. The signal's end uses the run under the lock, and the run's thread
// takes the lock to say it is gone, so a run whose journal is finished or
// freed is never ended from the other thread.
class RunEnding {
 public:
  void Set(EndableRun* run);
  EndableRun* Get();
  // Held while the run is ended: the process ends right after, and the
  // run's thread waits in Set instead of finishing the journal beside it.
  void EndedBySignal(int signal_number);

 private:
  std::mutex lock_;
  EndableRun* run_ = nullptr;
};

}  // namespace vorn
