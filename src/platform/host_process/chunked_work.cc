#include "platform/host_process/chunked_work.h"

#include <algorithm>
#include <utility>

namespace vorn {

ChunkedWork::ChunkedWork(size_t count, size_t chunk, Part part)
    : count_(count), chunk_(std::max<size_t>(1, chunk)), part_(std::move(part)) {}

void ChunkedWork::Do() {
  while (DoChunk()) {
  }
}

bool ChunkedWork::DoChunk() {
  const size_t begin = next_.fetch_add(chunk_, std::memory_order_relaxed);
  if (begin >= count_) return false;
  part_(begin, std::min(count_, begin + chunk_));
  return true;
}

void ChunkedWork::WaitForHelpers() {
  std::unique_lock<std::mutex> lock(mutex_);
  left_.wait(lock, [&] { return helpers_ == 0; });
}

void ChunkedWork::Join() {
  std::lock_guard<std::mutex> lock(mutex_);
  ++helpers_;
}

void ChunkedWork::Help() {
  Do();
  // Told under the lock: the owner cannot go on, and free the work, before
  // this thread is done with it.
  std::lock_guard<std::mutex> lock(mutex_);
  if (--helpers_ == 0) left_.notify_all();
}

}  // namespace vorn
