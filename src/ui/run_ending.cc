/*
 * One mutex guards the run pointer; EndedBySignal keeps it locked through the run's callback, so
 * Set and Get wait meanwhile.
 */
#include "ui/run_ending.h"

namespace vorn {

void RunEnding::Set(EndableRun* run) {
  std::lock_guard<std::mutex> hold(lock_);
  run_ = run;
}

EndableRun* RunEnding::Get() {
  std::lock_guard<std::mutex> hold(lock_);
  return run_;
}

void RunEnding::EndedBySignal(int signal_number) {
  std::lock_guard<std::mutex> hold(lock_);
  if (run_ != nullptr) run_->EndedBySignal(signal_number);
}

}  // namespace vorn
