#include "platform/media/image_blocks.h"

#include <cdio/iso9660.h>
#include <cdio/logging.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <string_view>
#include <vector>

#include "platform/dos/dos_name.h"
#include "platform/host_files/entry_calls.h"
#include "platform/host_files/host_path.h"
#include "platform/host_files/host_path_syntax.h"
#include "platform/host_files/unique_fd.h"
#include "platform/host_files/whole_host_file.h"
#include "platform/media/cue_sheet.h"

namespace vorn {
namespace {

constexpr uint32_t kBlock = 2048;
constexpr uint32_t kFirstDescriptor = 16;

// libcdio reports through a handler of its own, to standard error by
// default; what it would say is said by the reason texts here instead.
void IgnoreLibraryMessage(cdio_log_level_t, const char[]) {}

void QuietLibrary() {
  static bool done = false;
  if (!done) cdio_log_set_handler(IgnoreLibraryMessage);
  done = true;
}

// The blocks of an image file: bare 2048-byte blocks, or the data of raw CD
// sectors (`frame` bytes each, the data `data_offset` bytes into each).
// libcdio has told the file for an ISO 9660 image already; the blocks are
// read here with pread, since libcdio's stream refills a 128 KiB buffer
// after every seek and a run seeks for nearly every block it reads.
class HostBlocks : public ImageBlocks {
 public:
  HostBlocks(UniqueFd fd, uint32_t frame, uint32_t data_offset)
      : fd_(std::move(fd)), frame_(frame), data_offset_(data_offset) {}
  bool Read(uint32_t first, uint32_t count, char* buffer) override {
    if (frame_ == kBlock) {
      return ReadAt(static_cast<uint64_t>(first) * kBlock, static_cast<size_t>(count) * kBlock,
                    buffer);
    }
    for (uint32_t i = 0; i < count; ++i) {
      uint64_t at = static_cast<uint64_t>(first + i) * frame_ + data_offset_;
      if (!ReadAt(at, kBlock, buffer + static_cast<size_t>(i) * kBlock)) return false;
    }
    return true;
  }

 private:
  bool ReadAt(uint64_t offset, size_t size, char* buffer) {
    size_t got = 0;
    return vorn::ReadAt(fd_.get(), offset, buffer, size, &got) && got == size;
  }

  UniqueFd fd_;
  uint32_t frame_;
  uint32_t data_offset_;
};

UniqueFd OpenForReading(const std::string& path) {
  return OpenRetrying(AT_FDCWD, path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
}

// Where a block's data lies in a raw sector of `frame` bytes: where the
// first volume descriptor's "CD001" shows it to begin in that sector (after
// the sync and header in Mode 1, the subheader too in Mode 2 Form 1).
// False when no descriptor is there.
bool FindDataOffset(const UniqueFd& fd, uint32_t frame, uint32_t* data_offset) {
  *data_offset = 0;
  if (frame == kBlock) return true;
  std::vector<char> sector(frame);
  size_t got = 0;
  if (!ReadAt(fd.get(), uint64_t{kFirstDescriptor} * frame, sector.data(), frame, &got) ||
      got != frame) {
    return false;
  }
  std::string_view bytes(sector.data(), sector.size());
  // The descriptor's type byte comes before "CD001", and its whole block
  // must fit in the sector.
  size_t at = bytes.find("CD001", 1);
  if (at == std::string_view::npos || at - 1 + kBlock > frame) return false;
  *data_offset = static_cast<uint32_t>(at - 1);
  return true;
}

// A cue sheet longer than this is not one.
constexpr size_t kMaxCueSheet = 64 << 10;

// A .cue with its .bin. libcdio's own cue driver reads the .bin named as
// the .cue (x.cue, x.bin) whatever the sheet says, so the sheet is read
// here and the file it names given to libcdio's ISO 9660 reader, which
// finds an ISO 9660 file system in raw sectors of either mode.
std::unique_ptr<ImageBlocks> OpenCdImage(const std::string& path, uint64_t* blocks,
                                         std::string* why) {
  std::string text;
  CueSheet sheet;
  if (!ReadWholeHostFile(path, kMaxCueSheet, &text, why) || !ParseCueSheet(text, &sheet, why)) {
    *why = "its cue sheet cannot be read: " + *why;
    return nullptr;
  }
  // The sheet's file is in its directory (cue_sheet.h), and so is where it
  // leads: a link beside the sheet that leads outside its directory is not
  // followed. The file is read by the real path it leads to.
  const size_t slash = path.rfind('/');
  const std::string dir = RealPathOf(slash == std::string::npos ? "." : path.substr(0, slash + 1));
  const std::string file = RealPathOf(dir + "/" + sheet.file);
  struct stat info;
  if (dir.empty() || file.empty() || !file.starts_with(dir == "/" ? dir : dir + "/") ||
      !StatPath(file, &info) || !S_ISREG(info.st_mode)) {
    *why = "the file it names cannot be opened: " + sheet.file;
    return nullptr;
  }
  // Tolerance for where the volume descriptor's "CD001" lies in a sector.
  constexpr uint16_t kFuzz = 16;
  iso9660_t* iso = iso9660_open_fuzzy_ext(NativePath(file).c_str(), ISO_EXTENSION_NONE, kFuzz);
  UniqueFd fd = OpenForReading(file);
  uint32_t data_offset = 0;
  if (iso == nullptr || !fd || !FindDataOffset(fd, sheet.sector_size, &data_offset)) {
    if (iso != nullptr) iso9660_close(iso);
    *why = "its data track holds no ISO 9660 file system";
    return nullptr;
  }
  iso9660_close(iso);
  *blocks = static_cast<uint64_t>(info.st_size) / sheet.sector_size;
  return std::make_unique<HostBlocks>(std::move(fd), sheet.sector_size, data_offset);
}

std::unique_ptr<ImageBlocks> OpenIsoFile(const std::string& path, uint64_t file_size,
                                         uint64_t* blocks, std::string* why) {
  iso9660_t* iso = iso9660_open_ext(NativePath(path).c_str(), ISO_EXTENSION_NONE);
  if (iso == nullptr) {
    *why = "not an ISO 9660 image";
    return nullptr;
  }
  iso9660_close(iso);
  UniqueFd fd = OpenForReading(path);
  if (!fd) {
    *why = std::strerror(errno);
    return nullptr;
  }
  *blocks = file_size / kBlock;
  return std::make_unique<HostBlocks>(std::move(fd), kBlock, 0);
}
}  // namespace

bool NamesCueSheet(const std::string& path) {
  return path.size() >= 4 && DosUpper(std::string_view(path).substr(path.size() - 4)) == ".CUE";
}

std::unique_ptr<ImageBlocks> OpenImageBlocks(const std::string& path, uint64_t file_size,
                                             uint64_t* blocks, std::string* why) {
  QuietLibrary();
  return NamesCueSheet(path) ? OpenCdImage(path, blocks, why)
                             : OpenIsoFile(path, file_size, blocks, why);
}

}  // namespace vorn
