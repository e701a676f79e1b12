#pragma once

// A file of a read-only drive (a disc image, an archive): it is read from
// a position of its own, and every write, cut or sync of it is refused or
// has nothing to do. A drive's file says only how it reads `size` bytes at
// an offset.

#include <algorithm>
#include <cstddef>
#include <cstdint>

#include "platform/dos/dos_error.h"
#include "platform/dos/file_system.h"

namespace vorn {

class ReadOnlyFile : public File {
 public:
  explicit ReadOnlyFile(uint64_t size) : size_(size) {}

  int16_t Read(char* buffer, size_t size, size_t* count) final {
    *count = 0;
    if (position_ >= size_) return kDosOk;
    const size_t want = static_cast<size_t>(std::min<uint64_t>(size, size_ - position_));
    int16_t error = ReadAt(position_, buffer, want, count);
    position_ += *count;
    return error;
  }
  int16_t Write(const char*, size_t) final { return kDosAccessDenied; }
  int16_t Seek(uint64_t offset) final {
    position_ = offset;
    return kDosOk;
  }
  int16_t Size(uint64_t* size) final {
    *size = size_;
    return kDosOk;
  }
  int16_t Truncate(uint64_t) final { return kDosAccessDenied; }

 protected:
  // Reads up to `size` bytes from `offset`, which lies before the end.
  virtual int16_t ReadAt(uint64_t offset, char* buffer, size_t size, size_t* count) = 0;

 private:
  uint64_t size_;
  uint64_t position_ = 0;
};

}  // namespace vorn
