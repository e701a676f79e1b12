#pragma once

#include <cstddef>

#include "datafiles/fields.h"

namespace vorn {

// A DOS directory path as the run holds it (the directory being scanned or
// processed): a CSTRING(64), so its text, final backslash included, is at
// most 63 characters. Deeper directories cannot be named.
using DirPathText = TerminatedText<64>;
constexpr size_t kMaxDirPathLength = DirPathText::kMaxLength;

}  // namespace vorn
