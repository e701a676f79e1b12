#include "platform/host_files/host_error.h"

#include <errno.h>
#include <string.h>

#include "platform/dos/dos_error.h"

namespace vorn {
namespace {

struct ErrorRow {
  int error;
  int16_t entry;
  int16_t directory;
};

// Anything not listed (a read-only file system, "is a directory", a failing
// device, a full disk) is 5 for an entry and 3 for a directory.
constexpr ErrorRow kOtherError = {0, kDosAccessDenied, kDosPathNotFound};

constexpr ErrorRow kErrors[] = {
    {ENOENT, kDosFileNotFound, kDosPathNotFound},
    {ENOTDIR, kDosPathNotFound, kDosPathNotFound},
    {ELOOP, kDosPathNotFound, kDosPathNotFound},
    {ENAMETOOLONG, kDosPathNotFound, kDosPathNotFound},
    {EACCES, kDosAccessDenied, kDosAccessDenied},
    {EPERM, kDosAccessDenied, kDosAccessDenied},
    {EMFILE, kDosTooManyOpenFiles, kDosTooManyOpenFiles},
    {ENFILE, kDosTooManyOpenFiles, kDosTooManyOpenFiles},
    {ENOMEM, kDosInsufficientMemory, kDosInsufficientMemory},
    {EWOULDBLOCK, kDosFileLocked, kDosPathNotFound},
};

}  // namespace

std::string HostReason(int error) {
  char buffer[256];
  // The GNU strerror_r returns its text, which may not be in the buffer.
  return std::string(::strerror_r(error, buffer, sizeof buffer));
}

bool SaysMoreThanDos(int error) {
  if (error == 0 || error == EISDIR) return false;
  for (const ErrorRow& row : kErrors) {
    if (row.error == error) return false;
  }
  return true;
}

int16_t DosErrorFromErrno(int error, HostErrorContext context) {
  const ErrorRow* row = &kOtherError;
  for (const ErrorRow& candidate : kErrors) {
    if (candidate.error == error) row = &candidate;
  }
  return context == HostErrorContext::kEntry ? row->entry : row->directory;
}

}  // namespace vorn
