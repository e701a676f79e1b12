#pragma once

// The directories the host directory drives keep open from call to call:
// - DeliveredListing: the listing ListDirectory delivered last, whose
//   entries are examined and opened through its directory next;
// - LookupListing: a directory read to look a name up by case (a list file
//   on a lower-case disc, or none there), held for the ListDirectory of it
//   that follows, so it is read once;
// - PreopenedDirectory: the directory a CD file was opened through before
//   that directory was listed, opened for the listing to come.
// (What a read-ahead worker fetched of a directory is a FetchedDirectory,
// platform/readahead/fetched_directory.h.)

#include <cstdint>
#include <string>
#include <vector>

#include "platform/dos/file_system.h"
#include "platform/host_files/contained_open.h"
#include "platform/host_files/directory_reader.h"
#include "platform/host_files/unique_fd.h"

namespace vorn {

struct DeliveredListing {
  UniqueFd fd;  // none when its entries came from what the read-ahead fetched
  std::string dir;
  uint64_t id = 0;  // the listing's number, 0 when none is current
  uint64_t device = 0;
  uint64_t inode = 0;

  void Close() {
    fd.reset();
    id = 0;
  }
};

// The directory of a CD file opened for reading outside the directory listed
// last, opened to be read: the file was opened through it, and the listing
// of that directory, which as a rule comes next (a list file is opened
// before its directory is listed), reads it without walking its path again.
// Kept until the next listing of any directory.
struct PreopenedDirectory {
  UniqueFd fd;
  std::string dir;

  bool Holds(const std::string& host_dir) const { return fd && dir == host_dir; }
  void Close() {
    fd.reset();
    dir.clear();
  }
};

class LookupListing {
 public:
  // Reads the host directory `dir` within `root` as ListDirectory reads it
  // (it is that listing); holds nothing when it cannot be read.
  void Read(DriveRootFd& root, const std::string& dir, DirectoryReader& reader);
  void Drop() { *this = LookupListing{}; }

  bool held() const { return static_cast<bool>(fd_); }
  // Whether the listing of `dir` is held.
  bool Holds(const std::string& dir) const { return fd_ && dir_ == dir; }
  // Whether a name missing from it is missing in any case.
  bool complete() const { return complete_; }
  int fd() const { return fd_.get(); }
  const std::string& dir() const { return dir_; }

  // The host name of the upper-case 8.3 `name`: the first of the run of
  // entries of that name, the exact bytes when they exist. 2 when none.
  int16_t Find(const std::string& name, std::string* host_name) const;
  // Delivers the listing: its entries into *entries, its directory into
  // *listed, what reading it met into *troubles; nothing is held after.
  void Deliver(std::vector<DirEntry>* entries, DeliveredListing* listed,
               std::vector<DirectoryReader::Trouble>* troubles);

 private:
  UniqueFd fd_;
  std::string dir_;
  std::vector<DirEntry> entries_;
  uint64_t id_ = 0;
  uint64_t device_ = 0;
  uint64_t inode_ = 0;
  bool complete_ = false;
  // Told when the listing is delivered, as a listing's own are.
  std::vector<DirectoryReader::Trouble> troubles_;
};

}  // namespace vorn
