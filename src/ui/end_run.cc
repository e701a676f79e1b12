#include "ui/end_run.h"

#include <vector>

#include "platform/host_process/process.h"

namespace vorn {
namespace {

std::vector<std::function<void()>>& Actions() {
  static std::vector<std::function<void()>> actions;
  return actions;
}

int ending_status = -1;

}  // namespace

void AtEndRun(std::function<void()> action) { Actions().push_back(std::move(action)); }

void FinishRun() {
  std::vector<std::function<void()>>& actions = Actions();
  // Taken out first, so an action that ends the run itself cannot loop.
  while (!actions.empty()) {
    std::function<void()> action = std::move(actions.back());
    actions.pop_back();
    action();
  }
}

void EndRun(int status) {
  ending_status = status & 0xFF;
  FinishRun();
  EndProcessNow(status & 0xFF);
}

int EndRunStatus() { return ending_status; }

}  // namespace vorn
