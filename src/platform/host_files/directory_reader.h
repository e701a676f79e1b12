#pragma once

// Reads an open host directory into the entries a DOS search can deliver:
// valid 8.3 names, upper-cased, regular files and directories (a link to one
// is one), sorted by upper-cased name and then by host name. A directory
// carries its identity (device, inode) so a tree reached again through a
// link can be told apart; on a FAT file system hidden and system come from
// its own attributes.
//
// A link is followed only while it stays in its drive (a DriveRootFd given):
// one that leads out is not delivered, and neither is every name but the
// first of those that differ only in case (the one a lookup reaches). What
// was left out, and a read that failed part-way, are told in troubles().
//
// It reads with getdents64 and takes what the entry type tells: a
// directory's inode number from its entry where the file system's entry
// numbers are known to be the inodes', so the common entry needs no stat.

#include <sys/stat.h>
#include <sys/types.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/dos/dos_name.h"
#include "platform/dos/file_system.h"
#include "platform/host_files/contained_open.h"

namespace vorn {

class DirectoryReader {
 public:
  // An entry left out for a reason worth a note, or the read itself failing.
  struct Trouble {
    enum class Kind { kLinkOutside, kCaseTwin, kError };
    Kind kind;
    std::string host_name;  // empty for the directory's own read
    std::string kept;       // kCaseTwin: the name delivered in its place
    int error = 0;          // kError: the host's errno
  };

  // Reads the open directory `dir_fd` into *entries (sorted), each marked
  // as of `listing`. With `root`, links are followed only within it, from
  // `dir` (the directory's host path). A read error part-way ends the
  // listing with what was read, as a DOS find next that fails ends a
  // search; troubles() has it.
  int16_t Read(int dir_fd, uint64_t listing, std::vector<DirEntry>* entries,
               DriveRootFd* root = nullptr, std::string_view dir = {});
  // What the last Read left out and why.
  const std::vector<Trouble>& troubles() const { return troubles_; }
  // Whether the last Read delivered every entry with a valid 8.3 name: none
  // was left out for its kind (a device, a FIFO, a broken link, a link
  // leading out) and the read did not end on an error. Only then does a
  // name missing from the listing mean the directory has no entry of that
  // name in any case.
  bool complete() const { return complete_; }
  // The identity of the directory the last Read read.
  uint64_t device() const { return device_; }
  uint64_t inode() const { return inode_; }

 private:
  // What is known of one file system (device), learnt once.
  struct Device {
    dev_t id = 0;
    // A FAT file system keeps hidden and system, read with an ioctl.
    bool dos_attributes = false;
    // Whether a directory entry's inode number is the one stat reports, so
    // a subdirectory's identity needs no stat.
    bool entry_inodes = false;
  };

  // One entry read from a directory, before sorting.
  struct SortKey {
    PackedName name;
    uint32_t index;
  };

  const Device& DeviceOf(int dir_fd, dev_t id);
  void ReadEntries(int dir_fd, const Device& device);
  // Adds the entry `host_name` of `dir_fd` to found_ unless a DOS search
  // cannot deliver it.
  void AddEntry(int dir_fd, const Device& device, const char* host_name, unsigned char type,
                uint64_t inode);
  // Where a link leads, when that is inside the drive: false (and a
  // trouble where it is worth one) when it leads out or nowhere.
  bool StatLink(int dir_fd, const char* host_name, struct stat* st);
  void AddTrouble(Trouble::Kind kind, std::string_view host_name, int error);

  std::vector<Device> devices_;
  bool complete_ = false;
  uint64_t device_ = 0;
  uint64_t inode_ = 0;
  // Reused from call to call, so the common calls allocate nothing; left
  // unfilled, as getdents writes what is read of it.
  std::unique_ptr<char[]> dirent_buffer_;
  std::vector<DirEntry> found_;
  std::vector<SortKey> keys_;
  std::vector<Trouble> troubles_;
  DriveRootFd* root_ = nullptr;
  std::string_view dir_;
};

}  // namespace vorn
