#pragma once

// The run's side of the read-ahead (platform/readahead/read_ahead.h): what a worker
// fetched of the run's current directory, taken in place of the list file's
// open, the listing and the examining of its files, each once, under the
// rules of platform/readahead/fetched_directory.h: only a fetch that told nothing, and
// no part that the run's own writes since (RunWrites) may have changed.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/dos/file_system.h"
#include "platform/readahead/fetched_directory.h"
#include "platform/readahead/kept_listings.h"
#include "platform/readahead/read_ahead.h"

namespace vorn {

// Which file the run wrote: its device and inode.
struct FileIdentity {
  uint64_t device = 0;
  uint64_t inode = 0;
};

class FetchedTakeOver {
 public:
  // Takes what the workers of `ahead` fetch; it must outlive this use.
  void Use(ReadAhead* ahead) { ahead_ = ahead; }
  bool active() const { return ahead_ != nullptr; }
  ReadAhead* ahead() const { return ahead_; }

  // The list file `list_name` of the directory `dos_dir` (both normalised
  // DOS texts), when the fetch holds it: true with *error (and *file) set.
  bool TakeList(const std::string& dos_dir, const std::string& list_name,
                std::unique_ptr<File>* file, int16_t* error);
  // The listing of `dos_dir`: its entries, and where they were read into
  // *listed (no descriptor: its files are examined from the fetch, or else
  // by their paths); again when asked again, until the run makes a file in
  // that directory.
  bool TakeListing(const std::string& dos_dir, std::vector<DirEntry>* entries,
                   DeliveredListing* listed);
  // Whether the fetched listing of `dos_dir`, complete, lacks `name` (a
  // file the run opens to read, DESCRIPT.ION): then it is not there, and no
  // lookup by case need read the directory to find that out.
  bool KnownAbsent(const std::string& dos_dir, const std::string& name);
  // A listing is asked for: the fetched entries are examined from the fetch
  // only while theirs is the listing delivered last.
  void ListingAsked() {
    if (fetched_) fetched_->examinable = false;
  }
  // Size and date of `entry` from the fetch, when it holds them.
  bool Info(const DirEntry& entry, FileInfo* info) const;

  // What the fetch read of the FILE_ID.DIZ of the archives `entries`, when
  // they are of its listing and that is the one delivered last, each into
  // its place in *dizzes: which were, a byte an entry. Taken once.
  std::vector<char> TakeDizzes(const std::vector<DirEntry>& entries,
                               std::vector<ArchiveDiz>* dizzes);

  // The run opened the file `name` of `dos_dir` itself and found it long:
  // where that is the directory's list, its files are many, and a fetch
  // that shares out their stats is asked for (ReadAhead::FetchReached).
  void AskForWideDirectory(const std::string& dos_dir, std::string_view name);
  // From how many bytes a list counts as long: about as many lines as the
  // stats a fetch shares out in more than one chunk.
  static constexpr uint64_t kLongList = 8 * 1024;

  // Whether the run wrote the file of that identity.
  bool Wrote(uint64_t device, uint64_t inode) const { return writes_.HasFile(device, inode); }

  // The run made a file in the host directory `dir`, `cut` (null for a
  // new one, which that directory alone holds): what was fetched of
  // either is stale.
  void NoteCreated(const std::string& dir, const FileIdentity* cut);
  // The list `host_name` of the host directory `host_dir` that a worker
  // made for the directory the run is in, when it did: true with *fd its
  // descriptor, open, locked and empty, now the run's.
  bool TakeMadeList(const std::string& host_dir, const std::string& host_name, UniqueFd* fd);

  // Whether the run made a file in the directory of that identity.
  bool WroteIn(uint64_t device, uint64_t inode) const {
    return writes_.HasDirectory(device, inode);
  }

 private:
  // The fetch of `dos_dir`, when it can be taken.
  FetchedDirectory* FetchedFor(const std::string& dos_dir);

  ReadAhead* ahead_ = nullptr;
  std::unique_ptr<FetchedDirectory> fetched_;
  RunWrites writes_;
  std::string written_dir_;  // the directory last made a file in
};

}  // namespace vorn
