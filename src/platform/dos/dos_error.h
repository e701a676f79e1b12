#pragma once

#include <cstdint>

namespace vorn {

// DOS error numbers, as the host layer posts them for failed operations.
enum DosError : int16_t {
  kDosOk = 0,
  kDosFileNotFound = 2,
  kDosPathNotFound = 3,
  kDosTooManyOpenFiles = 4,
  kDosAccessDenied = 5,
  kDosInsufficientMemory = 8,
  kDosFileLocked = 32,
  kDosRecordNotAvailable = 33,
  kDosFileNotOpen = 37,
  kDosFileAlreadyOpen = 52,
  kDosNoCreateAttribute = 54,
  kDosFileExists = 80,
};

}  // namespace vorn
