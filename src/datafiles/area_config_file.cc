#include "datafiles/area_config_file.h"

#include "platform/dos/dos_error.h"

namespace vorn {

int16_t AreaConfigFile::Open() {
  if (file_) return kDosFileAlreadyOpen;
  int16_t result = fs_.Open(kName, OpenMode::kAppendDenyWrite, &file_);
  host_error_ = result == kDosOk ? 0 : fs_.host_error();
  if (result != kDosOk) file_.reset();
  return result;
}

int16_t AreaConfigFile::Create() { return kDosNoCreateAttribute; }

int16_t AreaConfigFile::Close() {
  if (!file_) return kDosFileNotOpen;
  // A close that fails is a write that failed: the record may not be there.
  const int16_t result = file_->Close();
  if (result != kDosOk) KeepWriteFailure(*file_);
  file_.reset();
  return result;
}

int16_t AreaConfigFile::Append(const FileAreaRecord& record) {
  if (!file_) return kDosFileNotOpen;
  const auto bytes = record.Serialize();
  // A failed Write leaves the file as it was: no partial record shifts the
  // records after it.
  if (file_->Append(reinterpret_cast<const char*>(bytes.data()), bytes.size()) != kDosOk) {
    KeepWriteFailure(*file_);
    return kDosAccessDenied;
  }
  return kDosOk;
}

}  // namespace vorn
