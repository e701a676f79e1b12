#pragma once

// The names in a host directory, read one by one (opendir, readdir), for a
// lookup that needs only the names: no type, no stat. Closed with the
// object.

#include <dirent.h>

#include <string>

namespace vorn {

class DirectoryNames {
 public:
  DirectoryNames() = default;
  ~DirectoryNames();
  DirectoryNames(const DirectoryNames&) = delete;
  DirectoryNames& operator=(const DirectoryNames&) = delete;

  // Opens the directory `path` (tried again when a signal cut the open
  // short): false with errno when it cannot be.
  bool Open(const std::string& path);
  // The next name, "." and ".." left out; nullptr at the end, with errno 0,
  // or when the read failed, with its errno.
  const char* Next();

 private:
  DIR* dir_ = nullptr;
};

}  // namespace vorn
