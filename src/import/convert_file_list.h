#pragma once

// Turns the CD's list (one file per line: a name, then a description) into
// the BBS list of the area:
//
//   columns 1-12 name as found, 14-21 size, 23-30 date MM/DD/YY, 32-35 "[00]",
//   37-80 the first 44 characters of the wrapped description;
//   further description lines and carried continuation lines as " +" text.
//
// An entry line starts with a non-blank; its description runs from the first
// non-blank at or after the start column to the last non-blank of the line.
// Entries without a description or whose file is absent give nothing.

#include <cstdint>

#include "control/run_context.h"
#include "control/run_state.h"

namespace vorn {

// Converts every remaining line of ImportFile into ExportFile. Returns kDosOk,
// or the error of an append that failed (posted in the FileErrorState).
int16_t ConvertFileList(const RunState& state, RunContext& context);

}  // namespace vorn
