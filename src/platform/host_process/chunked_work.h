#pragma once

// Work of many like parts given to one thread (the stats of the files a wide
// directory's list names), cut into chunks that threads with nothing else to
// do take up beside it: on a slow medium, where each part is a request that
// waits, the waits overlap.
//
// The thread it was given to (its owner) offers it through a WorkSharing and
// does chunks itself until none is left; it returns once those the others
// took are done too, so what the parts wrote is all there, and a helper
// never touches the work after its owner went on. A helper joins while the
// work is still offered (under the lock that guards the offer) and leaves
// once it found no chunk left; the owner withdraws the offer before it
// waits for the helpers to leave, so none joins after.

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <functional>
#include <mutex>

namespace vorn {

class ChunkedWork {
 public:
  // Does the parts [begin, end); chunks are done at once in any thread, so
  // a part writes only what is its own.
  using Part = std::function<void(size_t begin, size_t end)>;

  ChunkedWork(size_t count, size_t chunk, Part part);
  ChunkedWork(const ChunkedWork&) = delete;
  ChunkedWork& operator=(const ChunkedWork&) = delete;

  // Whether there is more than one chunk: only then is it worth offering.
  bool worth_sharing() const { return count_ > chunk_; }
  // Whether a chunk is left to take up.
  bool HasChunkLeft() const { return next_.load(std::memory_order_relaxed) < count_; }

  // The owner: does chunks until none is left to take.
  void Do();
  // The owner: does one chunk; false when none was left to take.
  bool DoChunk();
  // The owner, once the offer is withdrawn: waits until the helpers left.
  void WaitForHelpers();

  // A helper: joins while the work is offered, then Help does chunks until
  // none is left and leaves; the work is not touched after.
  void Join();
  void Help();

 private:
  const size_t count_;
  const size_t chunk_;
  const Part part_;
  std::atomic<size_t> next_{0};  // the first part not taken yet
  std::mutex mutex_;
  std::condition_variable left_;
  size_t helpers_ = 0;  // joined and not left yet
};

// Where a thread offers its ChunkedWork to others.
class WorkSharing {
 public:
  virtual ~WorkSharing() = default;
  // Does all of `work`, in this thread and any that take up chunks of it.
  virtual void Share(ChunkedWork& work) = 0;
};

}  // namespace vorn
