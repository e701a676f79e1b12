/*
 * Opens the file under the name that TextFileName holds at that moment, once the refusals are past
 * and a buffer is there.
 */
#include "datafiles/text_file.h"

#include <new>

#include "platform/dos/dos_error.h"

namespace vorn {

int16_t TextFile::CanTakeName() const {
  if (file_) return kDosFileAlreadyOpen;
  if (name_.cut()) return kDosPathNotFound;
  return kDosOk;
}

int16_t TextFile::OpenNamed(OpenMode mode, size_t buffer_size) {
  host_error_ = 0;
  if (int16_t refused = CanTakeName(); refused != kDosOk) return refused;
  // A buffer from an earlier open is kept, so buffer_size counts only when there is none.
  if (!buffer_) {
    buffer_.reset(new (std::nothrow) char[buffer_size]);
    if (!buffer_) return kDosInsufficientMemory;
  }
  int16_t result = fs_.Open(name_.OpenName(), mode, &file_);
  if (result != kDosOk) {
    host_error_ = fs_.host_error();
    file_.reset();
  }
  return result;
}

}  // namespace vorn
