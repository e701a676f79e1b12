#include "datafiles/export_file.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "platform/dos_error.h"

namespace vorn {
namespace {

constexpr char kCtrlZ = '\x1a';
constexpr std::string_view kLineEnd = "\r\n";
// The end of a file is searched for ^Z bytes in steps of this size.
constexpr size_t kScanStep = 4096;

}  // namespace

ExportFile::~ExportFile() {
  if (file_) Close();
}

int16_t ExportFile::Open() {
  if (OpenNamed(OpenMode::kReadWriteDenyWrite, kWriteBufferSize) != kDosOk) {
    return errors_.ErrorNumber;
  }
  pending_size_ = 0;
  write_failed_ = false;
  if (FindDataEnd() != kDosOk) {
    file_.reset();
    errors_.Post(kDosAccessDenied, declared_name_);
  }
  return errors_.ErrorNumber;
}

int16_t ExportFile::FindDataEnd() {
  uint64_t size = 0;
  if (int16_t result = file_->Size(&size); result != kDosOk) return result;
  uint64_t end = size;
  while (end > 0) {
    size_t step = static_cast<size_t>(std::min<uint64_t>(kScanStep, end));
    if (int16_t result = file_->Seek(end - step); result != kDosOk) return result;
    size_t got = 0;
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
  drop_run_ = end < size;
  return kDosOk;
}

int16_t ExportFile::Create() {
  if (!CanTakeName()) return errors_.ErrorNumber;
  if (fs_.Create(name_.OpenName()) != kDosOk) errors_.Post(kDosAccessDenied, name_.view());
  return errors_.ErrorNumber;
}

int16_t ExportFile::Close() {
  if (!CheckOpen()) return errors_.ErrorNumber;
  Flush();
  file_.reset();
  return errors_.ErrorNumber;
}

std::string ExportFile::Name() const { return std::string(name_.view()); }

int16_t ExportFile::AppendLine() {
  if (!CheckOpen()) return errors_.ErrorNumber;
  if (write_failed_) return FailWrite();
  std::string_view text = FIELD1.Trimmed();
  if (pending_size_ + text.size() + kLineEnd.size() > kWriteBufferSize) {
    if (Flush() != kDosOk) return errors_.ErrorNumber;
  }
  std::memcpy(buffer_.get() + pending_size_, text.data(), text.size());
  pending_size_ += text.size();
  std::memcpy(buffer_.get() + pending_size_, kLineEnd.data(), kLineEnd.size());
  pending_size_ += kLineEnd.size();
  return kDosOk;
}

int16_t ExportFile::Flush() {
  if (pending_size_ == 0) return kDosOk;
  if (drop_run_) {
    if (file_->Truncate(data_end_) != kDosOk) return FailWrite();
    drop_run_ = false;
  }
  if (file_->Seek(data_end_) != kDosOk || file_->Write(buffer_.get(), pending_size_) != kDosOk) {
    // No partial line may stay behind.
    file_->Truncate(data_end_);
    return FailWrite();
  }
  data_end_ += pending_size_;
  pending_size_ = 0;
  return kDosOk;
}

int16_t ExportFile::FailWrite() {
  pending_size_ = 0;
  write_failed_ = true;
  errors_.Post(kDosAccessDenied, declared_name_);
  return errors_.ErrorNumber;
}

}  // namespace vorn
