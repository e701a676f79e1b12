#pragma once

// One DOS drive: what stands behind a drive letter. The host file system
// (platform/drives/host_file_system.h) normalises each DOS path and hands it to the
// drive of its letter, made at the letter's first use (platform/drives/make_drive.h):
// a host directory (platform/drives/host_directory_drive.h), or a file of a
// kind that platform/drives/file_kinds.h knows (a disc image, an archive),
// each read as DOS reads a drive.
//
// The calls are those of FileSystem with its rules: a listing delivers valid
// 8.3 names, upper case, sorted by name, each entry carrying the number of
// its listing (NewListingId) so that Examine knows it for one of its own; the
// identity (device, inode) of a directory tells it apart from every other
// directory of the run, on any drive. What a drive keeps between calls
// (descriptors, indexes) is its own business.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/dos/dos_error.h"
#include "platform/dos/dos_name.h"
#include "platform/dos/file_system.h"
#include "platform/dos/listing_id.h"
#include "platform/readahead/fetched_directory.h"

namespace vorn {

// What the read-ahead (platform/readahead/read_ahead.h) may do with a drive.
enum class ReadAheadUse {
  kNone,   // nothing: it stops, since every directory of a run is on one drive
  kFetch,  // read its directories before the run comes to them, by Fetch
};

// What the run reads of the files of every directory, so that a drive which
// must read its whole medium to reach one file (a compressed archive) keeps
// what the run will ask for as it passes.
struct FilesRead {
  // Read whole, by name (upper case): the list file, DESCRIPT.ION.
  std::vector<std::string> names;
  // The FILE_ID.DIZ of each archive (by IsArchiveName), with --describe.
  bool archives_diz = false;
};

class Drive {
 public:
  virtual ~Drive() = default;

  // Every path is normalised, on this drive: its components lie below the
  // drive's root.
  virtual int16_t Open(const DosPath& path, OpenMode mode, std::unique_ptr<File>* file) = 0;
  // Makes an empty file as FileSystem::Create does. *made is the file open
  // for reading and writing and locked, for the read-write Open of it that
  // follows; left null where the drive cannot hand it over so.
  virtual int16_t Create(const DosPath& path, std::unique_ptr<File>* made) = 0;
  // Where the list `path` may be made ahead by a read-ahead worker (it is
  // not there, and the names of its directory will show it without a
  // reading): true with its host directory and name.
  virtual bool PlanListAhead(const DosPath& path, std::string* host_dir, std::string* host_name) {
    (void)path;
    (void)host_dir;
    (void)host_name;
    return false;
  }
  // As FileSystem::CreateNew: 80 where a file of that name is there.
  virtual int16_t CreateNew(const DosPath& path, std::unique_ptr<File>* made) {
    (void)path;
    made->reset();
    return kDosFileExists;
  }
  // Deletes a file (not a directory); a read-only drive refuses with 5.
  virtual int16_t Remove(const DosPath& path) {
    (void)path;
    return kDosAccessDenied;
  }
  virtual int16_t ListDirectory(const DosPath& dir, std::vector<DirEntry>* entries) = 0;
  virtual int16_t Examine(const DosPath& dir, const DirEntry& entry, FileInfo* info) = 0;
  virtual int16_t IdentifyDirectory(const DosPath& dir, uint64_t* device, uint64_t* inode) = 0;

  // What a Create of `path` would meet, making nothing
  // (FileSystem::ProbeCreate); a read-only drive refuses with 5.
  virtual int16_t ProbeCreate(const DosPath& path) {
    (void)path;
    return kDosAccessDenied;
  }
  // The number of leading components of `dir` whose last one two or more
  // host names reach that differ only in case, with those names; 0 when
  // every one is reached by one name.
  virtual size_t CaseTwinDepth(const DosPath& dir, std::vector<std::string>* host_names) {
    (void)dir;
    host_names->clear();
    return 0;
  }

  // FileSystem::ReadListedFiles, for entries this drive listed.
  virtual std::vector<char> ReadListedFiles(const std::vector<DirEntry>& entries,
                                            const FileSystem::ReadListed& read) {
    (void)read;
    return std::vector<char>(entries.size(), 0);
  }

  // What the run reads of the files of every directory (FilesRead), told
  // before the drive's first call.
  virtual void KeepFilesRead(const FilesRead& read) { (void)read; }

  virtual ReadAheadUse read_ahead_use() { return ReadAheadUse::kNone; }
  // A worker's part, on a drive that says kFetch: reads `dir` as the run
  // will, with its list file `list` (a path in it), into *out
  // (platform/readahead/fetched_directory.h; `quiet` is the caller's to set). False
  // when the fetch is not to be taken whatever was told.
  virtual bool Fetch(const DosPath& dir, const DosPath& list, FetchedDirectory* out) {
    (void)dir;
    (void)list;
    (void)out;
    return false;
  }

  // Directories left out because they could not be read (each told in a
  // note), counted among the run's disc errors.
  virtual uint64_t unreadable_directories() const { return 0; }
};

}  // namespace vorn
