#include "datafiles/text_file.h"

#include <new>

#include "platform/dos_error.h"

namespace vorn {

bool TextFile::CanTakeName() {
  errors_.Reset();
  if (file_) {
    errors_.Post(kDosFileAlreadyOpen, declared_name_);
    return false;
  }
  if (name_.cut()) {
    errors_.Post(kDosPathNotFound, name_.view());
    return false;
  }
  return true;
}

int16_t TextFile::OpenNamed(OpenMode mode, size_t buffer_size) {
  if (!CanTakeName()) return errors_.ErrorNumber;
  if (!buffer_) {
    buffer_.reset(new (std::nothrow) char[buffer_size]);
    if (!buffer_) {
      errors_.Post(kDosInsufficientMemory, name_.view());
      return errors_.ErrorNumber;
    }
  }
  int16_t result = fs_.Open(name_.OpenName(), mode, &file_);
  if (result != kDosOk) {
    file_.reset();
    errors_.Post(result, name_.view());
    return errors_.ErrorNumber;
  }
  declared_name_.assign(name_.view());
  return kDosOk;
}

bool TextFile::CheckOpen() {
  errors_.Reset();
  if (file_) return true;
  errors_.Post(kDosFileNotOpen, name_.view());
  return false;
}

}  // namespace vorn
