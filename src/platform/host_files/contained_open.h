#pragma once

// Opens host paths of a drive without letting a symbolic link on the disc
// lead outside the drive's host directory: with openat2 and RESOLVE_BENEATH
// where the kernel has it, otherwise by resolving the path (each component
// and every link on the way, realpath) and checking where it ends. The
// kernel also refuses an absolute link, and a link leading above the
// directory an open starts from: those few are resolved the second way. A
// link that leads out fails with EXDEV; the caller treats it as absent.

#include <sys/types.h>

#include <string>
#include <string_view>

#include "platform/host_files/unique_fd.h"

namespace vorn {

class DriveRootFd {
 public:
  // `root`: the drive's host directory, a real path ("/" for the host's root).
  explicit DriveRootFd(std::string root);

  const std::string& root() const { return root_; }

  // Opens the absolute host `path`, which lies in root() as a string, with
  // open(2) `flags` (no O_CREAT): -1 with errno set when it cannot, EXDEV
  // when a link on the way leads outside root().
  UniqueFd Open(std::string_view path, int flags);
  // The same, with the path given from the open directory `dir_fd` whose
  // host path is `dir`: one call in the common case (no link leading up),
  // the whole path from the root otherwise.
  UniqueFd OpenAt(int dir_fd, std::string_view dir, std::string_view name, int flags);

 private:
  // The part of `path` below root_ ("." for root_ itself); false when
  // `path` is not below it.
  bool Relative(std::string_view path, std::string* relative) const;
  UniqueFd OpenBeneath(int dir_fd, const std::string& relative, int flags);
  // Without openat2: opens `path` when its real path is in root_.
  UniqueFd OpenChecked(const std::string& path, int flags);
  const UniqueFd& RootFd();

  std::string root_;
  UniqueFd root_fd_;
  std::string relative_;
  std::string joined_;
};

}  // namespace vorn
