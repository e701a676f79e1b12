#pragma once

// One job done on a thread of its own, a while after it was asked for, so
// that the thread that asks goes on at once: the journal's data put on the
// disk ahead of its end, FILECFG.PRO let go while an area takes long.
//
// Asks made before the job begins are one: the earliest time asked for
// stands. The job never runs twice at once, and never after Stop returned.
// The thread is started at the first ask.

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

namespace vorn {

class DelayedWork {
 public:
  // `name`: the thread's, for a tool that looks at the process (up to 15
  // bytes are kept).
  DelayedWork(const char* name, std::function<void()> job);
  DelayedWork(const DelayedWork&) = delete;
  DelayedWork& operator=(const DelayedWork&) = delete;
  ~DelayedWork();

  // The job once `delay` has passed from now, unless asked for sooner.
  void Ask(std::chrono::milliseconds delay);
  // The job not done for the asks made before now; one in progress is
  // waited for. A later Ask asks again.
  void CallOff();
  // Waits for the job in progress and ends the thread: no job after, and
  // asks are ignored.
  void Stop();

 private:
  void Serve();

  const char* name_;
  const std::function<void()> job_;
  std::mutex mutex_;
  std::condition_variable changed_;
  std::thread thread_;
  bool asked_ = false;
  std::chrono::steady_clock::time_point due_;
  bool running_ = false;  // the job, outside the lock
  bool stopped_ = false;
};

}  // namespace vorn
