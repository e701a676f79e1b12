/*
 * Appends text lines to a list file through one large buffer. Open finds where the old data ends,
 * AppendLine collects lines in the buffer, and Flush writes them at data_end_ when the buffer is
 * full, on WritePending or on Close. The first failed write sets write_failed_, which refuses
 * further lines until the next Open. Abandon cuts the file back to the data end that Open found.
 */
#include "datafiles/export_file.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "platform/dos/dos_error.h"

namespace vorn {
namespace {

constexpr std::string_view kCrLf = "\r\n";
// The end of a file is searched for ^Z bytes in steps of this size.
constexpr size_t kScanStep = 4096;

}  // namespace

ExportFile::~ExportFile() {
  if (file_) Close();
}

int16_t ExportFile::Open() {
  if (int16_t result = OpenNamed(OpenMode::kReadWriteDenyWrite, kWriteBufferSize);
      result != kDosOk) {
    return result;
  }
  pending_size_ = 0;
  write_failed_ = false;
  // A file whose end cannot be read is not kept open: new lines would have no known place to go.
  if (FindDataEnd() != kDosOk) {
    file_.reset();
    return kDosAccessDenied;
  }
  held_data_ = data_end_ > 0;
  data_end_at_open_ = data_end_;
  appended_ = Crc32();
  return kDosOk;
}

int16_t ExportFile::WritePending() {
  if (!file_) return kDosFileNotOpen;
  return Flush();
}

void ExportFile::Abandon() {
  if (!file_) return;
  pending_size_ = 0;
  // When nothing was written yet, the file is left alone, a trailing ^Z run included.
  if (data_end_ > data_end_at_open_) file_->Truncate(data_end_at_open_);
  file_.reset();
}

// Steps back from the end of the file, with buffer_ as scratch space, which is free because Open
// has no pending lines yet. With "OLD" and 5000 ^Z bytes the first step of 4096 is all ^Z and
// leaves end at 907; the second keeps 3 bytes, so end becomes 3.
int16_t ExportFile::FindDataEnd() {
  uint64_t size = 0;
  if (int16_t result = file_->Size(&size); result != kDosOk) return result;
  uint64_t end = size;
  while (end > 0) {
    size_t step = static_cast<size_t>(std::min<uint64_t>(kScanStep, end));
    if (int16_t result = file_->Seek(end - step); result != kDosOk) return result;
    size_t got = 0;
    // A Read may return fewer bytes than asked for, so it is repeated until the step is full.
    while (got < step) {
      size_t count = 0;
      if (int16_t result = file_->Read(buffer_.get() + got, step - got, &count); result != kDosOk) {
        return result;
      }
      if (count == 0) return kDosAccessDenied;  // the file shrank under us
      got += count;
    }
    size_t keep = step;
    while (keep > 0 && buffer_[keep - 1] == kCtrlZ) --keep;
    end -= step - keep;
    if (keep > 0) break;
  }
  data_end_ = end;
  // Only noted here; the file is not changed until there is a line to write.
  drop_run_ = end < size;
  // Old data that does not end its last line: the first new line must not
  // be glued onto it.
  ends_line_ = true;
  if (end > 0) {
    char tail[2] = {0, 0};
    size_t want = end >= 2 ? 2 : 1;
    if (int16_t result = file_->Seek(end - want); result != kDosOk) return result;
    size_t got = 0;
    while (got < want) {
      size_t count = 0;
      if (int16_t result = file_->Read(tail + got, want - got, &count); result != kDosOk) {
        return result;
      }
      if (count == 0) return kDosAccessDenied;
      got += count;
    }
    // A single byte of data cannot hold CR LF, so it never ends a line.
    ends_line_ = want == 2 && tail[0] == '\r' && tail[1] == '\n';
  }
  return kDosOk;
}

int16_t ExportFile::Create() {
  host_error_ = 0;
  if (int16_t refused = CanTakeName(); refused != kDosOk) return refused;
  if (fs_.Create(name_.OpenName()) != kDosOk) {
    host_error_ = fs_.host_error();
    return kDosAccessDenied;
  }
  return kDosOk;
}

int16_t ExportFile::CreateNew() {
  if (int16_t refused = CanTakeName(); refused != kDosOk) return refused;
  return fs_.CreateNew(name_.OpenName());
}

int16_t ExportFile::Close() {
  if (!file_) return kDosFileNotOpen;
  int16_t result = Flush();
  // A close that fails is a write that failed: the lines may not be there.
  if (int16_t closed = file_->Close(); closed != kDosOk && result == kDosOk) {
    // Before file_ is reset, as the failure is taken from the open file.
    KeepWriteFailure(*file_);
    result = closed;
  }
  file_.reset();
  return result;
}

std::string ExportFile::Name() const { return std::string(name_.view()); }

int16_t ExportFile::AppendLine() {
  if (!file_) return kDosFileNotOpen;
  if (write_failed_) return kDosAccessDenied;
  // ends_line_ can be false only at the first append after Open, when the buffer is empty, so
  // these two bytes need no check for room.
  if (!ends_line_) {
    std::memcpy(buffer_.get() + pending_size_, kCrLf.data(), kCrLf.size());
    pending_size_ += kCrLf.size();
    ends_line_ = true;
  }
  std::string_view text = FIELD1.Trimmed();
  // A line takes at most 82 bytes with its CR LF, so it fits once the buffer is flushed, and a
  // block always ends with a whole line.
  if (pending_size_ + text.size() + kCrLf.size() > kWriteBufferSize) {
    if (int16_t result = Flush(); result != kDosOk) return result;
  }
  std::memcpy(buffer_.get() + pending_size_, text.data(), text.size());
  pending_size_ += text.size();
  std::memcpy(buffer_.get() + pending_size_, kCrLf.data(), kCrLf.size());
  pending_size_ += kCrLf.size();
  return kDosOk;
}

int16_t ExportFile::Flush() {
  if (pending_size_ == 0) return kDosOk;
  // The run is cut before the write, or ^Z bytes would stay behind new lines shorter than the run.
  if (drop_run_) {
    if (file_->Truncate(data_end_) != kDosOk) return FailWrite();
    drop_run_ = false;
  }
  // A failed Write leaves the file as it was: no partial line stays behind.
  if (file_->Seek(data_end_) != kDosOk || file_->Write(buffer_.get(), pending_size_) != kDosOk) {
    return FailWrite();
  }
  // Counted only once the write has succeeded, so the CRC and data_end_ describe the same bytes.
  appended_.Add(std::string_view(buffer_.get(), pending_size_));
  data_end_ += pending_size_;
  pending_size_ = 0;
  return kDosOk;
}

int16_t ExportFile::FailWrite() {
  KeepWriteFailure(*file_);
  // The lines are dropped so that a later Flush, from Close or the destructor, does not try them
  // again.
  pending_size_ = 0;
  write_failed_ = true;
  return kDosAccessDenied;
}

}  // namespace vorn
