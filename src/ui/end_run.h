#pragma once

#include <functional>

namespace vorn {

// Registers what must be finished on every way out of the process (console
// output flushed, the terminal restored), last registered first.
void AtEndRun(std::function<void()> action);
// Runs the registered actions once (also used by a normal end).
void FinishRun();
// Ends the process at once with `status` (0 to 255) after FinishRun.
[[noreturn]] void EndRun(int status);
// While the actions of an EndRun run: the status it ends with; -1 otherwise.
int EndRunStatus();

}  // namespace vorn
