/*
 * Reads one host directory and keeps its sorted entries with the open descriptor, so that names
 * can be looked up in them and the same listing then moved out to the caller under the id it was
 * read with.
 */
#include "platform/readahead/kept_listings.h"

#include <fcntl.h>

#include <algorithm>

#include "platform/dos/dos_error.h"
#include "platform/dos/listing_id.h"

namespace vorn {

void LookupListing::Read(DriveRootFd& root, const std::string& dir, DirectoryReader& reader) {
  Drop();
  UniqueFd fd = root.Open(dir, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (!fd) return;
  const uint64_t id = NewListingId();
  if (reader.Read(fd.get(), id, &entries_, &root, dir) != kDosOk) {
    entries_.clear();
    return;
  }
  // Set only after a successful read, since held() and Holds() go by the descriptor.
  fd_ = std::move(fd);
  dir_ = dir;
  id_ = id;
  device_ = reader.device();
  inode_ = reader.inode();
  complete_ = reader.complete();
  troubles_ = reader.troubles();
}

int16_t LookupListing::Find(const std::string& name, std::string* host_name) const {
  // Sorted by upper-case name and then by host name.
  auto it = std::lower_bound(entries_.begin(), entries_.end(), name,
                             [](const DirEntry& e, const std::string& n) { return e.name < n; });
  // The search may stop at a later name: B.BBS among A.BBS and C.BBS lands on C.BBS.
  if (it == entries_.end() || it->name != name) return kDosFileNotFound;
  *host_name = it->host_name;
  return kDosOk;
}

void LookupListing::Deliver(std::vector<DirEntry>* entries, DeliveredListing* listed,
                            std::vector<DirectoryReader::Trouble>* troubles) {
  *entries = std::move(entries_);
  *troubles = std::move(troubles_);
  listed->fd = std::move(fd_);
  listed->dir = std::move(dir_);
  listed->id = id_;
  listed->device = device_;
  listed->inode = inode_;
  // The moves leave id_, device_, inode_ and complete_ set; this resets them.
  Drop();
}

}  // namespace vorn
