#pragma once

// The DOS-shaped view of the host's files that the rest of the program uses.
// Names are DOS names (drive letter, backslashes); every call returns a DOS
// error number (platform/dos/dos_error.h), kDosOk on success.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/dos/archive_diz.h"
#include "platform/dos/dos_error.h"

namespace vorn {

// Attribute bits of a DOS directory entry.
constexpr uint8_t kAttrReadOnly = 0x01;
constexpr uint8_t kAttrHidden = 0x02;
constexpr uint8_t kAttrSystem = 0x04;
constexpr uint8_t kAttrVolume = 0x08;
constexpr uint8_t kAttrDirectory = 0x10;
constexpr uint8_t kAttrArchive = 0x20;

// One entry of a directory as a DOS directory search may deliver it.
struct DirEntry {
  std::string name;       // valid 8.3 name, upper case, at most 12 characters
  std::string host_name;  // the name on the host, for Examine
  uint8_t attributes = 0;
  // Identity of a directory (device and inode), so a tree reached again
  // through a link can be told apart; 0 and 0 for files.
  uint64_t device = 0;
  uint64_t inode = 0;
  // Which listing of its file system delivered the entry (0: none in
  // particular), so Examine can reach it through the directory just read.
  uint64_t listing = 0;
  // Its place in that listing, from 0.
  uint32_t index = 0;
};

// What a directory search reports beyond the name: size and DOS date.
struct FileInfo {
  uint32_t size = 0;  // 4294967295 for a larger file
  // DOS date word: bits 0-4 day, 5-8 month, 9-15 year - 1980.
  uint16_t date = 0;
};

// An open file. Closing is destroying; a lock taken at open goes with it.
class File {
 public:
  virtual ~File() = default;
  // Reads up to `size` bytes at the current position; *count is 0 at the end.
  virtual int16_t Read(char* buffer, size_t size, size_t* count) = 0;
  // Writes all `size` bytes at the current position, or writes none: a
  // failed Write leaves the file exactly as it was (what a full disk let
  // through of an append is taken back), so no partial record or line is
  // left for later writes to follow. Where even that fails, Torn says so.
  virtual int16_t Write(const char* data, size_t size) = 0;
  // Writes all `size` bytes at the end of the file as it stands then, or
  // none, as Write does; the position is left unknown.
  virtual int16_t Append(const char* data, size_t size) {
    uint64_t end = 0;
    if (int16_t error = Size(&end); error != kDosOk) return error;
    if (int16_t error = Seek(end); error != kDosOk) return error;
    return Write(data, size);
  }
  // Whether the last failed Write could not be taken back: the file then
  // holds part of that write from *offset on.
  virtual bool Torn(uint64_t* offset) const {
    (void)offset;
    return false;
  }
  // The host's errno of the last failed call, 0 when it did not say.
  virtual int host_error() const { return 0; }
  virtual int16_t Seek(uint64_t offset) = 0;
  virtual int16_t Size(uint64_t* size) = 0;
  virtual int16_t Truncate(uint64_t size) = 0;
  // Returns once what was written to the file is on the disk, its length
  // with it (fsync): a write that must not reach the disk before this one
  // waits for it. Nothing to do for a file that is only read.
  virtual int16_t Sync() { return kDosOk; }
  // Returns once everything written to the file system that holds the file
  // is on the disk, by anyone (syncfs): one call for all the files a run
  // wrote there.
  virtual int16_t SyncFileSystem() { return Sync(); }
  // Returns once what was written to the file, by anyone, is on the disk
  // (fdatasync), open for writing or only for reading.
  virtual int16_t SyncData() { return Sync(); }
  // Which file system holds the file, so that each is synced once: files
  // that give the same number share one. A host of one file system says 0.
  virtual int16_t FileSystemId(uint64_t* id) {
    *id = 0;
    return kDosOk;
  }
  // Closes the file now, saying what the host said: on a network file
  // system a write that failed on its way to the server shows here. The
  // file is closed whatever the answer; destroying it closes it too, with
  // the answer unheard.
  virtual int16_t Close() { return kDosOk; }
};

enum class OpenMode {
  kRead,                // for the CD's own files: read-only media
  kReadBbs,             // read-only, for the BBS's own files
  kReadWriteDenyWrite,  // read and write, others may read but not write
  // As kReadWriteDenyWrite, for a file only ever added to: Append finds the
  // end as the file stands at that moment without asking for it first.
  kAppendDenyWrite,
};

// Whether a file opened so is written.
inline bool Writes(OpenMode mode) {
  return mode == OpenMode::kReadWriteDenyWrite || mode == OpenMode::kAppendDenyWrite;
}

// What went wrong on the disc that a run passed over: each told once in a
// note when it was met, counted here for the run's summary and status.
struct DiscTroubleCounts {
  uint64_t links_outside = 0;    // links leading outside their drive
  uint64_t case_duplicates = 0;  // host names that differ only in case
  uint64_t disc_errors = 0;      // directories or files the disc failed to give
};

class FileSystem {
 public:
  virtual ~FileSystem() = default;

  // kRead opens, listings and Examine reach the CD: what they met there.
  virtual const DiscTroubleCounts& problems() const { return problems_; }
  // The host's errno behind the last Open or Create that failed, where its
  // words say more than the DOS number (an EIO, a full disk); else 0.
  virtual int host_error() const { return host_error_; }

  virtual int16_t Open(std::string_view dos_name, OpenMode mode, std::unique_ptr<File>* file) = 0;
  // Makes an empty file (cutting an existing one to length 0). No file is
  // handed out: Open it to use it.
  virtual int16_t Create(std::string_view dos_name) = 0;
  // Makes the file as Create does when none of that name is there, in
  // whatever case: the create is its own probe. 80 when one is there, and
  // nothing is changed; any failure leaves the caller to open the usual
  // way, where it is met again and told. A file system that cannot make a
  // file only where none is answers 80 always.
  virtual int16_t CreateNew(std::string_view dos_name) {
    (void)dos_name;
    return kDosFileExists;
  }
  // Deletes a file (not a directory). Where the system cannot, 5.
  virtual int16_t Remove(std::string_view dos_name) {
    (void)dos_name;
    return kDosAccessDenied;
  }
  // The entries of a directory that a DOS search can deliver (valid 8.3
  // names, no "." or "..", nothing that cannot be examined), sorted by name.
  virtual int16_t ListDirectory(std::string_view dos_dir, std::vector<DirEntry>* entries) = 0;
  // Size and date of an entry that ListDirectory delivered for `dos_dir`.
  virtual int16_t Examine(std::string_view dos_dir, const DirEntry& entry, FileInfo* info) = 0;
  // The identity of a directory, as a DirEntry of it would carry it.
  virtual int16_t IdentifyDirectory(std::string_view dos_dir, uint64_t* device,
                                    uint64_t* inode) = 0;

  // What Create of that name would meet, without making anything: 0 when
  // its directory takes a new file. For a run that writes nothing.
  virtual int16_t ProbeCreate(std::string_view dos_name) {
    (void)dos_name;
    return 0;
  }
  // Whether some component of the directory path is reached by two or more
  // host names that differ only in case (a DOS program cannot tell them
  // apart): *component is the first such, as a DOS path, and *host_names
  // the names.
  virtual bool CaseTwinOnPath(std::string_view dos_dir, std::string* component,
                              std::vector<std::string>* host_names) {
    (void)dos_dir;
    (void)component;
    (void)host_names;
    return false;
  }
  // Opens the files `entries` of `dos_dir` (as its listing delivered them)
  // for reading, each as Open opens it, and hands each to `read`, several
  // at once where the host can: from any thread, each entry once. Returns
  // which were handed over, a byte an entry (threads set their own apart);
  // one that was not, the caller opens itself, and where none can be had
  // so, none is.
  using ReadListed = std::function<void(size_t index, File& file)>;
  virtual std::vector<char> ReadListedFiles(std::string_view dos_dir,
                                            const std::vector<DirEntry>& entries,
                                            const ReadListed& read) {
    (void)dos_dir;
    (void)read;
    return std::vector<char>(entries.size(), 0);
  }
  // What was read ahead of the FILE_ID.DIZ of the archives `entries` of
  // `dos_dir` (as its listing delivered them), each into its place in
  // *dizzes (as many as the entries): which were, a byte an entry. One that
  // was not is read as ReadListedFiles reads it.
  virtual std::vector<char> TakeFetchedDizzes(std::string_view dos_dir,
                                              const std::vector<DirEntry>& entries,
                                              std::vector<ArchiveDiz>* dizzes) {
    (void)dos_dir;
    (void)dizzes;
    return std::vector<char>(entries.size(), 0);
  }
  // The current directory, where FILECFG.PRO is looked up, for the
  // operator to read: as the user writes a host path (on Windows
  // "Z:\BBS", not the program's "/Z:/BBS") and as DOS names it ("C:\BBS");
  // empty texts when not known.
  virtual void WorkingDirectory(std::string* host, std::string* dos) const {
    host->clear();
    dos->clear();
  }

 protected:
  DiscTroubleCounts problems_;
  int host_error_ = 0;
};

}  // namespace vorn
