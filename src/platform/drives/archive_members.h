#pragma once

// What an archive drive (platform/drives/archive_drive.h) asks of the
// reader of one archive format: the member list, and a member's bytes. A
// new format is one reader of this kind, and one row of the file kinds
// (platform/drives/file_kinds.h).

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/dos/file_system.h"
#include "platform/drives/drive.h"
#include "platform/drives/member_tree.h"

namespace vorn {

// The most of one member that is unpacked at its open.
constexpr size_t kMaxUnpackedMember = 16 * 1024 * 1024;

class ArchiveMembers {
 public:
  enum class Listed {
    kWhole,       // every member is in the tree
    kCutShort,    // damaged part way: the members before the damage are
    kUnreadable,  // none: the archive cannot be read at all
  };
  // How a member's open goes where it can be read in place.
  enum class InPlace { kNo, kOpened, kRefused };

  virtual ~ArchiveMembers() = default;

  // What the run reads of the files of every directory
  // (Drive::KeepFilesRead), told before List: a reader that must pass
  // through the archive from its start to reach a member keeps it as it
  // lists, so their opens read the archive no more.
  virtual void KeepFilesRead(const FilesRead& read) { (void)read; }

  // Puts the members of `archive` into *tree, each with the id it is opened
  // by. Besides kWhole, *why says what is wrong; for kCutShort, *before is
  // how many members came before the damage.
  virtual Listed List(File& archive, MemberTree* tree, std::string* why, uint64_t* before) = 0;
  // Member `id` as a window of `archive`, where it is stored so; kNo when
  // it is to be unpacked, kRefused with *why when it cannot be read.
  virtual InPlace OpenInPlace(const std::shared_ptr<File>& archive, uint64_t id, uint64_t size,
                              std::unique_ptr<File>* file, std::string* why) {
    (void)archive;
    (void)id;
    (void)size;
    (void)file;
    (void)why;
    return InPlace::kNo;
  }
  // At most `limit` bytes of member `id` unpacked into *data; false with
  // *why when it cannot be.
  virtual bool Unpack(File& archive, uint64_t id, size_t limit, std::string* data,
                      std::string* why) = 0;
};

}  // namespace vorn
