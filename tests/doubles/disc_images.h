#pragma once

// Disc images for the tests of image drives: ISO 9660 images made with
// genisoimage, raw BIN/CUE images made from them, and a tree extracted from
// an image as DOS sees it.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>

namespace vorn {

bool HaveGenisoimage();

#define REQUIRE_GENISOIMAGE()                                                   \
  if (!::vorn::HaveGenisoimage())                                               \
  GTEST_SKIP() << "genisoimage is missing (scripts/install-deps test installs " \
                  "it)"

// Sets a file's modification time to noon of the given day, local time.
bool SetNoonDate(const std::filesystem::path& path, int year, int month, int day);

// Runs genisoimage over `tree` with `options` ("-iso-level 1", "-r -J"):
// false when it fails.
bool MakeIsoImage(const std::filesystem::path& tree, const std::filesystem::path& image,
                  const std::string& options);

// Mounts `image` on the directory `mountpoint` with fuseiso: empty, or why
// it cannot be mounted here (fuseiso missing, no FUSE), for a skip.
std::string MountWithFuseiso(const std::filesystem::path& image,
                             const std::filesystem::path& mountpoint);
// Unmounts a FUSE mount: false when that fails.
bool UnmountFuse(const std::filesystem::path& mountpoint);

// A raw CD image of 2352-byte sectors from an ISO file, Mode 1 or Mode 2
// Form 1 (`mode`), and its cue sheet. The .bin is not named as the .cue (the
// sheet's FILE line names it, with blanks in the name).
void MakeBinCue(const std::filesystem::path& iso, const std::filesystem::path& cue, int mode);

// Writes the DOS view of `image` below `tree`: every directory and file under
// its recorded name (the ";1" and a trailing point dropped), each file's
// bytes, each date from its record at noon local time. False when the image
// cannot be read.
bool ExtractIsoImage(const std::filesystem::path& image, const std::filesystem::path& tree);

// For damaging an image's bytes: little-endian numbers, and the byte offset
// of the record named `name` (as recorded, "NAME;1" for a file) in the
// first block of the directory at block `extent`; npos when it is not there.
void PutLe32(std::string* image, size_t at, uint32_t value);
uint32_t GetLe32(const std::string& image, size_t at);
size_t IsoRecordOffset(const std::string& image, uint32_t extent, const std::string& name);
// Where the primary volume descriptor holds the root's record.
constexpr size_t kIsoRootRecord = 16 * 2048 + 156;

}  // namespace vorn
