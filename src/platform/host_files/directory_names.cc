/*
 * Lists one directory at a time through a stream the object owns and closes; Next needs an Open
 * that succeeded.
 */
#include "platform/host_files/directory_names.h"

#include <cerrno>
#include <cstring>

namespace vorn {

DirectoryNames::~DirectoryNames() {
  if (dir_ != nullptr) ::closedir(dir_);
}

bool DirectoryNames::Open(const std::string& path) {
  if (dir_ != nullptr) ::closedir(dir_);
  do {
    dir_ = ::opendir(path.c_str());
  } while (dir_ == nullptr && errno == EINTR);
  return dir_ != nullptr;
}

const char* DirectoryNames::Next() {
  for (;;) {
    // readdir leaves errno alone at the end, so an older value would pass for a failed read.
    errno = 0;
    dirent* entry = ::readdir(dir_);
    if (entry == nullptr) return nullptr;
    if (std::strcmp(entry->d_name, ".") != 0 && std::strcmp(entry->d_name, "..") != 0) {
      return entry->d_name;
    }
  }
}

}  // namespace vorn
