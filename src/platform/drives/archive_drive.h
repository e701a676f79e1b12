#pragma once

// A drive that is an archive file, served as an image drive is: the
// members' paths are its tree (platform/drives/member_tree.h), every file
// read-only, the same rules for the names a search delivers (8.3 names,
// upper case, sorted by upper-cased name and then by stored name; a long
// name is there but never listed). What the archive holds is read by the
// reader of its format (platform/drives/archive_members.h).
//
// The member list is read once, at the drive's first call; where that
// reading passes through the whole archive (a compressed tar, a solid 7z),
// it keeps what the run reads of the files of every directory
// (KeepFilesRead), so their opens read the archive no more. Sizes are as
// stored; dates too: a DOS date as it stands (the packer's local time), a
// time elsewhere by the local calendar.
//
// An archive that cannot be read at all is noted once and makes every call
// give 3 "Path Not Found", as an unmapped drive does. One damaged part way
// through keeps the members read before the damage, with a note, and counts
// as a directory left out. The members left out of the tree are told in
// one note.
//
// Opening a member for reading: one its reader holds in place is read so;
// any other is unpacked into memory at the open, at most kMaxUnpackedMember
// bytes. A larger one, an encrypted one and one that cannot be unpacked are
// there (listed, with size and date) but their open gives 5 "Access
// Denied", told in a note once per member.

#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "platform/drives/archive_members.h"
#include "platform/drives/tree_drive.h"
#include "platform/paths/drive_map.h"

namespace vorn {

class ArchiveDrive : public TreeDrive {
 public:
  // The drive `letter` of `map`, the archive at `path`, read by `members`.
  ArchiveDrive(char letter, std::string path, DriveMap& map,
               std::unique_ptr<ArchiveMembers> members);

  // Told to its reader, for the one pass that lists the archive.
  void KeepFilesRead(const FilesRead& read) override { members_->KeepFilesRead(read); }

  // 1 when the archive was damaged part way through its member list.
  uint64_t unreadable_directories() const override { return cut_short_ ? 1 : 0; }

 private:
  bool Ready() override;
  const TreeDirectory* Root() override { return &tree_[0]; }
  const TreeDirectory* Subdirectory(const TreeEntry& entry, const DosPath& path,
                                    size_t count) override;
  int16_t OpenEntry(const TreeEntry& entry, const DosPath& path,
                    std::unique_ptr<File>* file) override;
  // Reads the member list into tree_: false and *why when it cannot be.
  bool ReadTree(std::string* why);
  int16_t RefuseOpen(const TreeEntry& entry, const DosPath& path, const std::string& why);

  char letter_;
  std::string path_;
  NoteFunction note_;
  std::unique_ptr<ArchiveMembers> members_;
  bool opened_ = false;
  bool usable_ = false;
  bool cut_short_ = false;

  std::shared_ptr<File> archive_;       // the archive file, while usable
  std::vector<TreeDirectory> tree_;     // the root first
  std::set<const TreeEntry*> refused_;  // members whose open was noted already
};

}  // namespace vorn
