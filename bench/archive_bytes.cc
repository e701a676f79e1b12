// How much of each archive is read to find its FILE_ID.DIZ:
//
//   vorn_archive_bytes ARCHIVE...
//
// One line each: the bytes read, the archive's size, the share read, and
// what was found.

#include <fcntl.h>

#include <cstdio>
#include <optional>

#include "platform/host_files/host_file.h"
#include "platform/host_files/unique_fd.h"
#include "platform/media/archive_reader.h"

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: vorn_archive_bytes ARCHIVE...\n");
    return 2;
  }
  int status = 0;
  for (int i = 1; i < argc; ++i) {
    vorn::UniqueFd fd(::open(argv[i], O_RDONLY | O_CLOEXEC));
    if (!fd) {
      std::perror(argv[i]);
      status = 1;
      continue;
    }
    vorn::HostFile file(std::move(fd), false, std::nullopt);
    uint64_t size = 0;
    file.Size(&size);
    vorn::ArchiveDiz diz = vorn::ReadArchiveDiz(file);
    const char* found = diz.status == vorn::ArchiveDizStatus::kFound        ? "found"
                        : diz.status == vorn::ArchiveDizStatus::kNone       ? "none"
                        : diz.status == vorn::ArchiveDizStatus::kNotArchive ? "not an archive"
                                                                            : "unreadable";
    std::printf(
        "%s: %llu of %llu bytes read (%.2f%%), FILE_ID.DIZ %s%s%s\n", argv[i],
        static_cast<unsigned long long>(diz.bytes_read), static_cast<unsigned long long>(size),
        size ? 100.0 * static_cast<double>(diz.bytes_read) / static_cast<double>(size) : 0.0, found,
        diz.why.empty() ? "" : ": ", diz.why.c_str());
  }
  return status;
}
