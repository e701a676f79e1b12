#pragma once

#include <string_view>

namespace vorn {

// The program's own notes (an unmapped drive, a skipped directory): one line
// each on standard error, "vorn: " first. While a window screen owns the
// terminal that standard error shows, lines are held and written when the
// run ends, so they do not tear the screen.
void Diagnose(std::string_view line);
void HoldDiagnostics(bool hold);
// Writes the held lines.
void FlushDiagnostics();

}  // namespace vorn
