#pragma once

// A drive that is an archive file (ZIP, 7z, RAR, LZH, CAB, tar, plain or
// compressed; platform/media/archive_library.h), served as an image drive is: the
// members' paths are its tree, every file read-only, the same rules for the
// names a search delivers (8.3 names, upper case, sorted by upper-cased
// name and then by stored name; a long name is there but never listed).
//
// The member list is read once, at the drive's first call: a ZIP by its own
// central directory (platform/media/zip_directory.h), any other archive, and a
// ZIP not read so, by one pass of libarchive. A directory that a member's
// path implies exists. Sizes are as stored; dates too: a ZIP's DOS date as
// it stands (the packer's local time), a time elsewhere by the local
// calendar.
//
// An archive that cannot be read at all is noted once and makes every call
// give 3 "Path Not Found", as an unmapped drive does. One damaged part way
// through keeps the members read before the damage, with a note, and counts
// as a directory left out. A member whose path would lead outside the
// drive (a ".." part) or holds a NUL, and one whose path clashes with
// another's (a file where a directory is), is left out; they are told in
// one note. Empty and "." parts of a path are dropped, a leading "/" too.
//
// Opening a member for reading: a stored ZIP member is read in place, as a
// window of the archive; any other is unpacked into memory at the open, at
// most kMaxUnpackedMember bytes. A larger one, an encrypted one and one that
// cannot be unpacked are there (listed, with size and date) but their open
// gives 5 "Access Denied", told in a note once per member. Members of
// other formats than ZIP are reached by a pass through the archive from its
// start, kept open so the next member further on continues it.

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "platform/dos/dos_name.h"
#include "platform/dos/file_system.h"
#include "platform/drives/drive.h"
#include "platform/media/archive_library.h"
#include "platform/media/zip_directory.h"
#include "platform/paths/drive_map.h"

namespace vorn {

// The most of one member that is unpacked at its open.
constexpr size_t kMaxUnpackedMember = 16 * 1024 * 1024;

class ArchiveDrive : public Drive {
 public:
  // Whether the file at `path` is an archive this drive reads, by its
  // first bytes: the mark of a format read here, and no disc image (no ISO
  // 9660 volume descriptor at 32 KiB, no cue sheet).
  static bool Recognises(const std::string& path);

  // The drive `letter` of `map`, the archive at `path`.
  ArchiveDrive(char letter, std::string path, DriveMap& map);

  int16_t Open(const DosPath& path, OpenMode mode, std::unique_ptr<File>* file) override;
  // Read-only: 5.
  int16_t Create(const DosPath& path, std::unique_ptr<File>* made) override;
  int16_t ListDirectory(const DosPath& dir, std::vector<DirEntry>* entries) override;
  int16_t Examine(const DosPath& dir, const DirEntry& entry, FileInfo* info) override;
  int16_t IdentifyDirectory(const DosPath& dir, uint64_t* device, uint64_t* inode) override;
  // The read-ahead leaves it alone (kNone): one archive, read by one pass.

  // 1 when the archive was damaged part way through its member list.
  uint64_t unreadable_directories() const override { return cut_short_ ? 1 : 0; }

 private:
  static constexpr uint64_t kNoMember = UINT64_MAX;

  // A file or directory of the tree; nodes_[0] is the root.
  struct Node {
    std::string name;  // its part of the member's path, as stored
    std::string upper;
    bool directory = false;
    bool encrypted = false;
    uint64_t size = 0;
    uint16_t date = 0;
    // The member: its place in zip_ when read by the ZIP's directory, else
    // its number in the archive's order; kNoMember for an implied directory.
    uint64_t member = kNoMember;
    std::vector<uint32_t> children;  // sorted by upper, then name
  };
  // What a member brings to its node.
  struct Member {
    bool directory = false;
    bool encrypted = false;
    uint64_t size = 0;
    uint16_t date = 0;
    uint64_t member = kNoMember;
  };

  // Whether the archive's tree is read, reading it at the first call.
  bool Ready();
  bool ReadByZipDirectory();
  bool ReadByLibarchive(std::string* why);
  // Puts the member at `path` into the tree.
  void Add(std::string_view path, const Member& member);
  void LeaveOut(std::string_view path, const char* why);
  uint32_t Child(uint32_t parent, const std::string& name, bool directory);
  void SortChildren();

  // The directory the first `count` components of `path` name.
  int16_t Locate(const DosPath& path, size_t count, const Node** dir);
  // The child of `dir` that `component` (upper case) names: the one with
  // exactly those bytes, else the first in byte order that upper-cases to it.
  const Node* Lookup(const Node& dir, const std::string& component) const;

  int16_t OpenMember(const Node& node, const DosPath& path, std::unique_ptr<File>* file);
  // Unpacks at most `limit` bytes of member number `ordinal` by a pass of
  // libarchive.
  bool ReadByPass(uint64_t ordinal, size_t limit, std::string* data, std::string* why);
  int16_t RefuseOpen(const Node& node, const DosPath& path, const std::string& why);

  char letter_;
  std::string path_;
  NoteFunction note_;
  uint64_t device_;  // the identity's device part of every directory here
  bool opened_ = false;
  bool usable_ = false;
  bool cut_short_ = false;

  std::shared_ptr<File> archive_;  // the archive file, while usable
  std::vector<Node> nodes_;
  std::vector<ZipMember> zip_;  // the members, when read by the ZIP's directory
  bool by_zip_ = false;
  // While the tree is read: each directory's children by name.
  std::vector<std::map<std::string, uint32_t>> building_;
  uint64_t left_out_ = 0;
  std::string first_left_out_;

  // The reads of the tree and of ZIP members; the pass has its own, as its
  // reader keeps what it was handed between reads.
  ArchiveReadBuffer read_buffer_;
  // The pass members of other formats are read from.
  ArchiveReadBuffer pass_buffer_;
  std::unique_ptr<ArchiveSource> pass_source_;
  ArchiveHandle pass_;
  uint64_t pass_next_ = 0;  // the number of the member its next header is

  std::set<const Node*> refused_;  // members whose open was noted already
};

}  // namespace vorn
