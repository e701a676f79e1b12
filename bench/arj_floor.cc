// vorn_arj_floor: the plain ARJ describer the benchmark holds --describe
// against (see describe_floor.h): a walk of the archive's headers, one read
// of each, the members' data skipped by their packed size, until
// FILE_ID.DIZ, whose bytes are read as they lie (the benchmark's archives
// store it).

#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "describe_floor.h"

namespace {

// A header: 0x60 0xEA, the basic header's size (0 at the end), the basic
// header, its CRC-32, then extended headers (a size, the bytes and a CRC-32
// each) up to a size of 0.
constexpr size_t kMaxBasic = 2600;
constexpr size_t kRead = 4096;
constexpr size_t kPackedAt = 12;  // in the basic header: the member's packed size

uint32_t U16(const unsigned char* p) { return uint32_t{p[0]} | uint32_t{p[1]} << 8; }
uint32_t U32(const unsigned char* p) {
  return U16(p) | uint32_t{p[2]} << 16 | uint32_t{p[3]} << 24;
}

bool ReadArjDiz(int fd, long long size, std::string* text) {
  std::vector<unsigned char> buffer(kRead);
  bool main_header = true;
  for (long long at = 0; at + 4 <= size;) {
    ssize_t got = pread(fd, buffer.data(), buffer.size(), at);
    if (got < 4 || buffer[0] != 0x60 || buffer[1] != 0xEA) return false;
    size_t basic = U16(buffer.data() + 2);
    if (basic == 0) return false;  // the end: no FILE_ID.DIZ
    if (basic > kMaxBasic || 4 + basic + 6 > static_cast<size_t>(got)) return false;
    const unsigned char* header = buffer.data() + 4;
    size_t next = 4 + basic + 4;
    while (true) {  // extended headers
      if (next + 2 > static_cast<size_t>(got)) return false;
      size_t extended = U16(buffer.data() + next);
      next += 2;
      if (extended == 0) break;
      next += extended + 4;
    }
    long long packed = main_header ? 0 : U32(header + kPackedAt);
    size_t first = header[0];
    const unsigned char* name = header + first;
    size_t name_length = 0;
    while (first + name_length < basic && name[name_length] != 0) ++name_length;
    if (!main_header && bench::IsDizName(reinterpret_cast<const char*>(name), name_length)) {
      text->resize(static_cast<size_t>(std::min<long long>(packed, bench::kMaxDiz)));
      return pread(fd, text->data(), text->size(), at + static_cast<long long>(next)) ==
             static_cast<ssize_t>(text->size());
    }
    main_header = false;
    at += static_cast<long long>(next) + packed;
  }
  return false;
}

}  // namespace

int main(int argc, char** argv) { return bench::RunDescribeFloor(argc, argv, ".ARJ", ReadArjDiz); }
