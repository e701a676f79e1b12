/*
 * Reads a regular file to its end in pieces of up to 8,192 bytes, within a limit. The content is
 * cleared at the start and again when the loop breaks off, so a failure leaves no partial text.
 */
#include "platform/host_files/whole_host_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace vorn {

bool ReadWholeHostFile(const std::string& path, size_t limit, std::string* content,
                       std::string* why) {
  content->clear();
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    *why = std::strerror(errno);
    return false;
  }
  struct stat info;
  if (::fstat(fd, &info) != 0) {
    *why = std::strerror(errno);
    ::close(fd);
    return false;
  }
  // A directory can be opened read-only, so it is turned away here by its type.
  if (!S_ISREG(info.st_mode)) {
    *why = S_ISDIR(info.st_mode) ? std::strerror(EISDIR) : "not a regular file";
    ::close(fd);
    return false;
  }
  char buffer[8192];
  while (true) {
    ssize_t got = ::read(fd, buffer, sizeof buffer);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) {
      *why = std::strerror(errno);
      break;
    }
    if (got == 0) {
      ::close(fd);
      return true;
    }
    // Counts the bytes read, not the size from fstat, so a file that grows meanwhile is still held
    // to the limit.
    if (content->size() + static_cast<size_t>(got) > limit) {
      *why = "longer than " + std::to_string(limit) + " bytes";
      break;
    }
    content->append(buffer, static_cast<size_t>(got));
  }
  ::close(fd);
  content->clear();
  return false;
}

}  // namespace vorn
