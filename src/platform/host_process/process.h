#pragma once

// The process's own threads, pauses and end: the few things the screen and
// the end of a run ask of the host besides files and the terminal.

#include <pthread.h>

#include <functional>

namespace vorn {

// One thread besides the run's, started with a task and waited for. It
// inherits the signals blocked in the thread that starts it (ExitSignals).
// The task is kept here, not handed to the thread: a thread that never
// allocates or frees gets no memory arena of its own, which would cost a
// short run more than all its other work on the thread.
class BackgroundThread {
 public:
  BackgroundThread() = default;
  // Waits for the task if it was started and not yet waited for.
  ~BackgroundThread() { Join(); }
  BackgroundThread(const BackgroundThread&) = delete;
  BackgroundThread& operator=(const BackgroundThread&) = delete;

  void Start(std::function<void()> task);
  // Returns once the task has returned; at once when there is none.
  void Join();

 private:
  static void* Run(void* self);

  std::function<void()> task_;
  pthread_t thread_{};
  bool started_ = false;
};

// Blocks the calling thread for about this long.
void PauseMilliseconds(int milliseconds);

// Ends the process now with `status`: no exit handlers, no destructors of
// static objects, no flush of C streams, so another thread still running
// (or blocked in a write to a stopped terminal) cannot delay or disturb it.
[[noreturn]] void EndProcessNow(int status);

}  // namespace vorn
