/*
 * Runs a job on a thread of its own once a delay has passed, with at most one ask pending. Ask
 * sets the due time and starts the thread when first needed; Serve waits for that time and runs
 * the job with the mutex released, so asks can come in meanwhile.
 */
#include "platform/host_process/delayed_work.h"

#include "platform/host_process/thread_clock.h"

namespace vorn {

DelayedWork::DelayedWork(const char* name, std::function<void()> job)
    : name_(name), job_(std::move(job)) {}

DelayedWork::~DelayedWork() { Stop(); }

void DelayedWork::Ask(std::chrono::milliseconds delay) {
  std::lock_guard<std::mutex> hold(mutex_);
  if (stopped_) return;
  // With 100 ms asked for, an ask for 50 ms made 10 ms later moves the due time forward to 60.
  const auto due = std::chrono::steady_clock::now() + delay;
  // An ask that changes nothing wakes no one: the one already waiting
  // stands.
  if (asked_ && due_ <= due) return;
  due_ = due;
  asked_ = true;
  if (!thread_.joinable()) {
    thread_ = std::thread([this] { Serve(); });
  } else {
    changed_.notify_all();
  }
}

void DelayedWork::CallOff() {
  std::unique_lock<std::mutex> hold(mutex_);
  asked_ = false;
  changed_.notify_all();
  // Not to be called from the job itself: running_ stays true until the job returns.
  changed_.wait(hold, [this] { return !running_; });
}

void DelayedWork::Stop() {
  {
    std::lock_guard<std::mutex> hold(mutex_);
    stopped_ = true;
    asked_ = false;
    changed_.notify_all();
  }
  if (thread_.joinable()) thread_.join();
}

void DelayedWork::Serve() {
  NameThisThread(name_);
  std::unique_lock<std::mutex> hold(mutex_);
  while (!stopped_) {
    if (!asked_) {
      changed_.wait(hold);
      continue;
    }
    // An earlier ask, a call-off or the stop wakes the wait.
    if (changed_.wait_until(hold, due_) != std::cv_status::timeout) continue;
    if (!asked_ || std::chrono::steady_clock::now() < due_) continue;
    // Cleared before the job runs, so an ask made during it stands for another run.
    asked_ = false;
    running_ = true;
    hold.unlock();
    job_();
    hold.lock();
    running_ = false;
    changed_.notify_all();
  }
}

}  // namespace vorn
