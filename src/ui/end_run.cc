#include "ui/end_run.h"

#include <vector>

#include "platform/process.h"

namespace vorn {
namespace {

std::vector<std::function<void()>>& Actions() {
  static std::vector<std::function<void()>> actions;
  return actions;
}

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
  FinishRun();
  EndProcessNow(status & 0xFF);
}

}  // namespace vorn
