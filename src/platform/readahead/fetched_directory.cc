#include "platform/readahead/fetched_directory.h"

#include <algorithm>
#include <cstring>

#include "platform/dos/dos_error.h"

namespace vorn {

int16_t BytesFile::Read(char* buffer, size_t size, size_t* count) {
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

void RunWrites::Identities::Add(const Identity& id) {
  if (!set_.insert(id).second) return;
  // At least eight bits for each identity held: when the set outgrows them,
  // they are doubled and marked anew.
  if (set_.size() * 8 > bits_.size() * 64) {
    bits_.assign(std::max<size_t>(64, bits_.size() * 2), 0);
    for (const Identity& held : set_) Mark(held);
  } else {
    Mark(id);
  }
}

void RunWrites::Identities::Mark(const Identity& id) {
  const size_t bit = IdentityHash{}(id) & (bits_.size() * 64 - 1);
  bits_[bit / 64] |= uint64_t{1} << (bit % 64);
}

}  // namespace vorn
