#pragma once

// A small host file read whole: a cue sheet, an emulator's configuration.

#include <cstddef>
#include <string>

namespace vorn {

// False and *why (the system's reason, or "longer than N bytes") when the
// file cannot be read or holds more than `limit` bytes.
bool ReadWholeHostFile(const std::string& path, size_t limit, std::string* content,
                       std::string* why);

}  // namespace vorn
