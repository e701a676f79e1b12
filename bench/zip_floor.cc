// vorn_zip_floor: the plain ZIP describer the benchmark holds --describe
// against (see describe_floor.h): per archive one read of its last
// kilobyte (the end record and a short central directory), the central
// directory read again only where it is longer, then FILE_ID.DIZ with its
// local header in one read, inflated by zlib where it is deflated.

#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "describe_floor.h"

namespace {

constexpr size_t kTail = 1024;
constexpr size_t kEndRecord = 22;      // "PK\5\6" ... comment length
constexpr size_t kCentralEntry = 46;   // "PK\1\2" ... comment length
constexpr size_t kLocalHeader = 30;    // "PK\3\4" ... extra length
constexpr size_t kLocalNameRoom = 64;  // read beyond the header for its name and extra

uint32_t U16(const unsigned char* p) { return uint32_t{p[0]} | uint32_t{p[1]} << 8; }
uint32_t U32(const unsigned char* p) {
  return U16(p) | uint32_t{p[2]} << 16 | uint32_t{p[3]} << 24;
}

bool Inflate(const unsigned char* data, size_t size, size_t original, std::string* text) {
  z_stream stream = {};
  if (inflateInit2(&stream, -MAX_WBITS) != Z_OK) return false;
  text->resize(std::min(original, bench::kMaxDiz));
  stream.next_in = const_cast<unsigned char*>(data);
  stream.avail_in = static_cast<uInt>(size);
  stream.next_out = reinterpret_cast<unsigned char*>(text->data());
  stream.avail_out = static_cast<uInt>(text->size());
  int status = inflate(&stream, Z_FINISH);
  text->resize(stream.total_out);
  inflateEnd(&stream);
  return status == Z_STREAM_END || stream.avail_out == 0;
}

// The member named by the central directory entry at `entry`: its data.
bool ReadMember(int fd, const unsigned char* entry, std::string* text) {
  uint32_t method = U16(entry + 10);
  uint32_t packed = U32(entry + 20);
  uint32_t original = U32(entry + 24);
  uint32_t local = U32(entry + 42);
  if (packed > 4 * bench::kMaxDiz) return false;
  std::vector<unsigned char> buffer(kLocalHeader + kLocalNameRoom + packed);
  ssize_t got = pread(fd, buffer.data(), buffer.size(), local);
  if (got < static_cast<ssize_t>(kLocalHeader) || U32(buffer.data()) != 0x04034b50) return false;
  size_t start = kLocalHeader + U16(buffer.data() + 26) + U16(buffer.data() + 28);
  if (start + packed > static_cast<size_t>(got)) {  // a long extra field: read again
    buffer.resize(start + packed);
    got = pread(fd, buffer.data(), buffer.size(), local);
    if (got != static_cast<ssize_t>(buffer.size())) return false;
  }
  const unsigned char* data = buffer.data() + start;
  if (method == 0) {
    text->assign(reinterpret_cast<const char*>(data), std::min<size_t>(packed, bench::kMaxDiz));
    return true;
  }
  return method == 8 && Inflate(data, packed, original, text);
}

bool ReadZipDiz(int fd, long long size, std::string* text) {
  size_t tail_size = static_cast<size_t>(std::min<long long>(size, kTail));
  std::vector<unsigned char> tail(tail_size);
  long long tail_at = size - static_cast<long long>(tail_size);
  if (pread(fd, tail.data(), tail_size, tail_at) != static_cast<ssize_t>(tail_size)) return false;
  size_t end = tail_size;
  while (end >= kEndRecord && U32(tail.data() + end - kEndRecord) != 0x06054b50) --end;
  if (end < kEndRecord) return false;
  const unsigned char* record = tail.data() + end - kEndRecord;
  long long cd_size = U32(record + 12);
  long long cd_at = U32(record + 16);
  std::vector<unsigned char> central;
  const unsigned char* cd;
  if (cd_at >= tail_at && cd_at + cd_size <= size) {
    cd = tail.data() + (cd_at - tail_at);
  } else {
    central.resize(static_cast<size_t>(cd_size));
    if (pread(fd, central.data(), central.size(), cd_at) != cd_size) return false;
    cd = central.data();
  }
  for (long long at = 0; at + static_cast<long long>(kCentralEntry) <= cd_size;) {
    const unsigned char* entry = cd + at;
    if (U32(entry) != 0x02014b50) return false;
    size_t name_length = U16(entry + 28);
    if (bench::IsDizName(reinterpret_cast<const char*>(entry + kCentralEntry), name_length)) {
      return ReadMember(fd, entry, text);
    }
    at += kCentralEntry + name_length + U16(entry + 30) + U16(entry + 32);
  }
  return false;
}

}  // namespace

int main(int argc, char** argv) { return bench::RunDescribeFloor(argc, argv, ".ZIP", ReadZipDiz); }
