/*
 * Builds LZH and ZIP archives as byte strings, runs shell commands and opens host files for tests
 * that read archives. Both builders append little-endian fields through PutLe and store each
 * member's data uncompressed, under a checksum of those same bytes: Crc16 for LZH, Crc32Of for
 * ZIP. They return the archive and leave writing it to the caller.
 */
#include "doubles/archive_tools.h"

#include <fcntl.h>

#include <cstdint>
#include <cstdlib>
#include <optional>
#include <utility>
#include <vector>

#include "platform/dos/crc32.h"
#include "platform/host_files/host_file.h"
#include "platform/host_files/unique_fd.h"

namespace vorn {
namespace {

// The CRC-16 of LZH members (polynomial 0xA001, reflected, from 0).
uint16_t Crc16(const std::string& data) {
  uint16_t crc = 0;
  for (unsigned char byte : data) {
    crc ^= byte;
    // Bits leave at the low end: a crc of 1 becomes 0xA001 in one step, a crc of 2 becomes 1.
    for (int k = 0; k < 8; ++k)
      crc = (crc & 1) ? static_cast<uint16_t>((crc >> 1) ^ 0xA001) : crc >> 1;
  }
  return crc;
}

// Appends the low `bytes` bytes, at most 4, lowest first: 0x1ECF in 2 bytes gives CF 1E.
void PutLe(std::string* out, uint32_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) out->push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
}

}  // namespace

// The name goes into the shell line unquoted, so it must be a plain word.
bool HaveProgram(const std::string& name) {
  return std::system(("command -v " + name + " >/dev/null 2>&1").c_str()) == 0;
}

bool RunIn(const std::filesystem::path& dir, const std::string& command) {
  // The braces put the whole command under the redirection, even when it is several joined by
  // semicolons; a failed cd skips it.
  std::string line = "cd '" + dir.string() + "' && { " + command + "; } >/dev/null 2>&1";
  return std::system(line.c_str()) == 0;
}

// Level-0 header, by offset: 0 size of the rest of the header (from 2),
// 1 byte sum of those bytes, 2 method "-lh0-", 7 compressed size(4),
// 11 original size(4), 15 DOS time(2) and date(2), 19 attribute, 20 level 0,
// 21 name length, 22 name, then the data's CRC-16(2). A 0 byte ends the
// archive.
std::string LzhArchive(const std::vector<std::pair<std::string, std::string>>& members) {
  std::string archive;
  for (const auto& [name, data] : members) {
    std::string header = "-lh0-";
    PutLe(&header, static_cast<uint32_t>(data.size()), 4);
    PutLe(&header, static_cast<uint32_t>(data.size()), 4);
    PutLe(&header, 0x6000, 2);                     // 12:00:00
    PutLe(&header, (15 << 9) | (6 << 5) | 15, 2);  // 15 June 1995
    header.push_back(0x20);
    header.push_back(0);
    header.push_back(static_cast<char>(name.size()));
    header += name;
    PutLe(&header, Crc16(data), 2);
    // Summed before the size and sum bytes are put in front, as neither counts towards it.
    unsigned sum = 0;
    for (unsigned char c : header) sum += c;
    // One byte holds this size, 22 plus the name's length (27 for a name of 5), so a name may have
    // at most 233 bytes.
    archive.push_back(static_cast<char>(header.size()));
    archive.push_back(static_cast<char>(sum & 0xFF));
    archive += header + data;
  }
  archive.push_back(0);
  return archive;
}

// Layouts in platform/media/zip_directory.h.
std::string StoredZip(const std::vector<std::pair<std::string, std::string>>& members) {
  std::string archive;
  std::string directory;
  for (const auto& [name, data] : members) {
    uint32_t crc = Crc32Of(data);
    // Taken before the local header is appended, so it points at its signature: 0 for the first
    // member, then 45 after a 5-byte name with 10 bytes of data (30 + 5 + 10).
    uint32_t offset = static_cast<uint32_t>(archive.size());
    // The run of fields that the local header and the directory record share in the same order.
    // The name and data are captured by initializers because C++17 lambdas cannot capture
    // structured bindings directly.
    auto common = [&, &name = name, &data = data](std::string* out) {
      PutLe(out, 0, 2);                          // flags
      PutLe(out, 0, 2);                          // stored
      PutLe(out, 0x6000, 2);                     // 12:00:00
      PutLe(out, (15 << 9) | (6 << 5) | 15, 2);  // 15 June 1995
      PutLe(out, crc, 4);
      PutLe(out, static_cast<uint32_t>(data.size()), 4);
      PutLe(out, static_cast<uint32_t>(data.size()), 4);
      PutLe(out, static_cast<uint32_t>(name.size()), 2);
      PutLe(out, 0, 2);  // extra field
    };
    archive += "PK\3\4";
    PutLe(&archive, 10, 2);
    common(&archive);
    archive += name + data;
    directory += "PK\1\2";
    // The directory record has two version fields where the local header has one.
    PutLe(&directory, 10, 2);
    PutLe(&directory, 10, 2);
    common(&directory);
    PutLe(&directory, 0, 2);  // comment
    PutLe(&directory, 0, 2);  // first disk
    PutLe(&directory, 0, 2);  // internal attributes
    PutLe(&directory, 0, 4);  // external attributes
    PutLe(&directory, offset, 4);
    directory += name;
  }
  // Must be read before the directory is appended, since it is the directory's own offset.
  uint32_t directory_at = static_cast<uint32_t>(archive.size());
  archive += directory;
  archive += "PK\5\6";
  PutLe(&archive, 0, 4);  // disks
  // The member count appears twice: for this disk and for the whole archive.
  PutLe(&archive, static_cast<uint32_t>(members.size()), 2);
  PutLe(&archive, static_cast<uint32_t>(members.size()), 2);
  PutLe(&archive, static_cast<uint32_t>(directory.size()), 4);
  PutLe(&archive, directory_at, 4);
  PutLe(&archive, 0, 2);  // comment
  return archive;
}

std::unique_ptr<File> OpenForReading(const std::filesystem::path& path) {
  // O_CLOEXEC keeps the descriptor out of programs that the tests start meanwhile.
  UniqueFd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
  if (!fd) return nullptr;
  return std::make_unique<HostFile>(std::move(fd), false, std::nullopt);
}

}  // namespace vorn
