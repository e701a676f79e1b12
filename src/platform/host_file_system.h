#pragma once

// The host's files seen as DOS drives (platform/drive_map.h), each DOS path
// looked up without regard to case (platform/path_resolver.h), directories
// read by platform/directory_reader.h, files opened as platform/host_file.h.
// Host errors come back as DOS error numbers (platform/host_error.h).
//
// A drive that is a disc image (DriveKind::kImage) is served by its own
// reader (platform/image_drive.h), opened at the drive's first use; every
// call hands a path on such a drive to it once the path is normalised.
//
// What is read from a drive (kRead opens, listings, Examine) is reached
// without following a link outside the drive's host directory
// (platform/contained_open.h): such a link is absent, with a note. A
// failure there other than "absent" is told in a note with the host's
// reason; both are counted in problems().
//
// A run makes millions of calls, so the common ones are kept to the system
// calls they need: beyond what the resolver saves, the last directory listed
// stays open so its entries are examined and opened through it, and a file
// just created stays open for the open that follows. A directory read to look
// a name up by case (a list file on a lower-case disc, or none there) is kept
// for the ListDirectory of it that follows, so it is read once. In a directory
// we create many files in, once watched (platform/path_resolver.h), a writable
// open is answered from its names without trying the exact bytes first.
//
// With a read-ahead (UseReadAhead), what its workers fetched of the run's
// current directory (each with a HostFileSystem of its own, through Fetch)
// is taken in place of the list file's open, the listing and the examining
// of its files, as platform/fetched_directory.h tells when.

#include <sys/types.h>

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "platform/contained_open.h"
#include "platform/directory_reader.h"
#include "platform/dos_name.h"
#include "platform/drive_map.h"
#include "platform/fetched_directory.h"
#include "platform/file_system.h"
#include "platform/image_drive.h"
#include "platform/path_resolver.h"
#include "platform/read_ahead.h"
#include "platform/unique_fd.h"

namespace vorn {

class HostFileSystem : public FileSystem {
 public:
  // Receives a one-line note for the user, such as the first touch of an
  // unmapped drive.
  using Note = NoteFunction;

  // `drives`: the host directory of each mapped drive letter (upper case);
  // `cwd`: the host's current working directory.
  HostFileSystem(const std::map<char, std::string>& drives, const std::string& cwd, Note note);
  // Its parts refer to each other: it stays where it was made.
  HostFileSystem(const HostFileSystem&) = delete;
  HostFileSystem& operator=(const HostFileSystem&) = delete;

  // The current drive's letter: the mapped drive whose directory holds the
  // working directory (the deepest one); 0 when none does and "\" is the
  // host's root.
  char current_drive() const { return drives_.current().drive; }

  int16_t Open(std::string_view dos_name, OpenMode mode, std::unique_ptr<File>* file) override;
  // The file stays open, locked and empty, until the next Open, Create or
  // ListDirectory: the read/write Open of the same name that follows a
  // Create takes it over instead of opening it again.
  int16_t Create(std::string_view dos_name) override;
  int16_t ListDirectory(std::string_view dos_dir, std::vector<DirEntry>* entries) override;
  int16_t Examine(std::string_view dos_dir, const DirEntry& entry, FileInfo* info) override;
  int16_t IdentifyDirectory(std::string_view dos_dir, uint64_t* device, uint64_t* inode) override;
  int16_t ProbeCreate(std::string_view dos_name) override;
  void WorkingDirectory(std::string* host, std::string* dos) const override;
  bool CaseTwinOnPath(std::string_view dos_dir, std::string* component,
                      std::vector<std::string>* host_names) override;
  // The list directory is watched while many directories are ahead.
  void SetDirectoriesAhead(size_t count) override { resolver_.SetDirectoriesAhead(count); }

  // Takes what the workers of `ahead` fetch of each directory the run
  // comes to; it must outlive this file system's use.
  void UseReadAhead(ReadAhead* ahead) { ahead_ = ahead; }
  // A worker's part: reads the directory `dos_dir` as the run will, with
  // its list file `list_name`, into *out. Only directories of a drive that
  // is a host directory are read, and not one that holds a mount that must
  // be sent one request at a time (platform/serial_mounts.h).
  void Fetch(std::string_view dos_dir, std::string_view list_name, FetchedDirectory* out);

  // Directories of image drives left out because their records could not
  // be read (each told in a note).
  uint64_t unreadable_image_directories() const;
  // What the disc gave trouble with, the image directories that could not
  // be read among its disc errors.
  const DiscProblems& problems() const override;

 private:
  // The file that Create made last, still open and locked: its directory
  // and the DOS component it was created as.
  struct Created {
    UniqueFd fd;
    uint64_t size = 0;
    std::string dir;
    std::string component;
  };

  // A listing read for a lookup by case, with its directory still open.
  struct Held {
    UniqueFd fd;
    std::string dir;
    std::vector<DirEntry> entries;
    uint64_t id = 0;
    uint64_t device = 0;
    uint64_t inode = 0;
    bool complete = false;
    // Told when the listing is delivered, as a listing's own are.
    std::vector<DirectoryReader::Trouble> troubles;
  };

  // The host name in `dir` of `name`, a last component (upper case), by
  // case: for a file to read, from the held listing of `dir`, read for it
  // when there is none.
  int16_t FindByCase(char drive, const std::string& dir, const std::string& name, bool writable,
                     std::string* host_name);
  void ReadHeld(char drive, const std::string& dir);

  // `name` in `dir`: through the open listed directory when it is that one.
  UniqueFd OpenIn(const std::string& dir, std::string_view name, int flags, mode_t mode = 0);
  // Opens the host file `name` in `dir_` (the file system's lookup already
  // done) and takes the lock a writer holds.
  int16_t OpenFound(bool writable, const std::string& name, std::unique_ptr<File>* file);
  // Hands the file that Create left open to the Open that asks for it.
  int16_t TakeCreated(std::unique_ptr<File>* file);
  void CloseListedDirectory();
  // The stat of an entry that ListDirectory delivered for `dos_dir`:
  // through the open listed directory when `listed`, else by its path
  // (path_ normalised already).
  int16_t StatEntry(std::string_view dos_dir, const DirEntry& entry, bool listed, struct stat* st);
  // Size and date as a DOS search reports them.
  static FileInfo InfoOf(const struct stat& st);

  // What the read-ahead fetched of `dos_dir` (normalised), when it can be
  // taken.
  FetchedDirectory* FetchedFor(const std::string& dos_dir);
  // The list file `list_name` (normalised) from what was fetched of its
  // directory, when that holds it: true with *error (and *file) set.
  bool TakeFetchedList(const std::string& dos_dir, const std::string& list_name,
                       std::unique_ptr<File>* file, int16_t* error);
  bool TakeFetchedListing(const std::string& dos_dir, std::vector<DirEntry>* entries);
  bool FetchedInfo(const DirEntry& entry, FileInfo* info) const;
  // The run made the file `fd` in `dir`: what was fetched of either is
  // stale.
  void NoteCreated(int fd, const std::string& dir);
  // The reader of `letter` when it is an image drive (opened the first
  // time), else *image null. An image that cannot be read is noted once and
  // gives 3, as an unmapped drive does.
  int16_t ImageOf(char letter, ImageDrive** image);

  // The DOS error of a failed host call of Open or Create, kept in
  // host_error_.
  int16_t HostFailure(int error);
  // The drive of `drive` as a root that links may not leave; null for an
  // unmapped one.
  DriveRootFd* RootOf(char drive);
  // The first `count` components of path_ as DOS writes a directory
  // ("D:\\GAMES\\"), followed by `name`.
  std::string DosText(size_t count, std::string_view name = {}) const;
  // Tells a failure to reach something on the disc (`what`, as DosText
  // gives it) unless it is its absence; a link leading out is counted as
  // one, any other failure as a disc error. Each one once.
  void NoteFailure(const std::string& what, int error);
  void NoteTroubles(const std::vector<DirectoryReader::Trouble>& troubles);
  enum class Problem { kLinkOutside, kCaseTwin, kDiscError };
  // Counts `problem` with `what` (a DOS name) in problems_ and tells
  // `line`, the first time it is met.
  void NoteOnce(Problem problem, std::string_view what, const std::string& line);

  // Every note goes through note_, which counts them: a fetch that told
  // something is not taken.
  Note note_;
  uint64_t notes_told_ = 0;
  DriveMap drives_;
  std::string cwd_;  // the host's working directory
  PathResolver resolver_{drives_};
  DirectoryReader reader_;

  // The directory that ListDirectory read last, still open, and which
  // listing that was.
  UniqueFd listed_fd_;
  std::string listed_dir_;
  uint64_t listed_id_ = 0;
  uint64_t listed_device_ = 0;
  uint64_t listed_inode_ = 0;
  // The identity of the file Open opened last.
  uint64_t opened_device_ = 0;
  uint64_t opened_inode_ = 0;

  ReadAhead* ahead_ = nullptr;
  std::unique_ptr<FetchedDirectory> fetched_;
  RunWrites writes_;
  std::string written_dir_;  // the directory last made a file in
  // Whether a drive (by letter, as roots_) holds a mount that takes one
  // request at a time, learnt at its first Fetch.
  enum class Serial : uint8_t { kUnknown, kNo, kYes };
  std::array<Serial, 27> serial_{};

  Created created_;
  Held held_;
  mutable DiscProblems told_;

  // The image drives used so far; null for one that cannot be read.
  std::map<char, std::unique_ptr<ImageDrive>> images_;

  // Drive roots by letter ('A' to 'Z', and 26 for the host's root).
  std::array<std::unique_ptr<DriveRootFd>, 27> roots_;
  std::set<std::string> noted_;

  // Reused from call to call, so the common calls allocate nothing.
  DosPath path_;
  std::string dir_;
  std::string host_path_;
};

}  // namespace vorn
