#pragma once

// An ARJ archive read header by header through a File, with the data of one
// member decoded on request (stored, or methods 1 to 4: platform/media/arj_decode.h).
// Reads are bounded: a header is at most 2600 bytes, a member's data is read
// only as far as the caller's limit needs.
//
// Layout, every number little-endian:
//   header:   60 EA  size(2)  basic header [size bytes]  CRC-32 of it(4)
//             then extended headers: size(2) [size bytes] CRC-32(4), ...,
//             ended by a size of 0; a member's data follows (compressed size)
//   size 0:   the end of the archive
//   basic header, by offset:
//     0 first_size (where the name begins)   1 version   2 min version
//     3 host OS (0 DOS, 2 UNIX, 8 NeXT, ...)   4 flags   5 method
//     6 type (0 binary, 1 text, 2 main header, 3 directory, 4 volume label)
//     7 reserved   8 time modified(4): a DOS time and date, or from UNIX
//     and NeXT a UNIX time
//     12 compressed size(4)   16 original size(4)   20 CRC-32 of the data(4)
//     24 filespec position(2)   26 access mode(2)   28 host data(2)
//     first_size: the name, NUL-ended; then the comment, NUL-ended
// The first header is the archive's main header; the members follow.

#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/dos/file_system.h"

namespace vorn {

constexpr uint8_t kArjGarbled = 0x01;  // encrypted with a password
constexpr uint8_t kArjVolume = 0x04;   // continued in the next volume
constexpr uint8_t kArjExtFile = 0x08;  // begun in the previous volume
constexpr uint8_t kArjDirectory = 3;   // member type of a directory

struct ArjMember {
  std::string name;  // as stored: "\" or "/" between the parts of a path
  uint8_t flags = 0;
  uint8_t method = 0;
  uint8_t type = 0;
  uint8_t host_os = 0;  // basic header byte 3: 2 UNIX, 8 NeXT
  uint32_t stamp = 0;   // time modified: a DOS time and date, or a UNIX time from those hosts
  uint32_t compressed_size = 0;
  uint32_t original_size = 0;
  uint32_t crc = 0;
  uint64_t data_offset = 0;  // where the member's data begins in the file

  // Its DOS date: as stored, or by the local calendar from a UNIX time.
  uint16_t DosDateWord() const;
};

enum class ArjStatus {
  kOk,
  kEnd,          // no more members
  kNotArj,       // the file does not begin with an ARJ main header
  kDamaged,      // a header or the data does not hold together
  kUnsupported,  // an encrypted member, a split one, an unknown method
};

class ArjArchive {
 public:
  explicit ArjArchive(File& file) : file_(file) {}

  // Reads the main header at the start of the file.
  ArjStatus Open(std::string* why);
  // The next member's header; kEnd after the last.
  ArjStatus Next(ArjMember* member, std::string* why);
  // The member's data from its start, to at most `limit` bytes; its CRC is
  // checked when all of it was read.
  ArjStatus ReadData(const ArjMember& member, size_t limit, std::string* data, std::string* why);

  uint64_t bytes_read() const { return bytes_read_; }

 private:
  // One header at `offset_`; *end when it is the archive's end mark.
  ArjStatus ReadHeader(std::string* basic, bool* end, std::string* why);
  // `size` bytes at `offset`, from the window where it holds them: a
  // header's few small parts (its mark and size, the basic header, each
  // extended header's size), the member's data after it and the next
  // header when the data is short, come in one read of the file.
  bool ReadAt(uint64_t offset, char* buffer, size_t size);
  // The same straight from the file.
  bool ReadFromFile(uint64_t offset, char* buffer, size_t size);

  // How much of the file the window takes at a time: a basic header at its
  // largest and what follows it.
  static constexpr size_t kWindowBytes = 4096;

  File& file_;
  uint64_t offset_ = 0;  // where the next header begins
  uint64_t size_ = 0;
  uint64_t bytes_read_ = 0;
  std::string window_;  // the file's bytes from window_at_ on
  uint64_t window_at_ = 0;
};

}  // namespace vorn
