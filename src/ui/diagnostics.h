#pragma once

// Standard error: the program's own notes and the windows' lines written as
// text. Standard output is flushed before anything goes to standard error,
// so that a log of both (`>log 2>&1`) shows them in the order they were
// written. While a screen owns the terminal that standard error shows, the
// text is held and written once the terminal is given back, so it neither
// tears the screen nor gets lost.

#include <string_view>

#include "platform/dos/notes.h"
#include "ui/console.h"

namespace vorn {

// A note (an unmapped drive, a skipped directory): one line, "vorn: " first.
void Diagnose(std::string_view line);
// Whether standard error is a terminal (a sysop at it, not a log).
bool StandardErrorIsTerminal();
// Text as it stands, line ends included.
void WriteStandardError(std::string_view text);
// The console whose buffered texts come before anything on standard error.
void FlushBeforeStandardError(Console* console);
void HoldDiagnostics(bool hold);
// Writes the held text.
void FlushDiagnostics();
// The same from the thread that ends the run on a signal: bounded in time,
// also when the main thread is in the middle of writing to standard error.
void FlushDiagnosticsWithin(int timeout_ms);
// A note from that thread, written by the FlushDiagnosticsWithin that
// follows; dropped when the lock is not had within `timeout_ms`.
void DiagnoseWithin(std::string_view line, int timeout_ms);

// A line below what standard error shows, rewritten in place with a
// carriage return (the run's progress, when standard error is a terminal):
// a note written meanwhile goes above it. `line` must be plain text no wider
// than the terminal. Nothing while the text is held, or once it is cleared
// for good. From the painter's thread: bounded in time, so a terminal that
// takes nothing (stopped with XOFF) cannot hold it up; a line that cannot
// be written at once waits for the next.
void ShowStatusLine(std::string_view line);
// Blanks the line out, within `timeout_ms`; for good: no line is shown
// again.
void ClearStatusLine(bool for_good, int timeout_ms);

// The notes of the program, as a sink to hand to the code that makes them:
// each one goes through Diagnose.
Notes& ProgramNotes();

}  // namespace vorn
