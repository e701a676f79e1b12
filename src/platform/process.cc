/*
 * Thin wrappers over the standard thread, sleep and exit calls.
 */
#include "platform/process.h"

#include <chrono>
#include <cstdlib>
#include <utility>

namespace vorn {

void BackgroundThread::Start(std::function<void()> task) { thread_ = std::thread(std::move(task)); }

// Does nothing for a thread never started or already joined.
void BackgroundThread::Join() {
  if (thread_.joinable()) thread_.join();
}

void PauseMilliseconds(int milliseconds) {
  std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

// Skips static destructors and atexit handlers.
void EndProcessNow(int status) { std::_Exit(status); }

}  // namespace vorn
