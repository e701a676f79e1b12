/*
 * Serves bytes held in memory as a read-only File, with one position that Read advances and Seek
 * sets.
 */
#include "platform/fetched_directory.h"

#include <algorithm>
#include <cstring>

#include "platform/dos_error.h"

namespace vorn {

int16_t BytesFile::Read(char* buffer, size_t size, size_t* count) {
  // Seek takes offsets past the end, where the subtraction would wrap; there the read succeeds
  // with a count of 0.
  const uint64_t left = position_ < bytes_.size() ? bytes_.size() - position_ : 0;
  *count = static_cast<size_t>(std::min<uint64_t>(size, left));
  if (*count > 0) std::memcpy(buffer, bytes_.data() + position_, *count);
  position_ += *count;
  return kDosOk;
}

// Opened for reading only, as the CD's files are.
int16_t BytesFile::Write(const char*, size_t) { return kDosAccessDenied; }
int16_t BytesFile::Truncate(uint64_t) { return kDosAccessDenied; }

int16_t BytesFile::Seek(uint64_t offset) {
  position_ = offset;
  return kDosOk;
}

int16_t BytesFile::Size(uint64_t* size) {
  *size = bytes_.size();
  return kDosOk;
}

}  // namespace vorn
