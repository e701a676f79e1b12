#pragma once

#include <string_view>

#include "platform/notes.h"

namespace vorn {

// The program's own notes (an unmapped drive, a skipped directory): one line
// each on standard error, "vorn: " first. While a window screen owns the
// terminal that standard error shows, lines are held and written when the
// run ends, so they do not tear the screen.
void Diagnose(std::string_view line);
void HoldDiagnostics(bool hold);
// Writes the held lines.
void FlushDiagnostics();

// The notes of the program, as a sink to hand to the code that makes them:
// each one goes through Diagnose.
Notes& ProgramNotes();

}  // namespace vorn
