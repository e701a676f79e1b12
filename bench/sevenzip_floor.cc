// vorn_7z_floor: the plain 7z describer the benchmark holds --describe
// against (see describe_floor.h): libarchive reads each archive's headers
// from its start until FILE_ID.DIZ and unpacks it, as many archives at a
// time as there are threads.

#include <archive.h>
#include <archive_entry.h>

#include <cstring>
#include <string>

#include "describe_floor.h"

namespace {

constexpr size_t kBlock = 64 * 1024;

bool Read7zDiz(int fd, long long, std::string* text) {
  archive* reader = archive_read_new();
  archive_read_support_format_7zip(reader);
  bool found = false;
  if (archive_read_open_fd(reader, fd, kBlock) == ARCHIVE_OK) {
    archive_entry* entry;
    while (archive_read_next_header(reader, &entry) == ARCHIVE_OK) {
      const char* name = archive_entry_pathname(entry);
      if (name == nullptr || !bench::IsDizName(name, std::strlen(name))) continue;
      text->resize(bench::kMaxDiz);
      la_ssize_t got = archive_read_data(reader, text->data(), text->size());
      text->resize(got > 0 ? static_cast<size_t>(got) : 0);
      found = got >= 0;
      break;
    }
  }
  archive_read_free(reader);
  return found;
}

}  // namespace

int main(int argc, char** argv) { return bench::RunDescribeFloor(argc, argv, ".7Z", Read7zDiz); }
