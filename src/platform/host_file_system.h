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
#include "platform/file_system.h"
#include "platform/image_drive.h"
#include "platform/path_resolver.h"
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
  // The list directory is watched while many directories are ahead.
  void SetDirectoriesAhead(size_t count) override { resolver_.SetDirectoriesAhead(count); }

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

  Note note_;
  DriveMap drives_;
  PathResolver resolver_{drives_};
  DirectoryReader reader_;

  // The directory that ListDirectory read last, still open, and which
  // listing that was.
  UniqueFd listed_fd_;
  std::string listed_dir_;
  uint64_t listed_id_ = 0;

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
