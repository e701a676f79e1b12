#pragma once

// The FILE_ID.DIZ at the root of an archive, or the DESC.SDI some packers
// wrote in its place (the first of them the archive holds): found by name in any case and
// read to at most 64 KiB, through the program's own File (so an archive on
// any drive is read the same way) and never unpacked to disk. ARJ archives
// are read by the program's own reader (platform/media/arj_archive.h), a ZIP by
// its own central directory (platform/media/zip_directory.h: the end, the
// directory and the one member, a few small reads however large the
// archive), every other format, and a ZIP not read so, by libarchive
// (platform/media/archive_library.h): 7z, RAR, LZH, CAB and tar, plain or gzip,
// bzip2 or xz compressed. Archives are hostile input: a format that cannot be read, a
// damaged archive or an encrypted member gives a status and a reason, never
// a failed run.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "platform/dos/archive_diz.h"
#include "platform/dos/file_system.h"
#include "platform/dos/read_only_file.h"
#include "platform/media/archive_library.h"

namespace vorn {

// Reads the FILE_ID.DIZ of archive after archive, keeping what it reads
// with between them. A ZIP is told by the end record in its last
// kilobyte, read first; other formats by the file's first bytes, read
// once: ARJ and ZIP by the program's own readers, every other by
// libarchive set up for that format alone (for all of them where the
// bytes name none, or the one they name does not take the file).
class ArchiveDizReader {
 public:
  // Looks for FILE_ID.DIZ (any case) at the root of the archive `file`
  // holds, reading from its start; the file's position is left anywhere.
  ArchiveDiz Read(File& file);

 private:
  ArchiveReadBuffer buffer_;
};

// A file whose FILE_ID.DIZ was read already, as ArchiveDizReader reads it:
// an archive inside a compressed archive, read by its drive in the pass
// that listed the outer one. ArchiveDizReader takes `diz` without reading
// the file; its bytes are read all the same, from the file that `open`
// gives at the first read.
class DizKnownFile : public ReadOnlyFile {
 public:
  using Opener = std::function<int16_t(std::unique_ptr<File>* file)>;
  DizKnownFile(uint64_t size, ArchiveDiz diz, Opener open)
      : ReadOnlyFile(size), diz_(std::move(diz)), open_(std::move(open)) {}
  const ArchiveDiz& diz() const { return diz_; }

 private:
  int16_t ReadAt(uint64_t offset, char* buffer, size_t size, size_t* count) override;

  ArchiveDiz diz_;
  Opener open_;
  std::unique_ptr<File> file_;
};

// ArchiveDizReader().Read(file), for a single archive.
ArchiveDiz ReadArchiveDiz(File& file);

// Whether `name` (a member's path, "/" or "\" between its parts, a leading
// "./" or "/" ignored) is FILE_ID.DIZ or DESC.SDI at the archive's root.
bool IsRootDizName(std::string_view name);

}  // namespace vorn
