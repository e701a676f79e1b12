#pragma once

// libarchive as the program uses it, set up in one place: the formats and
// filters read (ZIP, 7z, RAR, RAR5, LZH, CAB and tar, plain or gzip, bzip2
// or xz compressed; no filter that runs an outside program, nothing that
// names host files, no raw data), over the program's own File.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "platform/dos/file_system.h"

struct archive;

namespace vorn {

struct ArchiveFree {
  void operator()(archive* a) const;
};
using ArchiveHandle = std::unique_ptr<archive, ArchiveFree>;

// The formats a reader is given: all of them, or the one that an archive's
// first bytes name (RAR taking both RAR forms).
enum class ArchiveFormats { kAll, kZip, k7z, kRar, kLha, kCab };

// Where libarchive's reads of a File land: kept by whoever reads many
// archives, so that it is allocated once, at its first use, and never
// cleared (every read overwrites what it hands on).
class ArchiveReadBuffer {
 public:
  static constexpr size_t kSize = 64 * 1024;
  char* data();

 private:
  std::unique_ptr<char[]> bytes_;
};

// libarchive's reads of a File. A seek drops what was read ahead, and the
// ZIP reader seeks to every member's local header, so the first read after
// a seek is small and the reads grow while they run on.
class ArchiveSource {
 public:
  ArchiveSource(File& file, ArchiveReadBuffer& buffer);

  // Takes the file's size and goes to its start; false when it cannot.
  bool Start();
  uint64_t bytes_read() const { return bytes_read_; }

 private:
  friend ArchiveHandle OpenArchive(ArchiveSource& source, int* status, ArchiveFormats formats);
  static int64_t Read(archive* a, void* data, const void** buffer);
  static int64_t Seek(archive* a, void* data, int64_t offset, int whence);
  static int64_t Skip(archive* a, void* data, int64_t request);
  bool MoveTo(uint64_t target);

  static constexpr size_t kFirstRead = 512;
  static constexpr size_t kMaxRead = ArchiveReadBuffer::kSize;

  File& file_;
  uint64_t size_ = 0;
  uint64_t position_ = 0;
  uint64_t bytes_read_ = 0;
  size_t next_read_ = kFirstRead;
  char* buffer_;
};

// The format `head`, the first bytes of a file (at least 8 where the file
// has them), names by its mark; kAll when it names none, as a tar, a
// compressed one and an archive behind a program have no mark at their
// start.
ArchiveFormats FormatsByMark(std::string_view head);

// A reader of `formats` over `source` (Started), opened: *status is what
// the open gave (ARCHIVE_OK, ARCHIVE_WARN, ...); null only without memory.
// The source must outlive the reader.
ArchiveHandle OpenArchive(ArchiveSource& source, int* status, ArchiveFormats formats);

// Whether the open of `a` failed because no format took the file, unlike
// an archive that is damaged.
bool NoFormatTookIt(archive* a);

// Reads at most `limit` bytes of the current member's data of `a` into
// *data; false with *why when it cannot be unpacked.
bool ReadArchiveData(archive* a, size_t limit, size_t size_hint, std::string* data,
                     std::string* why);

// libarchive's words for the last failure of `a` (with no full stop at
// their end, as a reason in a note), else `fallback`.
std::string ArchiveWhy(archive* a, const char* fallback);

}  // namespace vorn
