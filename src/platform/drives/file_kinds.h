#pragma once

// What a regular file named as a drive is: the one place that tells, by an
// ordered table with one row per kind of file. The first row that
// recognises the file makes its drive; a file no row takes is a drive
// that cannot be read, named for what it is not. A new kind of drive is
// one reader (platform/drives/archive_members.h for an archive) and one
// row here; the kinds the documents list are tied to this table by a test.

#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "platform/drives/drive.h"
#include "platform/paths/drive_map.h"

namespace vorn {

// What a row looks at: the file's first bytes and its name.
struct FileHead {
  std::string_view path;
  std::string_view start;  // the first kStartBytes bytes, fewer in a short file
  // Where an ISO 9660 image's first volume descriptor says "CD001".
  bool volume_mark = false;

  static constexpr size_t kStartBytes = 512;
};

struct FileKind {
  std::string_view format;  // "ISO 9660", "ZIP", as the documents name it
  bool image;               // a disc image, else an archive
  bool (*recognises)(const FileHead& head);
  std::unique_ptr<Drive> (*make)(char letter, const std::string& path, DriveMap& map);
};

// The rows, in the order they are asked.
std::span<const FileKind> FileKinds();

// The drive of `letter` in `map` for the regular file at `path`: made by
// the first row that recognises it. One that no row takes is a drive whose
// every call gives 3, told once.
std::unique_ptr<Drive> MakeFileDrive(char letter, const std::string& path, DriveMap& map);

// The note's words for a file that no row takes.
inline constexpr std::string_view kUnknownFileKind =
    "it is neither a disc image nor an archive VORN reads";

}  // namespace vorn
