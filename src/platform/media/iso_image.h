#pragma once

// A disc image read as DOS reads a CD-ROM: ISO 9660 images (.iso) and CD
// images in BIN/CUE form (a .cue naming its .bin, Mode 1 or Mode 2 Form 1
// data track), read-only, the blocks from platform/media/image_blocks.h. The
// directory records are taken apart here, since libcdio puts Rock Ridge
// names in place of the recorded ones and trusts the lengths it finds.
//
// A directory record (all numbers little-endian, the big-endian copies
// ignored):
//   0     record length       1 extended attribute record length (blocks)
//   2-5   first block         10-13 data length in bytes
//   18-24 recorded date: years since 1900, month, day, hour, minute,
//         second, offset from GMT in 15-minute steps
//   25    flags: 0x01 existence (hidden), 0x02 directory, 0x04 associated
//   32    name length         33... name ("NAME.EXT;1"; 0x00 "." 0x01 "..")
// Records do not cross a block; a record length of 0 ends a block's records.
//
// Nothing the image holds is trusted: every read is bounded by the image's
// own size, and a damaged record makes its directory unreadable (a reason
// text), never a read out of bounds. Not thread-safe (one cache of
// directories).

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/dos/file_system.h"
#include "platform/media/image_blocks.h"

namespace vorn {

// A directory of the image: where its records lie. `extent` is its identity
// (two directory records with the same extent are the same directory).
struct IsoDirectory {
  uint32_t extent = 0;  // first block of the records
  uint32_t size = 0;    // bytes of records
};

// One directory record as DOS shows it.
struct IsoEntry {
  // As recorded, with the ";1" version and a trailing point dropped.
  std::string name;
  bool directory = false;
  bool hidden = false;  // the existence bit
  uint32_t extent = 0;  // first block of the data
  uint32_t size = 0;    // data length in bytes
  // The recorded date as recorded (no time zone applied).
  int year = 1900;
  int month = 0;
  int day = 0;

  IsoDirectory AsDirectory() const { return {extent, size}; }
  uint16_t DosDateWord() const;
};

using IsoEntries = std::vector<IsoEntry>;

class IsoImage {
 public:
  // Opens `path` (a .cue is a CD image, anything else an ISO 9660 image):
  // nullptr and *why ("not an ISO 9660 image", ...) when it cannot be read.
  static std::unique_ptr<IsoImage> Open(const std::string& path, std::string* why);
  ~IsoImage();
  IsoImage(const IsoImage&) = delete;
  IsoImage& operator=(const IsoImage&) = delete;

  IsoDirectory root() const { return root_; }
  // Blocks of 2048 bytes that can be read.
  uint64_t blocks() const { return blocks_; }

  // The records of `dir` in recorded order, without "." and "..". A
  // directory whose records cannot be read gives kDosPathNotFound and *why.
  // The entries stay valid while the image lives.
  int16_t ReadDirectory(const IsoDirectory& dir, std::shared_ptr<const IsoEntries>* entries,
                        std::string* why) const;

  // Follows `components` from the root, each found as FindName finds it. The
  // empty list is the root itself. kDosFileNotFound when the last component
  // is missing, kDosPathNotFound when a directory on the way is missing or
  // cannot be read.
  int16_t Find(const std::vector<std::string>& components, IsoEntry* entry) const;

  // Up to `size` bytes of `file` from `offset`; *count is 0 at its end.
  // kDosAccessDenied when its data lies outside the image.
  int16_t ReadFile(const IsoEntry& file, uint64_t offset, char* buffer, size_t size,
                   size_t* count) const;

  // Opens `file` of `image` as a read-only File: Write and Truncate fail
  // with kDosAccessDenied.
  static std::unique_ptr<File> OpenFile(std::shared_ptr<const IsoImage> image,
                                        const IsoEntry& file);

 private:
  IsoImage(std::unique_ptr<ImageBlocks> source, uint64_t blocks);
  bool ReadBlocks(uint64_t first, uint64_t count, char* buffer) const;

  std::unique_ptr<ImageBlocks> source_;
  uint64_t blocks_ = 0;
  IsoDirectory root_;

  // The directories read last, newest first: a walk reads a directory's
  // ancestors again for every name it looks up below it.
  struct Cached {
    uint32_t extent;
    std::shared_ptr<const IsoEntries> entries;
  };
  mutable std::vector<Cached> cache_;
};

// The entry named `name`: one with exactly those bytes, else the first in
// byte order whose upper-cased name equals the upper-cased `name`.
const IsoEntry* FindIsoName(const IsoEntries& entries, std::string_view name);

// Takes apart the records of one directory (`size` bytes). False and *why
// when a record is damaged.
bool ParseIsoDirectory(const char* records, size_t size, IsoEntries* entries, std::string* why);

}  // namespace vorn
