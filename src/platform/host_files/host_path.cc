/*
 * Lets the C library allocate each path, so no length limit applies, and copies it into a string
 * before freeing it.
 */
#include "platform/host_files/host_path.h"

#include <stdlib.h>
#include <unistd.h>

namespace vorn {

std::string WorkingDirectory() {
  std::string cwd;
  if (char* dir = ::getcwd(nullptr, 0)) {
    cwd = dir;
    ::free(dir);
  }
  return cwd;
}

std::string RealPathOf(const std::string& path) {
  std::string result;
  if (char* real = ::realpath(path.c_str(), nullptr)) {
    result = real;
    ::free(real);
  }
  return result;
}

}  // namespace vorn
