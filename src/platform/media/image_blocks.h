#pragma once

// Where the blocks of a disc image come from: an ISO 9660 image file of
// 2048-byte blocks, or the data track of a CD image in BIN/CUE form (raw
// sectors of 2352 or 2336 bytes, or 2048-byte ones; the cue sheet names the
// file). libcdio's ISO 9660 reader tells whether the file holds an ISO 9660
// file system; the blocks are then read with pread, since libcdio's stream
// refills a 128 KiB buffer after every seek and a run seeks for nearly every
// block it reads.

#include <cstdint>
#include <memory>
#include <string>

namespace vorn {

class ImageBlocks {
 public:
  virtual ~ImageBlocks() = default;
  // Reads `count` whole 2048-byte blocks from block `first`; false unless
  // all of them could be read.
  virtual bool Read(uint32_t first, uint32_t count, char* buffer) = 0;
};

// Whether `path` names a cue sheet: it ends in ".cue", in any case.
bool NamesCueSheet(const std::string& path);

// The blocks of the image at `path` (a .cue is a CD image, anything else an
// ISO file of `file_size` bytes), *blocks how many there are; null and *why
// when it holds no ISO 9660 file system or cannot be read.
std::unique_ptr<ImageBlocks> OpenImageBlocks(const std::string& path, uint64_t file_size,
                                             uint64_t* blocks, std::string* why);

}  // namespace vorn
