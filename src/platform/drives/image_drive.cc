/*
 * Serves a disc image's directories and files to the shared tree drive code. Ready opens the image
 * at first use; Root and Subdirectory both go through Index, which turns a directory's records
 * into a sorted TreeDirectory and keeps recent ones. The image and the kept indexes are shared by
 * later calls, so Ready must have returned true before the others run, as they use image_
 * unchecked.
 */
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

// For drive D and the path GAMES, INNER, a count of 1 gives "D:\GAMES\" and a count of 0 gives
// "D:\".
std::string DosPathText(char letter, const DosPath& path, size_t count) {
  std::string text(1, letter);
  text += ":\\";
  for (size_t i = 0; i < count; ++i) text += path.components[i] + "\\";
  return text;
}

}  // namespace

ImageDrive::ImageDrive(char letter, std::string path, DriveMap& map)
    : TreeDrive(kImageDevice | static_cast<unsigned char>(letter)),
      letter_(letter),
      path_(std::move(path)),
      map_(map),
      note_(map.note()) {}

bool ImageDrive::Ready() {
  if (!opened_) {
    // Set before the attempt, so a failed open is neither tried nor noted again.
    opened_ = true;
    std::string why;
    image_ = IsoImage::Open(path_, &why);
    if (!image_) map_.NoteUnusableImage(letter_, why);
  }
  return image_ != nullptr;
}

const TreeDirectory* ImageDrive::Root() { return Index(image_->root(), DosPath{}, 0); }

const TreeDirectory* ImageDrive::Subdirectory(const TreeEntry& entry, const DosPath& path,
                                              size_t count) {
  return Index({static_cast<uint32_t>(entry.id), static_cast<uint32_t>(entry.size)}, path, count);
}

const TreeDirectory* ImageDrive::Index(const IsoDirectory& dir, const DosPath& path, size_t count) {
  for (size_t i = 0; i < indexes_.size(); ++i) {
    // A hit moves to the front, so the last place holds the index unused for longest. Only the
    // owning pointers move, so a TreeDirectory keeps its address.
    if (indexes_[i]->id == dir.extent) {
      std::rotate(indexes_.begin(), indexes_.begin() + static_cast<ptrdiff_t>(i),
                  indexes_.begin() + static_cast<ptrdiff_t>(i) + 1);
      return indexes_.front().get();
    }
  }
  std::shared_ptr<const IsoEntries> records;
  std::string why;
  if (image_->ReadDirectory(dir, &records, &why) != kDosOk) {
    // The insert comes first in the condition, so the directory is counted even when there is no
    // note function. The failure itself is not kept: a later call reads again, but adds no second
    // note.
    if (unreadable_.insert(dir.extent).second && note_) {
      note_("directory " + DosPathText(letter_, path, count) +
            " is left out: its records cannot be read (" + why + ")");
    }
    return nullptr;
  }
  auto indexed = std::make_unique<TreeDirectory>();
  indexed->id = dir.extent;
  indexed->entries.reserve(records->size());
  for (const IsoEntry& record : *records) {
    TreeEntry& entry = indexed->entries.emplace_back();
    entry.name = record.name;
    entry.upper = DosUpper(record.name);
    entry.directory = record.directory;
    entry.hidden = record.hidden;
    entry.size = record.size;
    entry.date = record.DosDateWord();
    entry.id = record.extent;
  }
  indexed->Sort();
  // This frees the index unused for longest, so a returned pointer lasts only until enough other
  // directories have been read.
  if (indexes_.size() == kKeptIndexes) indexes_.pop_back();
  indexes_.insert(indexes_.begin(), std::move(indexed));
  return indexes_.front().get();
}

int16_t ImageDrive::OpenEntry(const TreeEntry& entry, const DosPath& path,
                              std::unique_ptr<File>* file) {
  (void)path;
  IsoEntry record;
  record.extent = static_cast<uint32_t>(entry.id);
  record.size = static_cast<uint32_t>(entry.size);
  *file = IsoImage::OpenFile(image_, record);
  return kDosOk;
}

}  // namespace vorn
