#include "platform/media/iso_image.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "platform/dos/dos_error.h"
#include "platform/dos/dos_name.h"
#include "platform/dos/little_endian.h"
#include "platform/dos/read_only_file.h"
#include "platform/host_files/entry_calls.h"
#include "platform/media/image_blocks.h"

namespace vorn {

namespace {

constexpr size_t kBlock = 2048;
constexpr uint32_t kFirstDescriptor = 16;
// Past the descriptors a CD can hold; a set without a primary one this far
// is not an ISO 9660 image.
constexpr uint32_t kMaxDescriptors = 32;
// No real directory comes near it (about 400,000 records); a larger length
// is damage, and reading it would only cost memory.
constexpr uint32_t kMaxDirectoryBytes = 16u << 20;
// The most blocks read by one call.
constexpr uint32_t kReadChunk = 256;

constexpr size_t kRecordHeader = 33;
constexpr uint8_t kFlagExistence = 0x01;
constexpr uint8_t kFlagDirectory = 0x02;

// One record at `p`, of `length` bytes (already known to hold its header and
// name). False for "." and "..".
bool ParseRecord(const unsigned char* p, IsoEntry* entry) {
  size_t name_length = p[32];
  const char* name = reinterpret_cast<const char*>(p + kRecordHeader);
  if (name_length == 1 && (name[0] == 0 || name[0] == 1)) return false;
  std::string_view shown(name, name_length);
  shown = shown.substr(0, shown.find(';'));
  if (!shown.empty() && shown.back() == '.') shown.remove_suffix(1);
  entry->name.assign(shown);
  // The data follows the extended attribute record, if any.
  entry->extent = LoadLe32(p + 2) + p[1];
  entry->size = LoadLe32(p + 10);
  entry->year = 1900 + p[18];
  entry->month = p[19];
  entry->day = p[20];
  entry->directory = (p[25] & kFlagDirectory) != 0;
  entry->hidden = (p[25] & kFlagExistence) != 0;
  return !entry->name.empty();
}

// Whether the records of the root directory (its first block, `size` bytes
// of records) begin as a root's do: "." (name byte 0x00) and then ".." (0x01),
// both naming the root itself at `extent`. An image read askew (a cue sheet
// that misstates its sectors) or whose root record points elsewhere holds
// no directory at all, where its records might still parse.
bool BeginsAsRoot(const unsigned char* block, uint32_t size, uint32_t extent) {
  size_t at = 0;
  for (unsigned char self : {uint8_t{0x00}, uint8_t{0x01}}) {
    const unsigned char* record = block + at;
    if (at + kRecordHeader + 1 > std::min<size_t>(size, kBlock) || record[0] < kRecordHeader + 1 ||
        at + record[0] > kBlock || record[32] != 1 || record[kRecordHeader] != self ||
        (record[25] & kFlagDirectory) == 0 || LoadLe32(record + 2) + record[1] != extent) {
      return false;
    }
    at += record[0];
  }
  return true;
}

}  // namespace

uint16_t IsoEntry::DosDateWord() const {
  // A recorded month or day too large for its bits keeps to them.
  return DosDate(year, month & 0x0F, day & 0x1F);
}

bool ParseIsoDirectory(const char* records, size_t size, IsoEntries* entries, std::string* why) {
  entries->clear();
  const auto* bytes = reinterpret_cast<const unsigned char*>(records);
  size_t at = 0;
  while (at < size) {
    size_t block_end = std::min(size, (at / kBlock + 1) * kBlock);
    size_t length = bytes[at];
    if (length == 0) {
      at = block_end;
      continue;
    }
    if (length < kRecordHeader || length > block_end - at ||
        kRecordHeader + bytes[at + 32] > length) {
      *why = "a directory record at byte " + std::to_string(at) + " is damaged";
      return false;
    }
    IsoEntry entry;
    if (ParseRecord(bytes + at, &entry)) entries->push_back(std::move(entry));
    at += length;
  }
  return true;
}

const IsoEntry* FindIsoName(const IsoEntries& entries, std::string_view name) {
  const IsoEntry* folded = nullptr;
  std::string wanted = DosUpper(name);
  for (const IsoEntry& entry : entries) {
    if (entry.name == name) return &entry;
    if ((folded == nullptr || entry.name < folded->name) && DosUpper(entry.name) == wanted) {
      folded = &entry;
    }
  }
  return folded;
}

IsoImage::IsoImage(std::unique_ptr<ImageBlocks> source, uint64_t blocks)
    : source_(std::move(source)), blocks_(blocks) {}

IsoImage::~IsoImage() = default;

std::unique_ptr<IsoImage> IsoImage::Open(const std::string& path, std::string* why) {
  struct stat info;
  if (!StatPath(path, &info)) {
    *why = std::strerror(errno);
    return nullptr;
  }
  if (!S_ISREG(info.st_mode)) {
    *why = "not a regular file";
    return nullptr;
  }
  // libcdio's own open says nothing of why it failed; one of our own does.
  if (!OpenToRead(path)) {
    *why = std::strerror(errno);
    return nullptr;
  }
  uint64_t blocks = 0;
  std::unique_ptr<ImageBlocks> source =
      OpenImageBlocks(path, static_cast<uint64_t>(info.st_size), &blocks, why);
  if (!source) return nullptr;
  std::unique_ptr<IsoImage> image(new IsoImage(std::move(source), blocks));

  // The primary volume descriptor: type 1, "CD001", 2048-byte blocks, and
  // the root's directory record at byte 156.
  char block[kBlock];
  const auto* bytes = reinterpret_cast<const unsigned char*>(block);
  for (uint32_t n = kFirstDescriptor;; ++n) {
    if (n == kFirstDescriptor + kMaxDescriptors || !image->ReadBlocks(n, 1, block) ||
        std::memcmp(block + 1, "CD001", 5) != 0 || bytes[0] == 255) {
      *why = "not an ISO 9660 image (no primary volume descriptor)";
      return nullptr;
    }
    if (bytes[0] == 1) break;
  }
  if (LoadLe16(bytes + 128) != kBlock) {
    *why = "its logical blocks are not 2048 bytes long";
    return nullptr;
  }
  const unsigned char* root = bytes + 156;
  if (root[0] < 34 || (root[25] & kFlagDirectory) == 0) {
    *why = "its root directory record is damaged";
    return nullptr;
  }
  image->root_ = {LoadLe32(root + 2) + root[1], LoadLe32(root + 10)};
  std::shared_ptr<const IsoEntries> entries;
  std::string root_why;
  if (image->ReadDirectory(image->root_, &entries, &root_why) != kDosOk) {
    *why = "its root directory cannot be read: " + root_why;
    return nullptr;
  }
  if (!image->ReadBlocks(image->root_.extent, 1, block) ||
      !BeginsAsRoot(bytes, image->root_.size, image->root_.extent)) {
    *why = "its root directory cannot be read: the records at block " +
           std::to_string(image->root_.extent) + " are not those of a root directory";
    return nullptr;
  }
  return image;
}

bool IsoImage::ReadBlocks(uint64_t first, uint64_t count, char* buffer) const {
  if (first > blocks_ || count > blocks_ - first) return false;
  while (count > 0) {
    uint32_t now = static_cast<uint32_t>(std::min<uint64_t>(count, kReadChunk));
    if (!source_->Read(static_cast<uint32_t>(first), now, buffer)) return false;
    first += now;
    count -= now;
    buffer += static_cast<size_t>(now) * kBlock;
  }
  return true;
}

int16_t IsoImage::ReadDirectory(const IsoDirectory& dir, std::shared_ptr<const IsoEntries>* entries,
                                std::string* why) const {
  constexpr size_t kCacheSize = 16;
  for (size_t i = 0; i < cache_.size(); ++i) {
    if (cache_[i].extent == dir.extent) {
      std::rotate(cache_.begin(), cache_.begin() + static_cast<ptrdiff_t>(i),
                  cache_.begin() + static_cast<ptrdiff_t>(i) + 1);
      *entries = cache_.front().entries;
      return kDosOk;
    }
  }
  std::string where = "the directory at block " + std::to_string(dir.extent);
  if (dir.size > kMaxDirectoryBytes) {
    *why = where + " claims " + std::to_string(dir.size) + " bytes of records";
    return kDosPathNotFound;
  }
  uint64_t count = (dir.size + kBlock - 1) / kBlock;
  std::vector<char> records(count * kBlock);
  if (!ReadBlocks(dir.extent, count, records.data())) {
    *why = where + " lies outside the image";
    return kDosPathNotFound;
  }
  auto parsed = std::make_shared<IsoEntries>();
  if (!ParseIsoDirectory(records.data(), dir.size, parsed.get(), why)) {
    *why = where + ": " + *why;
    return kDosPathNotFound;
  }
  if (cache_.size() == kCacheSize) cache_.pop_back();
  cache_.insert(cache_.begin(), {dir.extent, parsed});
  *entries = std::move(parsed);
  return kDosOk;
}

int16_t IsoImage::Find(const std::vector<std::string>& components, IsoEntry* entry) const {
  IsoEntry here;
  here.directory = true;
  here.extent = root_.extent;
  here.size = root_.size;
  for (size_t i = 0; i < components.size(); ++i) {
    std::shared_ptr<const IsoEntries> entries;
    std::string ignored;
    if (!here.directory || ReadDirectory(here.AsDirectory(), &entries, &ignored) != kDosOk) {
      return kDosPathNotFound;
    }
    const IsoEntry* found = FindIsoName(*entries, components[i]);
    if (found == nullptr) return i + 1 == components.size() ? kDosFileNotFound : kDosPathNotFound;
    here = *found;
  }
  *entry = std::move(here);
  return kDosOk;
}

int16_t IsoImage::ReadFile(const IsoEntry& file, uint64_t offset, char* buffer, size_t size,
                           size_t* count) const {
  *count = 0;
  if (offset >= file.size) return kDosOk;
  size = static_cast<size_t>(std::min<uint64_t>(size, file.size - offset));
  char block[kBlock];
  size_t done = 0;
  while (done < size) {
    uint64_t at = offset + done;
    uint64_t first = file.extent + at / kBlock;
    size_t within = static_cast<size_t>(at % kBlock);
    size_t left = size - done;
    if (within == 0 && left >= kBlock) {
      // Whole blocks go straight into the caller's buffer.
      uint64_t whole = std::min<uint64_t>(left / kBlock, kReadChunk);
      if (!ReadBlocks(first, whole, buffer + done)) return kDosAccessDenied;
      done += static_cast<size_t>(whole) * kBlock;
    } else {
      if (!ReadBlocks(first, 1, block)) return kDosAccessDenied;
      size_t part = std::min(left, kBlock - within);
      std::memcpy(buffer + done, block + within, part);
      done += part;
    }
  }
  *count = done;
  return kDosOk;
}

namespace {

class IsoImageFile : public ReadOnlyFile {
 public:
  IsoImageFile(std::shared_ptr<const IsoImage> image, const IsoEntry& entry)
      : ReadOnlyFile(entry.size), image_(std::move(image)), entry_(entry) {}

 private:
  int16_t ReadAt(uint64_t offset, char* buffer, size_t size, size_t* count) override {
    return image_->ReadFile(entry_, offset, buffer, size, count);
  }

  std::shared_ptr<const IsoImage> image_;
  IsoEntry entry_;
};

}  // namespace

std::unique_ptr<File> IsoImage::OpenFile(std::shared_ptr<const IsoImage> image,
                                         const IsoEntry& file) {
  return std::make_unique<IsoImageFile>(std::move(image), file);
}

}  // namespace vorn
