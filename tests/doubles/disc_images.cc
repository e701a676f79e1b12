/*
 * Makes disc images from host trees with genisoimage, rewrites an ISO file as raw sectors with a
 * cue sheet, and unpacks an image through the program's own IsoImage. The remaining helpers mount
 * an image with fuseiso, or find and change bytes in an image held as a string. Paths are put
 * between single quotes in shell lines, so they must contain none themselves.
 */
#include "doubles/disc_images.h"

#include <cstdlib>
#include <cstring>
#include <utility>
#include <vector>

#include "doubles/file_contents.h"
#include "doubles/host_files.h"
#include "platform/dos/dos_error.h"
#include "platform/media/iso_image.h"

namespace vorn {

namespace fs = std::filesystem;

bool HaveGenisoimage() { return std::system("command -v genisoimage >/dev/null 2>&1") == 0; }

bool SetNoonDate(const fs::path& path, int year, int month, int day) {
  return SetHostTime(path, LocalNoon(year, month, day));
}

bool MakeIsoImage(const fs::path& tree, const fs::path& image, const std::string& options) {
  std::string command =
      "genisoimage -quiet " + options + " -o '" + image.string() + "' '" + tree.string() + "' 2>&1";
  return std::system(command.c_str()) == 0;
}

std::string MountWithFuseiso(const fs::path& image, const fs::path& mountpoint) {
  // fusermount is checked here too, because UnmountFuse needs it once the mount has succeeded.
  if (std::system("command -v fuseiso >/dev/null && command -v fusermount >/dev/null") != 0) {
    return "fuseiso is missing (scripts/install-deps test installs it)";
  }
  const std::string mount =
      "fuseiso '" + image.string() + "' '" + mountpoint.string() + "' 2>/dev/null";
  return std::system(mount.c_str()) == 0 ? std::string() : "fuseiso cannot mount here";
}

bool UnmountFuse(const fs::path& mountpoint) {
  return std::system(("fusermount -u '" + mountpoint.string() + "'").c_str()) == 0;
}

void MakeBinCue(const fs::path& iso, const fs::path& cue, int mode) {
  std::string data = ReadHostFile(iso);
  // The mode is part of the name, so Mode 1 and Mode 2 images can lie in one directory.
  fs::path bin = cue.parent_path() / ("Disc " + std::to_string(mode) + " (Track 1).bin");
  std::string raw;
  // Two decimal digits in one byte, for n up to 99: 16 becomes 0x16.
  auto bcd = [](int n) { return static_cast<char>((n / 10) << 4 | (n % 10)); };
  // Sync, header (BCD address and mode), for Mode 2 Form 1 the subheader,
  // the 2048 data bytes; EDC and ECC are left zero, since nothing checks them.
  for (size_t lsn = 0; lsn * 2048 < data.size(); ++lsn) {
    std::string sector(2352, '\0');
    // The sync pattern is ten FF bytes between two zeros, which the fill already supplied.
    std::memset(&sector[1], 0xFF, 10);
    // Disc addresses start two seconds in, at 75 sectors a second: block 16 becomes 166, written
    // as 00:02:16.
    int address = static_cast<int>(lsn) + 150;
    sector[12] = bcd(address / (75 * 60));
    sector[13] = bcd(address / 75 % 60);
    sector[14] = bcd(address % 75);
    sector[15] = static_cast<char>(mode);
    size_t at = 16;
    if (mode == 2) {
      const char subheader[4] = {0, 0, 0x08, 0};  // form 1 data
      // Mode 2 records the subheader twice in a row, which moves the data from byte 16 to byte 24.
      std::memcpy(&sector[16], subheader, 4);
      std::memcpy(&sector[20], subheader, 4);
      at = 24;
    }
    // Copies a full block each time, so the ISO's length must be a multiple of 2048.
    std::memcpy(&sector[at], data.data() + lsn * 2048, 2048);
    raw += sector;
  }
  WriteHostFile(bin, raw);
  // The index is zero because the .bin begins with block 0 itself; the two-second lead is in the
  // sector addresses, not in the file.
  WriteHostFile(cue, "FILE \"" + bin.filename().string() + "\" BINARY\r\n  TRACK 01 MODE" +
                         std::to_string(mode) + "/2352\n    INDEX 01 00:00:00\n");
}

void PutLe32(std::string* image, size_t at, uint32_t value) {
  // at() throws when the number would pass the end, so the image never grows.
  for (size_t i = 0; i < 4; ++i) image->at(at + i) = static_cast<char>(value >> (8 * i));
}

uint32_t GetLe32(const std::string& image, size_t at) {
  uint32_t value = 0;
  // Goes from the highest byte down: 01 02 00 00 reads as 0x0201, or 513.
  for (size_t i = 4; i-- > 0;) value = value << 8 | static_cast<unsigned char>(image.at(at + i));
  return value;
}

size_t IsoRecordOffset(const std::string& image, uint32_t extent, const std::string& name) {
  const size_t begin = static_cast<size_t>(extent) * 2048;
  // Each record starts with its own length. A zero length marks the unused rest of the block, and
  // stopping there also keeps the walk from standing still.
  for (size_t at = begin; at + 33 < image.size() && at < begin + 2048 && image[at] != 0;
       at += static_cast<unsigned char>(image[at])) {
    // The length byte at 32 bounds the comparison, so the whole recorded name must match, not just
    // its beginning.
    if (image.compare(at + 33, static_cast<unsigned char>(image[at + 32]), name) == 0) return at;
  }
  return std::string::npos;
}

bool ExtractIsoImage(const fs::path& image, const fs::path& tree) {
  std::string why;
  std::shared_ptr<const IsoImage> iso = IsoImage::Open(image.string(), &why);
  if (!iso) return false;
  fs::create_directories(tree);
  // Directories still to be read, taken from the back, so no recursion is needed however deep the
  // tree is.
  std::vector<std::pair<fs::path, IsoDirectory>> pending = {{tree, iso->root()}};
  std::vector<std::pair<fs::path, IsoEntry>> dated;
  while (!pending.empty()) {
    // A copy, not a reference, as the pop and the later pushes would invalidate one.
    auto [dir, where] = pending.back();
    pending.pop_back();
    std::shared_ptr<const IsoEntries> entries;
    if (iso->ReadDirectory(where, &entries, &why) != kDosOk) return false;
    for (const IsoEntry& entry : *entries) {
      fs::path path = dir / entry.name;
      if (entry.directory) {
        fs::create_directories(path);
        pending.push_back({path, entry.AsDirectory()});
      } else {
        std::unique_ptr<File> file = IsoImage::OpenFile(iso, entry);
        WriteHostFile(path, ReadAll(*file, 8192));
      }
      // An entry is noted before anything below it, since its directory is read later; walking the
      // list backwards therefore dates contents before the directory holding them. The top
      // directory has no entry here and keeps its host date.
      dated.push_back({path, entry});
    }
  }
  // Files first, then directories from the deepest: writing into a
  // directory changes its date.
  for (auto it = dated.rbegin(); it != dated.rend(); ++it) {
    if (!SetNoonDate(it->first, it->second.year, it->second.month, it->second.day)) return false;
  }
  return true;
}

}  // namespace vorn
