#include "datafiles/area_config_file.h"

#include "platform/dos_error.h"

namespace vorn {

int16_t AreaConfigFile::Open() {
  errors_.Reset();
  if (file_) {
    errors_.Post(kDosFileAlreadyOpen, kName);
    return errors_.ErrorNumber;
  }
  int16_t result = fs_.Open(kName, OpenMode::kReadWriteDenyWrite, &file_);
  if (result != kDosOk) {
    file_.reset();
    errors_.Post(result, kName);
  }
  return errors_.ErrorNumber;
}

int16_t AreaConfigFile::Create() {
  errors_.Reset();
  errors_.Post(kDosNoCreateAttribute, kName);
  return errors_.ErrorNumber;
}

int16_t AreaConfigFile::Close() {
  errors_.Reset();
  if (!file_) {
    errors_.Post(kDosFileNotOpen, kName);
    return errors_.ErrorNumber;
  }
  file_.reset();
  return kDosOk;
}

int16_t AreaConfigFile::Append(const FileAreaRecord& record) {
  errors_.Reset();
  if (!file_) {
    errors_.Post(kDosFileNotOpen, kName);
    return errors_.ErrorNumber;
  }
  uint64_t end = 0;
  if (file_->Size(&end) != kDosOk || file_->Seek(end) != kDosOk) {
    errors_.Post(kDosAccessDenied, kName);
    return errors_.ErrorNumber;
  }
  const auto bytes = record.Serialize();
  if (file_->Write(reinterpret_cast<const char*>(bytes.data()), bytes.size()) != kDosOk) {
    // A partial record would shift every record after it.
    file_->Truncate(end);
    errors_.Post(kDosAccessDenied, kName);
  }
  return errors_.ErrorNumber;
}

}  // namespace vorn
