#pragma once

// What was found of the FILE_ID.DIZ of an archive on the disc (or the
// DESC.SDI some packers wrote in its place), and which files are tried as
// archives. The reader is platform/media/archive_reader.h; the record is here
// so that what a read-ahead worker found of a coming directory's archives
// reaches the run through the file system as it is.
//
// Which files are tried as archives goes by their extension alone (the
// archive formats of DOS discs: ZIP, ARJ, LZH, LHA, 7Z, RAR, CAB, TAR, TGZ):
// on a disc of a million files, finding out by content would cost an open
// and a read of every file.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace vorn {

// A FILE_ID.DIZ is read to at most this many bytes, whatever it claims.
constexpr size_t kMaxDizBytes = 64 * 1024;

enum class ArchiveDizStatus {
  kFound,       // text holds the member's bytes, at most kMaxDizBytes
  kNone,        // an archive without a FILE_ID.DIZ at its root
  kNotArchive,  // no format read here recognises the file
  kUnreadable,  // damaged, encrypted or in a form not read here: why says which
};

struct ArchiveDiz {
  ArchiveDizStatus status = ArchiveDizStatus::kNone;
  std::string text;
  std::string why;          // for kUnreadable, e.g. "the member is encrypted"
  uint64_t bytes_read = 0;  // what was read of the file to find out
};

// Whether `name` (8.3) has the extension of an archive format tried for a
// FILE_ID.DIZ.
bool IsArchiveName(std::string_view name);

}  // namespace vorn
