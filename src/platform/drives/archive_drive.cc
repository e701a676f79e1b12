#include "platform/drives/archive_drive.h"

#include <errno.h>

#include <cstring>
#include <optional>

#include "platform/dos/dos_error.h"
#include "platform/dos/read_only_file.h"
#include "platform/host_files/entry_calls.h"
#include "platform/host_files/host_error.h"
#include "platform/host_files/host_file.h"

namespace vorn {
namespace {

// No host device number comes near it, and it is not an image's, so an
// archive's directories are never taken for another drive's.
constexpr uint64_t kArchiveDevice = uint64_t{3} << 62;

// A member unpacked at its open.
class UnpackedFile : public ReadOnlyFile {
 public:
  explicit UnpackedFile(std::string data) : ReadOnlyFile(data.size()), data_(std::move(data)) {}

 private:
  int16_t ReadAt(uint64_t offset, char* buffer, size_t size, size_t* count) override {
    std::memcpy(buffer, data_.data() + offset, size);
    *count = size;
    return kDosOk;
  }

  std::string data_;
};

}  // namespace

ArchiveDrive::ArchiveDrive(char letter, std::string path, DriveMap& map,
                           std::unique_ptr<ArchiveMembers> members)
    : TreeDrive(kArchiveDevice | static_cast<unsigned char>(letter)),
      letter_(letter),
      path_(std::move(path)),
      note_(map.note()),
      members_(std::move(members)) {}

bool ArchiveDrive::Ready() {
  if (opened_) return usable_;
  opened_ = true;
  std::string why = "it cannot be opened";
  UniqueFd fd = OpenToRead(path_);
  if (!fd) {
    why = HostReason(errno);
  } else {
    archive_ = std::make_shared<HostFile>(std::move(fd), false, std::nullopt);
    usable_ = ReadTree(&why);
  }
  if (!usable_) {
    archive_.reset();
    if (note_) {
      note_(std::string("drive ") + letter_ + ": is mapped to the archive " + path_ +
            ", which cannot be read: " + why);
    }
  }
  return usable_;
}

bool ArchiveDrive::ReadTree(std::string* why) {
  MemberTree tree;
  uint64_t before = 0;
  const ArchiveMembers::Listed listed = members_->List(*archive_, &tree, why, &before);
  if (listed == ArchiveMembers::Listed::kUnreadable) return false;
  if (listed == ArchiveMembers::Listed::kCutShort) {
    cut_short_ = true;
    if (note_) {
      note_(std::string("drive ") + letter_ + ": the archive " + path_ +
            " is damaged after its first " + std::to_string(before) +
            " members; the rest is left out (" + *why + ")");
    }
  }
  const uint64_t left_out = tree.left_out();
  if (left_out > 0 && note_) {
    note_(std::string("drive ") + letter_ + ": " + std::to_string(left_out) +
          (left_out == 1 ? " member" : " members") + " of the archive " + path_ +
          " left out, the first: " + tree.first_left_out());
  }
  tree_ = tree.Finish();
  return true;
}

const TreeDirectory* ArchiveDrive::Subdirectory(const TreeEntry& entry, const DosPath& path,
                                                size_t count) {
  (void)path;
  (void)count;
  return &tree_[entry.id - 1];
}

int16_t ArchiveDrive::OpenEntry(const TreeEntry& entry, const DosPath& path,
                                std::unique_ptr<File>* file) {
  if (entry.encrypted) return RefuseOpen(entry, path, "it is encrypted");
  std::string why;
  switch (members_->OpenInPlace(archive_, entry.id, entry.size, file, &why)) {
    case ArchiveMembers::InPlace::kOpened:
      return kDosOk;
    case ArchiveMembers::InPlace::kRefused:
      return RefuseOpen(entry, path, why);
    case ArchiveMembers::InPlace::kNo:
      break;
  }
  const std::string too_large = "it is larger than " +
                                std::to_string(kMaxUnpackedMember / (1024 * 1024)) +
                                " MiB, the most unpacked from an archive";
  if (entry.size > kMaxUnpackedMember) return RefuseOpen(entry, path, too_large);
  std::string data;
  if (!members_->Unpack(*archive_, entry.id, kMaxUnpackedMember + 1, &data, &why)) {
    return RefuseOpen(entry, path, why);
  }
  if (data.size() > kMaxUnpackedMember) return RefuseOpen(entry, path, too_large);
  *file = std::make_unique<UnpackedFile>(std::move(data));
  return kDosOk;
}

int16_t ArchiveDrive::RefuseOpen(const TreeEntry& entry, const DosPath& path,
                                 const std::string& why) {
  if (refused_.insert(&entry).second && note_) {
    note_(FormatDosPath(path) + " cannot be read from the archive " + path_ + ": " + why);
  }
  return kDosAccessDenied;
}

}  // namespace vorn
