#include "platform/drives/image_drive.h"

#include <algorithm>

#include "platform/dos/dos_error.h"

namespace vorn {
namespace {

// Directories indexed at once: a walk's ancestors and the directory at hand.
constexpr size_t kKeptIndexes = 16;
// No host device number comes near it, so an image's directories are never
// taken for a host directory reached through a link.
constexpr uint64_t kImageDevice = uint64_t{1} << 63;

std::string DosPathText(char letter, const DosPath& path, size_t count) {
  std::string text(1, letter);
  text += ":\\";
  for (size_t i = 0; i < count; ++i) text += path.components[i] + "\\";
  return text;
}

}  // namespace

ImageDrive::ImageDrive(char letter, std::string path, DriveMap& map)
    : letter_(letter),
      path_(std::move(path)),
      map_(map),
      note_(map.note()),
      device_(kImageDevice | static_cast<unsigned char>(letter)) {}

bool ImageDrive::Ready() {
  if (!opened_) {
    opened_ = true;
    std::string why;
    image_ = IsoImage::Open(path_, &why);
    if (!image_) map_.NoteUnusableImage(letter_, why);
  }
  return image_ != nullptr;
}

const ImageDrive::Indexed* ImageDrive::Index(const IsoDirectory& dir, const DosPath& path,
                                             size_t count) {
  for (size_t i = 0; i < indexes_.size(); ++i) {
    if (indexes_[i]->extent == dir.extent) {
      std::rotate(indexes_.begin(), indexes_.begin() + static_cast<ptrdiff_t>(i),
                  indexes_.begin() + static_cast<ptrdiff_t>(i) + 1);
      return indexes_.front().get();
    }
  }
  std::shared_ptr<const IsoEntries> entries;
  std::string why;
  if (image_->ReadDirectory(dir, &entries, &why) != kDosOk) {
    if (unreadable_.insert(dir.extent).second && note_) {
      note_("directory " + DosPathText(letter_, path, count) +
            " is left out: its records cannot be read (" + why + ")");
    }
    return nullptr;
  }
  auto indexed = std::make_unique<Indexed>();
  indexed->extent = dir.extent;
  indexed->entries = std::move(entries);
  const IsoEntries& records = *indexed->entries;
  indexed->upper.reserve(records.size());
  for (const IsoEntry& record : records) indexed->upper.push_back(DosUpper(record.name));
  indexed->order.resize(records.size());
  for (uint32_t i = 0; i < indexed->order.size(); ++i) indexed->order[i] = i;
  const Indexed& index = *indexed;
  std::sort(indexed->order.begin(), indexed->order.end(), [&index](uint32_t a, uint32_t b) {
    if (index.upper[a] != index.upper[b]) return index.upper[a] < index.upper[b];
    return (*index.entries)[a].name < (*index.entries)[b].name;
  });
  if (indexes_.size() == kKeptIndexes) indexes_.pop_back();
  indexes_.insert(indexes_.begin(), std::move(indexed));
  return indexes_.front().get();
}

const IsoEntry* ImageDrive::Lookup(const Indexed& dir, const std::string& component) {
  auto first =
      std::lower_bound(dir.order.begin(), dir.order.end(), component,
                       [&dir](uint32_t i, const std::string& key) { return dir.upper[i] < key; });
  const IsoEntry* found = nullptr;
  for (auto it = first; it != dir.order.end() && dir.upper[*it] == component; ++it) {
    const IsoEntry& record = (*dir.entries)[*it];
    if (record.name == component) return &record;
    if (found == nullptr) found = &record;
  }
  return found;
}

int16_t ImageDrive::Locate(const DosPath& path, size_t count, const Indexed** dir) {
  if (!Ready()) return kDosPathNotFound;
  const Indexed* here = Index(image_->root(), path, 0);
  for (size_t i = 0; i < count && here != nullptr; ++i) {
    const IsoEntry* record = Lookup(*here, path.components[i]);
    if (record == nullptr || !record->directory) return kDosPathNotFound;
    here = Index(record->AsDirectory(), path, i + 1);
  }
  if (here == nullptr) return kDosPathNotFound;
  *dir = here;
  return kDosOk;
}

int16_t ImageDrive::Open(const DosPath& path, OpenMode mode, std::unique_ptr<File>* file) {
  file->reset();
  const Indexed* dir = nullptr;
  if (path.components.empty()) {
    return Locate(path, 0, &dir) == kDosOk ? kDosAccessDenied : kDosPathNotFound;
  }
  int16_t error = Locate(path, path.components.size() - 1, &dir);
  if (error != kDosOk) return error;
  const IsoEntry* record = Lookup(*dir, path.components.back());
  if (record == nullptr) return kDosFileNotFound;
  // Read-only media; a directory is no file.
  if (mode != OpenMode::kRead || record->directory) return kDosAccessDenied;
  *file = IsoImage::OpenFile(image_, *record);
  return kDosOk;
}

int16_t ImageDrive::Create(const DosPath& path, std::unique_ptr<File>* made) {
  (void)path;
  made->reset();
  return Ready() ? int16_t{kDosAccessDenied} : int16_t{kDosPathNotFound};
}

int16_t ImageDrive::ListDirectory(const DosPath& path, std::vector<DirEntry>* entries) {
  entries->clear();
  const Indexed* dir = nullptr;
  int16_t error = Locate(path, path.components.size(), &dir);
  if (error != kDosOk) return error;
  const uint64_t listing = NewListingId();
  entries->reserve(dir->order.size());
  for (uint32_t i : dir->order) {
    const IsoEntry& record = (*dir->entries)[i];
    if (!IsValidShortName(record.name)) continue;
    DirEntry& entry = entries->emplace_back();
    entry.name = dir->upper[i];
    entry.host_name = record.name;
    entry.attributes = static_cast<uint8_t>((record.directory ? kAttrDirectory : 0) |
                                            (record.hidden ? kAttrHidden : 0));
    if (record.directory) {
      entry.device = device_;
      entry.inode = record.extent;
    }
    entry.listing = listing;
  }
  return kDosOk;
}

int16_t ImageDrive::Examine(const DosPath& path, const DirEntry& entry, FileInfo* info) {
  const Indexed* dir = nullptr;
  int16_t error = Locate(path, path.components.size(), &dir);
  if (error != kDosOk) return error;
  auto first =
      std::lower_bound(dir->order.begin(), dir->order.end(), entry.name,
                       [dir](uint32_t i, const std::string& key) { return dir->upper[i] < key; });
  for (auto it = first; it != dir->order.end() && dir->upper[*it] == entry.name; ++it) {
    const IsoEntry& record = (*dir->entries)[*it];
    if (record.name != entry.host_name) continue;
    info->size = record.directory ? 0 : record.size;
    info->date = record.DosDateWord();
    return kDosOk;
  }
  return kDosFileNotFound;
}

int16_t ImageDrive::IdentifyDirectory(const DosPath& path, uint64_t* device, uint64_t* inode) {
  const Indexed* dir = nullptr;
  int16_t error = Locate(path, path.components.size(), &dir);
  if (error != kDosOk) return error;
  *device = device_;
  *inode = dir->extent;
  return kDosOk;
}

}  // namespace vorn
