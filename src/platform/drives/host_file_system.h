#pragma once

// The host's files seen as DOS drives: each DOS path is normalised
// (platform/dos/dos_name.h) and handed to the drive of its letter
// (platform/drives/drive.h), made at the letter's first use (platform/drives/make_drive.h)
// from the drive map (platform/paths/drive_map.h): a host directory
// (platform/drives/host_directory_drive.h) or a disc image (platform/drives/image_drive.h).
// An unmapped drive gives 3, as DOS does, and is noted once.
//
// Beyond routing it keeps what spans the drives: the file that Create made
// last, handed to the Open that follows (platform/dos/created_file_hand_off.h);
// the count of files made (platform/dos/creation_count.h); every note counted, so
// a read-ahead worker's fetch that told something is not taken.
//
// With a read-ahead (UseReadAhead), what its workers fetched of the run's
// current directory (each with a HostFileSystem of its own, through Fetch)
// is taken in place of the list file's open, the listing and the examining
// of its files (platform/readahead/fetched_take_over.h), on a drive that lets the
// read-ahead read it (Drive::read_ahead_use).

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/dos/created_file_hand_off.h"
#include "platform/dos/creation_count.h"
#include "platform/dos/dos_name.h"
#include "platform/dos/file_system.h"
#include "platform/drives/drive.h"
#include "platform/drives/host_directory_drive.h"
#include "platform/paths/drive_map.h"
#include "platform/readahead/directories_ahead.h"
#include "platform/readahead/fetched_directory.h"
#include "platform/readahead/read_ahead.h"

namespace vorn {

class HostFileSystem : public FileSystem, public DirectoriesAhead {
 public:
  // Receives a one-line note for the user, such as the first touch of an
  // unmapped drive.
  using Note = NoteFunction;

  // `drives`: the host path of each mapped drive letter (upper case);
  // `cwd`: the host's current working directory.
  HostFileSystem(const std::map<char, std::string>& drives, const std::string& cwd, Note note);
  // Over the drives of `drives` as they were resolved for another file
  // system (the run's, for a worker's): each path is looked up once a run.
  HostFileSystem(const DriveMap& drives, const std::string& cwd, Note note);
  // Its parts refer to each other: it stays where it was made.
  HostFileSystem(const HostFileSystem&) = delete;
  HostFileSystem& operator=(const HostFileSystem&) = delete;

  int16_t Open(std::string_view dos_name, OpenMode mode, std::unique_ptr<File>* file) override;
  // The file stays open, locked and empty, until the next Open, Create or
  // ListDirectory: the read/write Open of the same name that follows a
  // Create takes it over instead of opening it again.
  int16_t Create(std::string_view dos_name) override;
  // As Create, and handed over so too.
  int16_t CreateNew(std::string_view dos_name) override;
  // Unlinks the file found as Open finds it, by case; 5 on a read-only
  // drive.
  int16_t Remove(std::string_view dos_name) override;
  int16_t ListDirectory(std::string_view dos_dir, std::vector<DirEntry>* entries) override;
  int16_t Examine(std::string_view dos_dir, const DirEntry& entry, FileInfo* info) override;
  int16_t IdentifyDirectory(std::string_view dos_dir, uint64_t* device, uint64_t* inode) override;
  int16_t ProbeCreate(std::string_view dos_name) override;
  bool CaseTwinOnPath(std::string_view dos_dir, std::string* component,
                      std::vector<std::string>* host_names) override;
  void WorkingDirectory(std::string* host, std::string* dos) const override;
  const DriveMap& drive_map() const { return drives_; }
  const std::string& cwd() const { return cwd_; }
  std::vector<char> ReadListedFiles(std::string_view dos_dir, const std::vector<DirEntry>& entries,
                                    const ReadListed& read) override;
  std::vector<char> TakeFetchedDizzes(std::string_view dos_dir,
                                      const std::vector<DirEntry>& entries,
                                      std::vector<ArchiveDiz>* dizzes) override;
  int host_error() const override { return host_.host_error; }
  // What the disc gave trouble with, the directories that drives left out
  // as unreadable among its disc errors.
  const DiscTroubleCounts& problems() const override;

  // Goes up with every file made, so a listing taken earlier is known stale.
  const CreationCount& creations() const { return creations_; }
  // The list directory is watched while many directories are ahead.
  void SetDirectoriesAhead(size_t count) override { host_.resolver.SetDirectoriesAhead(count); }
  // Only where the read-ahead is used, and a list's drive can make it ahead
  // (Drive::PlanListAhead).
  void MakeListsAhead(ListAt list_at, std::string_view cd_dir = {}) override;

  // The subdirectories seen in listings spelt otherwise than their DOS
  // names (platform/paths/directory_spellings.h): one table for the run's file
  // system and those of the read-ahead's workers.
  const std::shared_ptr<DirectorySpellings>& spellings() const {
    return host_.resolver.spellings();
  }
  void ShareSpellings(std::shared_ptr<DirectorySpellings> spellings) {
    host_.resolver.ShareSpellings(std::move(spellings));
  }

  // Keeps at most `count` resolved directories (PathResolver::KeepResolved).
  void KeepResolved(size_t count) { host_.resolver.KeepResolved(count); }

  // Takes what the workers of `ahead` fetch of each directory the run
  // comes to; it must outlive this file system's use.
  void UseReadAhead(ReadAhead* ahead) { host_.take_over.Use(ahead); }
  // A worker's fetches share a wide directory's stats with the other
  // workers through `sharing`, and the run's ReadListedFiles its files;
  // `sharing` must outlive this file system's use.
  void ShareWorkThrough(WorkSharing* sharing) { host_.work_sharing = sharing; }
  // A worker's fetches read the FILE_ID.DIZ of the archives of a directory
  // whose list the run will make (--describe).
  void DescribeAhead() { host_.describe_ahead = true; }
  // A worker's part: reads the directory `dos_dir` as the run will, with
  // its list file `list_name`, into *out; only on a drive that lets the
  // read-ahead read it, else *out is unfit.
  void Fetch(std::string_view dos_dir, std::string_view list_name, FetchedDirectory* out);

  // What the run reads of the files of every directory, told to every
  // drive at its making (Drive::KeepFilesRead); before the first call on a
  // drive.
  void KeepFilesRead(FilesRead read) { files_read_ = std::move(read); }

  // Directories the drives left out because they could not be read (each
  // told in a note).
  uint64_t unreadable_directories() const;

 private:
  // Create, or with `only_new` CreateNew.
  int16_t Make(std::string_view dos_name, bool only_new);
  // The drive of `letter`, made at its first use; null for an unmapped one.
  Drive* DriveOf(char letter);

  // Every note goes through note_, which counts them: a fetch that told
  // something is not taken.
  Note note_;
  uint64_t notes_told_ = 0;
  DriveMap drives_;
  std::string cwd_;  // the host's working directory
  HostDriveShared host_;
  // By letter, 'A' to 'Z', and 26 for the host's root.
  std::array<std::unique_ptr<Drive>, 27> drive_of_;
  std::array<bool, 27> made_{};
  FilesRead files_read_;
  CreatedFileHandOff hand_off_;
  CreationCount creations_;
  mutable DiscTroubleCounts told_;

  // Reused from call to call, so the common calls allocate nothing.
  DosPath path_;
  DosPath list_path_;
  DosPath planned_path_;
  // Examine is asked of one directory's entries one after another: its
  // path is normalised once.
  bool examined_valid_ = false;
  std::string examined_dir_;
  DosPath examined_path_;
};

}  // namespace vorn
