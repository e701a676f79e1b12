#include "platform/host_process/process.h"

#include <chrono>
#include <cstdlib>
#include <thread>
#include <utility>

namespace vorn {

void BackgroundThread::Start(std::function<void()> task) {
  Join();
  task_ = std::move(task);
  started_ = pthread_create(&thread_, nullptr, &BackgroundThread::Run, this) == 0;
  // No thread to be had: the task runs nowhere, as a thread that never got
  // the processor.
}

void* BackgroundThread::Run(void* self) {
  static_cast<BackgroundThread*>(self)->task_();
  return nullptr;
}

void BackgroundThread::Join() {
  if (!started_) return;
  pthread_join(thread_, nullptr);
  started_ = false;
}

void PauseMilliseconds(int milliseconds) {
  std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

void EndProcessNow(int status) { std::_Exit(status); }

}  // namespace vorn
