#include "datafiles/import_file.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <new>

#include "platform/dos/dos_error.h"

namespace vorn {
namespace {

constexpr char kTab = '\t';
constexpr char kCr = '\r';
constexpr char kLf = '\n';
constexpr size_t kTabStop = 8;

// Bytes that are not simply stored in the record; all of them are control
// characters, so most bytes need one comparison.
inline bool IsSpecial(char c) {
  return static_cast<unsigned char>(c) < 0x20 && (c == kCr || c == kLf || c == kTab || c == kCtrlZ);
}

// The length of the run of ordinary bytes at the start of `run`, at most
// `room`. Eight bytes at a time while none of them is below 0x20: the
// classic test (w - 0x20 in each byte) & ~w & 0x80 in each byte flags a byte
// below 0x20 (and never one from 0x80 on).
size_t OrdinaryRun(const char* run, size_t room) {
  constexpr uint64_t kOnes = 0x0101010101010101;
  constexpr uint64_t kHighBits = 0x8080808080808080;
  size_t n = 0;
  while (n + 8 <= room) {
    uint64_t word;
    std::memcpy(&word, run + n, 8);
    if (((word - 0x20 * kOnes) & ~word & kHighBits) != 0) break;
    n += 8;
  }
  while (n < room && !IsSpecial(run[n])) ++n;
  return n;
}

}  // namespace

int16_t ImportFile::Open() {
  if (int16_t result = OpenNamed(OpenMode::kRead, kReadBufferSize); result != kDosOk) {
    return result;
  }
  // The data is what the file held at the open: a file that grows while it
  // is read (our own list written into it) must not be read for ever.
  if (file_->Size(&size_) != kDosOk) {
    file_.reset();
    return kDosAccessDenied;
  }
  RestartReading();
  return kDosOk;
}

int16_t ImportFile::Close() {
  if (!file_) return kDosFileNotOpen;
  file_.reset();
  return kDosOk;
}

int16_t ImportFile::Start() {
  if (!file_) return kDosFileNotOpen;
  RestartReading();
  if (file_->Seek(0) != kDosOk) {
    read_failed_ = true;
    left_ = 0;
    return kDosAccessDenied;
  }
  return kDosOk;
}

bool ImportFile::AtEnd() {
  if (!file_) return true;
  // A ^Z where a line would begin ends the data.
  return !Available() || buffer_[pos_] == kCtrlZ;
}

int16_t ImportFile::ReadNext() {
  if (!file_) return kDosFileNotOpen;
  if (!Available() || buffer_[pos_] == kCtrlZ) {
    return read_failed_ ? kDosAccessDenied : kDosRecordNotAvailable;
  }
  // Only the columns the last line filled need blanking again.
  std::memset(fil_.data(), ' ', stored_);
  bool whole = StoreLine();
  line_cut_ = !whole && SkipRest();
  return read_failed_ ? kDosAccessDenied : kDosOk;
}

void ImportFile::RestartReading() {
  pos_ = 0;
  len_ = 0;
  left_ = size_;
  read_failed_ = false;
  read_error_ = 0;
}

bool ImportFile::Fill() {
  if (left_ == 0) return false;
  size_t count = 0;
  size_t want = static_cast<size_t>(std::min<uint64_t>(kReadBufferSize, left_));
  if (file_->Read(buffer_.get(), want, &count) != kDosOk) {
    // A damaged disc: what was read stands, the data ends here.
    read_failed_ = true;
    read_error_ = file_->host_error();
    left_ = 0;
    return false;
  }
  if (count == 0) {
    // The file was cut shorter while it was read: it ends where it now ends.
    left_ = 0;
    return false;
  }
  left_ -= count;
  pos_ = 0;
  len_ = count;
  return true;
}

bool ImportFile::StoreLine() {
  char* out = fil_.data();
  size_t& column = stored_;
  column = 0;
  while (column < kFilRecordSize) {
    // The end of the file ends the line.
    if (!Available()) return true;
    // Ordinary bytes go over in one run straight from the buffer.
    const char* run = buffer_.get() + pos_;
    size_t room = std::min(kFilRecordSize - column, len_ - pos_);
    size_t n = OrdinaryRun(run, room);
    std::memcpy(out + column, run, n);
    column += n;
    pos_ += n;
    if (n == room) continue;

    char c = buffer_[pos_++];
    if (c == kCtrlZ || c == kLf) return true;
    if (c == kTab) {
      // The record is blank already: a TAB only moves the column on.
      column = std::min((column / kTabStop + 1) * kTabStop, kFilRecordSize);
      continue;
    }
    // CR LF ends a line as LF alone does; a CR on its own is stored.
    if (Available() && buffer_[pos_] == kLf) {
      ++pos_;
      return true;
    }
    out[column++] = kCr;
  }
  return false;
}

bool ImportFile::SkipRest() {
  bool skipped = false;
  while (Available()) {
    // CR LF and LF alone end with their LF.
    char c = buffer_[pos_++];
    if (c == kCtrlZ || c == kLf) return skipped;
    if (c != kCr || !Available() || buffer_[pos_] != kLf) skipped = true;
  }
  return skipped;
}

}  // namespace vorn
