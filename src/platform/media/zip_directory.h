#pragma once

// A ZIP read by its own central directory, so that one member is found and
// read with a few small reads wherever it lies in a large archive: the end
// record (in the last kilobyte, which holds a short central directory too;
// further back only for a long comment), the central directory, the
// member's local header and its data (in one read for a small stored one).
// A stored member's data is read as it lies and checked against its CRC
// here; other data is unpacked by libarchive's streaming ZIP reader, handed
// the local header with the sizes and CRC of the central directory.
//
// Anything not taken here (ZIP64, several disks, bytes before the archive,
// a directory that does not add up) is kOdd: the caller reads the archive
// with libarchive's own reader instead. Every offset and length is checked
// against the file and the record it lies in.
//
// End of central directory record, little endian:
//    0 "PK\5\6"            4 this disk's number     6 disk of the directory
//    8 entries on this disk 10 entries in all       12 directory's size
//   16 directory's offset   20 comment length        22 comment
// Central directory entry:
//    0 "PK\1\2"  4 version made by  6 version needed  8 flags (bit 0
//    encrypted, bit 3 sizes and CRC after the data)  10 method  12 DOS time
//   14 DOS date  16 CRC-32  20 compressed size  24 size  28 name length
//   30 extra length  32 comment length  34 first disk  36 internal
//   attributes  38 external attributes  42 local header's offset
//   46 name, extra, comment
// Local header:
//    0 "PK\3\4"  4 version needed  6 flags  8 method  10 DOS time
//   12 DOS date  14 CRC-32  18 compressed size  22 size  26 name length
//   28 extra length  30 name, extra, then the data

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

#include "platform/dos/file_system.h"
#include "platform/media/archive_library.h"

namespace vorn {

struct ZipMember {
  std::string name;  // as stored, "/" between its parts
  uint16_t flags = 0;
  uint16_t method = 0;  // 0 stored, 8 deflated, ...
  uint16_t dos_time = 0;
  uint16_t dos_date = 0;
  uint32_t crc = 0;
  uint32_t compressed_size = 0;
  uint32_t size = 0;
  uint64_t local_offset = 0;
  uint64_t data_limit = 0;  // the central directory's offset: the data lies before it

  bool encrypted() const { return (flags & 1) != 0; }
  // Its data lies as it is, unpacked and not encrypted (bit 0, and the
  // strong-encryption bits 6 and 13): it can be read in place.
  bool stored() const {
    return method == 0 && compressed_size == size && (flags & (0x0001 | 0x0040 | 0x2000)) == 0;
  }
  bool directory() const { return !name.empty() && name.back() == '/'; }
};

enum class ZipStatus {
  kOk,
  kNotZip,  // does not begin as a ZIP does
  kOdd,     // a ZIP, or nearly, not read here: why says what
};

// Hands each member of the ZIP `file` holds to `visit`, in the directory's
// order, until `visit` returns false. Adds what it read to *bytes_read.
ZipStatus ReadZipDirectory(File& file, const std::function<bool(ZipMember&&)>& visit,
                           uint64_t* bytes_read, std::string* why);

// The last kilobyte of the `size` bytes of `file` (all of a shorter one),
// read first: a ZIP is told by its end record there, and what the end's
// read took is not read again. False when it cannot be read.
bool ReadZipTail(File& file, uint64_t size, std::string* tail, uint64_t* bytes_read);
// Whether `tail` (of ReadZipTail) holds a ZIP's end record.
bool HoldsZipEnd(const std::string& tail);
// ReadZipDirectory with the file's last bytes (of ReadZipTail) read
// already; the file's start is not read.
ZipStatus ReadZipDirectoryFromTail(File& file, std::string tail,
                                   const std::function<bool(ZipMember&&)>& visit,
                                   uint64_t* bytes_read, std::string* why);

// Where the data of `member` (of ReadZipDirectory over the same file)
// begins, from its local header; false with *why when that header is not
// there or does not agree with the directory.
bool ZipDataOffset(File& file, const ZipMember& member, uint64_t* offset, uint64_t* bytes_read,
                   std::string* why);

// Unpacks the data of `member` into *data, at most `limit` bytes; false
// with *why when it is encrypted, damaged or cannot be unpacked. What is
// cut at `limit` is not checked against its CRC. `buffer` takes the reads
// of data to be unpacked.
bool ReadZipMember(File& file, const ZipMember& member, size_t limit, ArchiveReadBuffer& buffer,
                   std::string* data, uint64_t* bytes_read, std::string* why);

}  // namespace vorn
