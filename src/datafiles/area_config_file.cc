#include "datafiles/area_config_file.h"

#include <utility>

#include "platform/dos/dos_error.h"

namespace vorn {

AreaConfigFile::~AreaConfigFile() {
  if (timer_) timer_->Stop();
}

void AreaConfigFile::HoldBetweenRecords(size_t records, bool timer) {
  hold_records_ = records;
  if (timer && !timer_) {
    timer_ = std::make_unique<DelayedWork>("vorn-let-go", [this] { LetGoOnTimer(); });
  }
}

int16_t AreaConfigFile::Open() {
  std::lock_guard<std::mutex> hold(lock_);
  if (file_) return hold_records_ != 0 ? int16_t{kDosOk} : int16_t{kDosFileAlreadyOpen};
  return OpenHeld();
}

int16_t AreaConfigFile::OpenHeld() {
  int16_t result = fs_.Open(kName, OpenMode::kAppendDenyWrite, &file_);
  host_error_ = result == kDosOk ? 0 : fs_.host_error();
  if (result != kDosOk) {
    file_.reset();
    return result;
  }
  held_records_ = 0;
  opened_ = true;
  // Taken now: let go kHeldAtMost from here whatever the run does meanwhile.
  if (timer_ && hold_records_ != 0) timer_->Ask(kHeldAtMost);
  return kDosOk;
}

int16_t AreaConfigFile::Create() { return kDosNoCreateAttribute; }

int16_t AreaConfigFile::CloseHeld() {
  if (!file_) return kDosFileNotOpen;
  // A close that fails is a write that failed: the record may not be there.
  const int16_t result = file_->Close();
  if (result != kDosOk) KeepWriteFailure(*file_);
  file_.reset();
  return result;
}

int16_t AreaConfigFile::Close() {
  if (timer_) timer_->CallOff();
  std::lock_guard<std::mutex> hold(lock_);
  const int16_t earlier = std::exchange(let_go_error_, int16_t{kDosOk});
  const bool let_go = opened_ && !file_;  // by the timer, since the open
  opened_ = false;
  const int16_t result = let_go ? int16_t{kDosOk} : CloseHeld();
  return earlier != kDosOk ? earlier : result;
}

int16_t AreaConfigFile::Release() {
  {
    std::lock_guard<std::mutex> hold(lock_);
    // Kept for the next record, or let go by the timer meanwhile: a
    // failure of that let-go is told by the next Append or Close.
    if (hold_records_ != 0 && opened_ && held_records_ < hold_records_) return kDosOk;
  }
  return Close();
}

void AreaConfigFile::LetGoOnTimer() {
  std::lock_guard<std::mutex> hold(lock_);
  if (!file_) return;
  if (int16_t error = CloseHeld(); error != kDosOk && let_go_error_ == kDosOk) {
    let_go_error_ = error;
  }
}

int16_t AreaConfigFile::Append(const FileAreaRecord& record) {
  std::lock_guard<std::mutex> hold(lock_);
  // The records before may not be there: nothing goes after them.
  if (let_go_error_ != kDosOk) return std::exchange(let_go_error_, int16_t{kDosOk});
  // Let go by the timer since the open: taken again.
  if (!file_ && opened_ && hold_records_ != 0) {
    if (int16_t error = OpenHeld(); error != kDosOk) return error;
  }
  if (!file_) return kDosFileNotOpen;
  const auto bytes = record.Serialize();
  // A failed Write leaves the file as it was: no partial record shifts the
  // records after it.
  if (file_->Append(reinterpret_cast<const char*>(bytes.data()), bytes.size()) != kDosOk) {
    KeepWriteFailure(*file_);
    return kDosAccessDenied;
  }
  ++held_records_;
  return kDosOk;
}

}  // namespace vorn
