#pragma once

// The bytes of an open file of the program's FileSystem, for tests.

#include <cstddef>
#include <string>
#include <vector>

#include "platform/dos/dos_error.h"
#include "platform/dos/file_system.h"

namespace vorn {

// The whole file from its start, read `piece` bytes a call: the default is
// small so that even a short file is read across calls, and a read that
// returns fewer bytes than asked or loses its place is seen.
inline std::string ReadAll(File& file, size_t piece = 4) {
  std::string text;
  if (file.Seek(0) != kDosOk) return text;
  std::vector<char> buffer(piece);
  size_t count = 0;
  while (file.Read(buffer.data(), buffer.size(), &count) == kDosOk && count > 0) {
    text.append(buffer.data(), count);
  }
  return text;
}

}  // namespace vorn
