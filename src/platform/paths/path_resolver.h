#pragma once

// Finds the host directory of a DOS path. Each component is looked up without
// regard to case: an entry with exactly those bytes wins, else the entry whose
// upper-cased name equals the component (the first host name in byte order).
//
// A run resolves millions of paths, so each costs the system calls it needs:
// a path whose components exist with exactly their bytes is used as it
// stands (InDirectory: a failure there falls back to the lookup component by
// component); directories resolved once are kept by their DOS path, so paths
// sharing a prefix resolve it once; and the names of the few directories
// looked up by case are kept while their mtime stays. Both are bounded: a
// million-file tree must not keep every name.
//
// Every lookup by case goes through FindByUpperName and NamesOf, so a lookup
// could be answered from a listing held elsewhere by changing them alone.
//
// A directory we create files in (the BBS's list directory) is watched while
// many are still to come, where it can be (platform/host_files/directory_watch.h):
// its names then follow the names the watch tells it gained and lost, by us
// or anyone, with no stat of the directory and no reading of it again, and
// they say at once whether a name is there.
//
// On a disc whose host names are spelt otherwise (a Linux mount of an ISO
// shows them in lower case) every try of the exact bytes fails, so the
// resolver keeps, per drive, how the last name looked up by case was
// spelt: while it differed, paths are looked up by case at once. There the
// subdirectories a listing showed are kept (platform/paths/directory_spellings.h),
// so a directory collected from its parent's listing is resolved without
// reading the parent again.

#include <errno.h>
#include <time.h>

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/dos/dos_error.h"
#include "platform/dos/dos_name.h"
#include "platform/dos/file_system.h"
#include "platform/host_files/directory_watch.h"
#include "platform/paths/directory_spellings.h"
#include "platform/paths/drive_map.h"

namespace vorn {

class PathResolver {
 public:
  // The names of one host directory by their upper-cased form (the first
  // host name in byte order for each); valid while the directory's mtime
  // stays, or while its watch tells of no change.
  struct Names {
    std::string dir;
    timespec mtime{};
    std::unordered_map<std::string, std::string> by_upper;
    uint64_t last_use = 0;
    bool complete = true;  // false when the directory could not be read to its end
    int watch = -1;        // the DirectoryWatch id, -1 when not watched
    bool stale = false;    // the watch told of a change
  };

  // Directories are watched while the run has at least this many more
  // directories ahead of it. The kernel frees a watch only after a grace
  // period, well under a millisecond on a quiet host but a dozen on a busy
  // one, and the end of the run would wait for it: a run that has few
  // directories left does not win that back, and the watches that go while
  // the last ones are made are freed meanwhile.
  static constexpr size_t kDirectoriesAheadToWatch = 512;

  // How many resolved directories are kept unless told otherwise.
  static constexpr size_t kResolvedToKeep = 4096;

  explicit PathResolver(DriveMap& drives) : drives_(drives) {}

  // Keeps at most `count` resolved directories. A read-ahead worker reads
  // each directory once: it needs only the parents its next directories
  // share, and a table of every directory in each worker would grow with
  // the workers.
  void KeepResolved(size_t count) { resolved_to_keep_ = count; }

  // Resolves the first `count` components of `path`, which must all be
  // directories, to a host directory, looking each one up.
  int16_t ResolveDirectory(const DosPath& path, size_t count, std::string* host_dir);
  // Runs `attempt` (a callable taking the host directory, true on success,
  // errno set on failure) on the directory that the first `count`
  // components name when those not resolved yet exist with exactly their
  // bytes; when it fails there and that directory was a guess, resolves it
  // component by component and, where that differs, runs it again. Returns
  // the directory's own error; the attempt's outcome is the caller's.
  template <typename Attempt>
  int16_t InDirectory(const DosPath& path, size_t count, std::string* host_dir, Attempt attempt);
  // The host directory the first `count` components of `path` name when
  // those not resolved yet exist with exactly their bytes; *sure when every
  // one was resolved already.
  int16_t LocateDirectory(const DosPath& path, size_t count, std::string* host_dir, bool* sure);
  // Open or Create of a drive's root: 5 for the root as a file, or why the
  // root cannot be reached.
  int16_t RootAsFile(const DosPath& path);

  // The host name in `host_dir` that upper-cases to `component`: 2 when
  // there is none, 3 when the directory itself is gone.
  int16_t FindByUpperName(const std::string& host_dir, const std::string& component,
                          std::string* host_name);
  // The name listing of `host_dir`, read again when the directory changed;
  // null with *error set when it cannot be read.
  const Names* NamesOf(const std::string& host_dir, int16_t* error);
  // The errno of the last NamesOf that could not read its directory; 0 when
  // it could, or when the directory was gone.
  int names_failure() const { return names_failure_; }
  // Our own Create added `host_name` to `host_dir`: keeps its listing
  // current without reading the directory again, and watches the directory
  // from then on while the run has many directories ahead.
  void AddCreatedName(const std::string& host_dir, const std::string& host_name);
  // How many more directories the run knows it will come to, told as it
  // comes to each; directories are watched only while that is
  // kDirectoriesAheadToWatch or more, and the watch is looked at once
  // from one call to the next.
  void SetDirectoriesAhead(size_t count);
  // Whether the names of `host_dir` are watched: NamesOf then answers for
  // every name without a system call, unless the watch told of a change.
  bool Watches(const std::string& host_dir) const;

  // The listing `entries` of the directory that the first `count`
  // components of `path` name: its subdirectories spelt otherwise are
  // resolved from it from now on.
  void NoteListing(const DosPath& path, size_t count, const std::vector<DirEntry>& entries);
  // The table of subdirectories seen in listings, to share with the
  // resolvers of other threads.
  const std::shared_ptr<DirectorySpellings>& spellings() const { return spellings_; }
  void ShareSpellings(std::shared_ptr<DirectorySpellings> spellings) {
    spellings_ = std::move(spellings);
  }

  // Whether names on `drive` are looked up by case without trying their
  // exact bytes first.
  bool PrefersCase(char drive) const { return spelt_otherwise_[Slot(drive)]; }
  // A lookup by case on `drive` found `host_name` for the upper-case `component`.
  void NoteSpelling(char drive, std::string_view component, std::string_view host_name) {
    spelt_otherwise_[Slot(drive)] = component != host_name;
  }

 private:
  // Heterogeneous lookup: a prefix of the key being built is looked up
  // without copying it.
  struct KeyHash {
    using is_transparent = void;
    size_t operator()(std::string_view key) const { return std::hash<std::string_view>{}(key); }
  };
  using Resolved = std::unordered_map<std::string, std::string, KeyHash, std::equal_to<>>;

  // The host directory of a drive's root; null for an unmapped drive.
  const std::string* DriveRoot(char drive);
  // key_ := the DOS path of the first `count` components of `path` (drive
  // letter or "\" first); prefix_ends_[d] is where the prefix of d
  // components ends in it.
  void BuildKey(const DosPath& path, size_t count);
  // The deepest prefix of key_ resolved already (*depth its components);
  // null when not even the drive's root is.
  const std::string* DeepestResolved(size_t count, size_t* depth) const;
  // Keeps a resolution that an attempt proved.
  void Remember(const DosPath& path, size_t count, const std::string& host_dir);
  // The host name of `component` in `dir` by case first, when that gives
  // the same entry as the exact bytes would: false to look the usual way.
  bool LookUpByCaseFirst(char drive, const std::string& dir, const std::string& component,
                         std::string* host_name, int16_t* error);
  static size_t Slot(char drive) {
    return drive >= 'A' && drive <= 'Z' ? static_cast<size_t>(drive - 'A' + 1) : 0;
  }

  // The directories located last: a run of calls in one directory does not
  // work it out anew each time. An area meets the BBS's directory, its list
  // directory three times and its CD directory twice: four, so the CD
  // directory of the area before is the one that makes room.
  struct Located {
    bool valid = false;
    char drive = 0;
    std::vector<std::string> components;
    std::string host_dir;
    bool sure = false;
    uint64_t last_use = 0;
  };
  Located* FindLocated(const DosPath& path, size_t count);
  void ForgetLocated();

  // The names kept of `host_dir`, or null.
  Names* KeptNames(const std::string& host_dir);
  // Reads the watch, once since SetDirectoriesAhead: the names of a
  // directory that changed are read again at their next use, and without
  // their watch when it ended.
  void LookAtWatch();
  // A name the watch saw `names` gain or lose.
  static void ApplyChange(const DirectoryWatch::NameChange& change, Names* names);

  DriveMap& drives_;
  // Host directories resolved already, by the DOS path of their components
  // (drive letter or "\" first).
  Resolved resolved_;
  size_t resolved_to_keep_ = kResolvedToKeep;
  std::vector<Names> names_;
  DirectoryWatch watch_;
  bool watching_ = false;                                  // enough directories ahead
  bool watch_looked_ = false;                              // since SetDirectoriesAhead
  std::vector<DirectoryWatch::NameChange> watch_changes_;  // reused from look to look
  std::array<Located, 4> located_;
  uint64_t use_clock_ = 0;
  bool spelt_otherwise_[27] = {};  // by Slot
  std::shared_ptr<DirectorySpellings> spellings_ = std::make_shared<DirectorySpellings>();

  // Reused from call to call, so the common calls allocate nothing.
  std::string key_;
  std::vector<size_t> prefix_ends_;
  std::string root_dir_;
  int names_failure_ = 0;
};

template <typename Attempt>
int16_t PathResolver::InDirectory(const DosPath& path, size_t count, std::string* host_dir,
                                  Attempt attempt) {
  bool sure = false;
  int16_t error = LocateDirectory(path, count, host_dir, &sure);
  if (error != kDosOk) return error;
  if (!sure && PrefersCase(path.drive)) {
    // The exact bytes would fail: resolve first and attempt once.
    error = ResolveDirectory(path, count, host_dir);
    if (error == kDosOk) attempt(*host_dir);
    return error;
  }
  if (attempt(*host_dir)) {
    if (!sure) Remember(path, count, *host_dir);
    return kDosOk;
  }
  if (sure) return kDosOk;

  int attempt_error = errno;
  std::string located = *host_dir;
  error = ResolveDirectory(path, count, host_dir);
  if (error != kDosOk) return error;
  if (*host_dir == located) {
    errno = attempt_error;  // the directory was right: the attempt failed on its own
  } else {
    attempt(*host_dir);
  }
  return kDosOk;
}

}  // namespace vorn
