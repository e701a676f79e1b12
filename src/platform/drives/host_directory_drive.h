#pragma once

// A drive that is a host directory: each DOS path looked up without regard
// to case (platform/paths/path_resolver.h), directories read by
// platform/host_files/directory_reader.h, files opened as platform/host_files/host_file.h, host
// errors given back as DOS error numbers (platform/host_files/host_error.h).
//
// What is read from it (kRead opens, listings, Examine) is reached without
// following a link outside the drive's host directory
// (platform/host_files/contained_open.h): such a link is absent, with a note. A failure
// there other than "absent" is told in a note with the host's reason; both
// are counted (platform/drives/disc_trouble_notes.h).
//
// A run makes millions of calls, so the common ones are kept to the system
// calls they need: beyond what the resolver saves, the last directory listed
// stays open so its entries are examined and opened through it, and a
// directory read to look a name up by case is held for the listing of it
// that follows (platform/readahead/kept_listings.h). In a directory we create many
// files in, once watched, a writable open is answered from its names without
// trying the exact bytes first. With a read-ahead, what its workers fetched
// (Fetch, in host_directory_fetch.cc) is taken in place of the list file's
// open and the listing (platform/readahead/fetched_take_over.h).
//
// The host directory drives of one file system share these (HostDriveShared):
// the host's names are one tree to them, and two letters may map one
// directory.

#include <sys/types.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/drives/disc_trouble_notes.h"
#include "platform/drives/drive.h"
#include "platform/host_files/contained_open.h"
#include "platform/host_files/directory_reader.h"
#include "platform/host_files/unique_fd.h"
#include "platform/host_process/chunked_work.h"
#include "platform/paths/drive_map.h"
#include "platform/paths/path_resolver.h"
#include "platform/readahead/fetched_take_over.h"
#include "platform/readahead/kept_listings.h"

namespace vorn {

struct HostDriveShared {
  HostDriveShared(DriveMap& drives, NoteFunction note)
      : resolver(drives), trouble(std::move(note)) {}

  // A listing is asked for, on any drive: the one delivered before is over.
  void ListingAsked() {
    delivered.Close();
    take_over.ListingAsked();
  }

  PathResolver resolver;
  DirectoryReader reader;
  DiscTroubleNotes trouble;
  DeliveredListing delivered;
  LookupListing lookup;
  PreopenedDirectory preopened;
  FetchedTakeOver take_over;
  // Where a worker's fetches share out the stats of a wide directory, and
  // the run's ReadListedFiles its files; null without a read-ahead.
  WorkSharing* work_sharing = nullptr;
  // The size and date of each file ReadListedFiles opened in the host
  // directory `opened_ahead_dir`, by its host name: what Examine gives for
  // it while a listing of that directory is the one delivered last (read
  // again after a file was made elsewhere), as a stat of it would.
  std::string opened_ahead_dir;
  std::unordered_map<std::string, FetchedFile> opened_ahead;
  // A worker's: with --describe, a directory without its list file has the
  // FILE_ID.DIZ of its archives read too (FetchedDirectory::dizzes).
  bool describe_ahead = false;
  // The host's errno behind the last Open or Create that failed, where its
  // words say more than the DOS number; else 0.
  int host_error = 0;

  // Reused from call to call, so the common calls allocate nothing.
  std::string dir;
  std::string host_path;
};

class HostDirectoryDrive : public Drive {
 public:
  // `letter`: 0 for the host's root; `root`: the real host path of the
  // drive's root.
  HostDirectoryDrive(char letter, std::string root, HostDriveShared& shared);

  int16_t Open(const DosPath& path, OpenMode mode, std::unique_ptr<File>* file) override;
  int16_t Create(const DosPath& path, std::unique_ptr<File>* made) override;
  int16_t CreateNew(const DosPath& path, std::unique_ptr<File>* made) override;
  // Only in a directory resolved already whose names follow its watch.
  bool PlanListAhead(const DosPath& path, std::string* host_dir, std::string* host_name) override;
  // Unlinks the file found as Open finds it, by case.
  int16_t Remove(const DosPath& path) override;
  int16_t ListDirectory(const DosPath& dir, std::vector<DirEntry>* entries) override;
  int16_t Examine(const DosPath& dir, const DirEntry& entry, FileInfo* info) override;
  int16_t IdentifyDirectory(const DosPath& dir, uint64_t* device, uint64_t* inode) override;
  // Makes a file without a name in the directory, gone at its close: what
  // the directory takes shows, and nothing is left in it.
  int16_t ProbeCreate(const DosPath& path) override;
  size_t CaseTwinDepth(const DosPath& dir, std::vector<std::string>* host_names) override;

  // kFetch, unless the drive holds a mount that must be sent one request at
  // a time (platform/host_process/serial_mounts.h), learnt when first asked.
  ReadAheadUse read_ahead_use() override;
  bool Fetch(const DosPath& dir, const DosPath& list, FetchedDirectory* out) override;
  // The files of the listing delivered last whose host names are their DOS
  // names, shared out through work_sharing; none without it, or where names
  // are looked up by case first.
  std::vector<char> ReadListedFiles(const std::vector<DirEntry>& entries,
                                    const FileSystem::ReadListed& read) override;
  // How many of them a thread takes up at a time: each costs an open and a
  // few reads.
  static constexpr size_t kFilesReadAtOnce = 16;

 private:
  DriveRootFd& Root();
  // Opens the file that `path` names, looking its last component up by case
  // where the exact bytes do not find it: *fd stays closed with errno set
  // when the file cannot be opened; an error for its directory.
  int16_t LookUpAndOpen(const DosPath& path, OpenMode mode, UniqueFd* fd);
  // A file of the BBS's: a link is followed only within the drive (else
  // EACCES).
  UniqueFd OpenBbsFile(const std::string& dir, std::string_view host_name, int flags);
  // `host_name` in the host directory `dir`, as an open of `mode` reaches
  // it: what is read from the CD within the drive.
  UniqueFd OpenFor(OpenMode mode, const std::string& dir, std::string_view host_name, int flags);
  // `name` in `dir`: through the open listed or held directory when it is
  // that one.
  UniqueFd OpenIn(const std::string& dir, std::string_view name, int flags, mode_t mode = 0);
  // The File of the opened `fd`: the lock a writer holds, only regular
  // files read. `as_looked_up`: a file read is stat-ed as its open's lookup
  // brought it (platform/host_files/stat_as_looked_up.h), where a size out of date
  // costs only the fetch (a worker reads a list to past its size).
  int16_t Opened(const DosPath& path, OpenMode mode, UniqueFd fd, std::unique_ptr<File>* file,
                 bool as_looked_up = false);
  // The host name that Create of `path` makes or cuts, from its
  // directory's names (left in shared_.dir): *existed when a file of that
  // name is there, in whatever case.
  int16_t FindForCreate(const DosPath& path, std::string* host_name, bool* existed);
  // Create, or with `only_new` CreateNew.
  int16_t MakeFile(const DosPath& path, bool only_new, std::unique_ptr<File>* made);
  struct MadeFile {
    UniqueFd fd;
    bool new_file = false;  // made now, else cut
    uint64_t size = 0;      // what it holds
    FileIdentity identity;  // of one cut
  };
  // Opens `host_name` in `dir` for Create, locked: made (new_file) unless
  // it `existed`, else cut to nothing where it is a regular file. With
  // `only_new`, one made meanwhile by another is left as it is: 80.
  int16_t MakeOrCut(const std::string& dir, const std::string& host_name, bool existed,
                    bool only_new, MadeFile* made);
  // The host name in `dir` of `name`, a last component (upper case), by
  // case: for a file of the CD, from the held listing of `dir`, read for it
  // when there is none; for one of the BBS's, from the resolver's names.
  int16_t FindByCase(const std::string& dir, const std::string& name, bool bbs_file,
                     std::string* host_name);
  // The stat of an entry that ListDirectory delivered for `dir`: through
  // the open listed directory when `listed`, else by its path.
  int16_t StatEntry(const DosPath& dir, const DirEntry& entry, bool listed, struct stat* st);
  // The entry's stat failed with the host's `failure`: noted and counted,
  // and its DOS error.
  int16_t StatFailure(const DosPath& dir, const DirEntry& entry, int failure);
  // The DOS error of a failed host call of Open or Create, kept in
  // host_error.
  int16_t HostFailure(int error);
  // `error` of a lookup by case; when the directory's names could not be
  // read, what the host said is kept in host_error.
  int16_t NamesFailure(int16_t error);
  // Fetch's parts, into *out: the list file `list` of `dir` (listed into
  // out->entries when `have_listing`), then the stats of the files of the
  // listing that the list may name.
  void FetchList(const DosPath& dir, const DosPath& list, bool have_listing, FetchedDirectory* out);
  // The stats of the files but `archives` (indices in out->entries, in
  // order), which FetchDizzes examines as it opens them.
  void FetchStats(const DosPath& dir, const std::vector<size_t>& archives, FetchedDirectory* out);
  // The archives among `entries` whose FILE_ID.DIZ the run would read for
  // a list it makes: none where a DESCRIPT.ION is there.
  static std::vector<size_t> ArchivesToDescribe(const std::vector<DirEntry>& entries);
  // Reads the FILE_ID.DIZ of the listed `archives` into out->dizzes, sharing
  // them out as the stats.
  void FetchDizzes(const std::vector<size_t>& archives, FetchedDirectory* out);

  char letter_;
  std::string root_path_;
  std::unique_ptr<DriveRootFd> root_;  // opened at its first use
  HostDriveShared& shared_;
  enum class Serial : uint8_t { kUnknown, kNo, kYes };
  Serial serial_ = Serial::kUnknown;
  // The identity of the file Open opened last, for Fetch.
  uint64_t opened_device_ = 0;
  uint64_t opened_inode_ = 0;
};

// `dir` and `name` joined into *path by one "/".
void JoinHostPath(std::string* path, const std::string& dir, std::string_view name);
// *file: the host file `fd`, read-only or `writable` (HostFile's arguments);
// 8 when there is no memory for it.
int16_t MakeHostFile(UniqueFd fd, bool writable, std::optional<uint64_t> size,
                     std::unique_ptr<File>* file, bool append = false);

// Size and date as a DOS search reports them.
FileInfo InfoOfStat(const struct stat& st);
// A file examined ahead of the run: its size, date and identity.
FetchedFile FetchedOfStat(const struct stat& st);

}  // namespace vorn
