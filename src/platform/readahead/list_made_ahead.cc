#include "platform/readahead/list_made_ahead.h"

#include <fcntl.h>

#include "platform/host_files/entry_calls.h"

namespace vorn {
namespace {

std::string PathOf(const std::string& dir, const std::string& name) {
  std::string path = dir;
  if (path.empty() || path.back() != '/') path.push_back('/');
  return path.append(name);
}

}  // namespace

bool ListMadeAhead::Make() {
  if (!planned() || fd_) return false;
  const std::string path = PathOf(host_dir_, host_name_);
  // As the run's Create makes a list that is not there: read and write for
  // the Open that takes it over, never a file that is there already.
  UniqueFd fd = OpenRetrying(AT_FDCWD, path.c_str(),
                             O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC | O_NONBLOCK | O_NOCTTY, 0666);
  if (!fd) return false;
  if (!LockExclusive(fd)) {
    fd.reset();
    RemoveFile(path);
    return false;
  }
  fd_ = std::move(fd);
  return true;
}

void ListMadeAhead::Drop() {
  if (!fd_) return;
  fd_.reset();
  RemoveFile(PathOf(host_dir_, host_name_));
}

}  // namespace vorn
