#pragma once

// The data of a ZIP member that is not stored, unpacked by libarchive from
// the member's own bytes, not from the whole archive. A deflated member
// (method 8, most of them) is handed to libarchive's gzip filter as one
// gzip member: a 10-byte gzip header, the deflated data as it lies, then
// the CRC and size of the central directory; the member's DOS time is then
// never turned into a host time (which takes the C library's time-zone
// lock). Other methods go through libarchive's streaming ZIP reader, fed
// the local header with the sizes and CRC of the central directory.
//
// gzip header: 0 1F 8B  2 method (8)  3 flags (0)  4 time (0)  8 extra
// flags  9 system; trailer: CRC-32, size modulo 2^32, little endian.

#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/dos/file_system.h"
#include "platform/media/archive_library.h"
#include "platform/media/zip_directory.h"

namespace vorn {

// Unpacks at most `limit` bytes of `member`, whose local header `header`
// (read whole) was read and whose data begins at `start` (its first bytes
// in `ahead`, read with the header), into *data;
// false with *why when it is damaged, fails its CRC or cannot be unpacked.
bool UnpackZipMember(File& file, const ZipMember& member, std::string header, uint64_t start,
                     std::string ahead, size_t limit, ArchiveReadBuffer& buffer, std::string* data,
                     uint64_t* bytes_read, std::string* why);

}  // namespace vorn
