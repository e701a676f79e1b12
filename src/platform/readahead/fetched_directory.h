#pragma once

// What a read-ahead worker got of one directory, read as the run reads it
// when it comes there: its list file's bytes (or that there is none), its
// listing, and the size and date of each file in it.
//
// The run takes a part in place of making the calls itself only when the
// worker's calls told nothing (no note, no problem counted) and gave what
// the run's own would: so a failure, and every note, is met and told by the
// run where it is met without read-ahead. Each part carries the identity
// (device, inode) of what it was read from: the run's own writes since
// (RunWrites) make it drop the parts they may have changed.

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_set>
#include <utility>
#include <vector>

#include "platform/dos/archive_diz.h"
#include "platform/dos/file_system.h"
#include "platform/readahead/list_made_ahead.h"

namespace vorn {

struct FetchedFile {
  bool valid = false;  // examined without a failure
  FileInfo info;
  uint64_t device = 0;
  uint64_t inode = 0;
};

// The FILE_ID.DIZ of an archive of the listing, entry `entry` there, and
// the size, date and identity of the file it was read from.
struct FetchedDiz {
  size_t entry = 0;
  FetchedFile file;
  ArchiveDiz diz;
};

struct FetchedDirectory {
  // The directory as a normalised DOS path ("D:\GAMES\"), the key the run
  // looks it up by.
  std::string dir;
  // Whether fetching it told nothing: only then is any part of it taken.
  bool quiet = false;
  // Its drive is not one to read ahead (a disc image, a mount that takes
  // one request at a time): the read-ahead stops, since every directory of
  // a run is on the drive of its first.
  bool unfit = false;

  // The list file, by its normalised DOS name ("D:\GAMES\FILES.BBS").
  enum class List { kUnknown, kOpened, kAbsent };
  List list = List::kUnknown;
  std::string list_name;
  std::string list_bytes;
  uint64_t list_device = 0;
  uint64_t list_inode = 0;

  // The listing, with its files examined (by index in `entries`;
  // directories are not). Once the run took the entries, `examinable`.
  bool listed = false;
  bool examinable = false;
  // The listing names every file there (platform/host_files/directory_reader.h):
  // a name it lacks is not there.
  bool complete = false;
  std::vector<DirEntry> entries;
  std::vector<FetchedFile> files;
  std::string host_dir;
  uint64_t listing = 0;
  uint64_t dir_device = 0;
  uint64_t dir_inode = 0;

  // With --describe, of a directory without its list file (whose list the
  // run makes from its files) and without a DESCRIPT.ION: what the archives
  // among its files hold, in the order of `entries`. Their stats are in
  // `files` too.
  std::vector<FetchedDiz> dizzes;

  // The BBS list the run planned for the directory, made by the worker
  // when the directory's list file was there (an area will be made). The
  // read-ahead keeps it when it hands the fetch over (ReadAhead::TakeMadeList).
  ListMadeAhead made_list;
};

// A list file read whole by a worker, now read from memory.
class BytesFile : public File {
 public:
  explicit BytesFile(std::string bytes) : bytes_(std::move(bytes)) {}
  int16_t Read(char* buffer, size_t size, size_t* count) override;
  int16_t Write(const char* data, size_t size) override;
  int16_t Seek(uint64_t offset) override;
  int16_t Size(uint64_t* size) override;
  int16_t Truncate(uint64_t size) override;

 private:
  std::string bytes_;
  uint64_t position_ = 0;
};

// The files the run wrote and the directories it made files in, by
// identity: what a worker read of them may be out of date.
//
// Asked about every file the run examines from a fetch, and nearly always
// about one it did not write: a set of bits, one for each hash of an
// identity held, answers most of those with one load; only a set bit asks
// the set itself. Its bits grow with the set, so that about one bit in
// eight or fewer is set.
class RunWrites {
 public:
  void AddFile(uint64_t device, uint64_t inode) { files_.Add({device, inode}); }
  void AddDirectory(uint64_t device, uint64_t inode) { dirs_.Add({device, inode}); }
  bool HasFile(uint64_t device, uint64_t inode) const { return files_.Has({device, inode}); }
  bool HasDirectory(uint64_t device, uint64_t inode) const { return dirs_.Has({device, inode}); }

 private:
  struct Identity {
    uint64_t device;
    uint64_t inode;
    bool operator==(const Identity& other) const {
      return device == other.device && inode == other.inode;
    }
  };
  struct IdentityHash {
    size_t operator()(const Identity& id) const {
      uint64_t h = (id.inode ^ (id.device << 32 | id.device >> 32)) * 0x9E3779B97F4A7C15u;
      return static_cast<size_t>(h ^ (h >> 29));
    }
  };
  class Identities {
   public:
    void Add(const Identity& id);
    bool Has(const Identity& id) const {
      if (set_.empty()) return false;
      const size_t bit = IdentityHash{}(id) & (bits_.size() * 64 - 1);
      if ((bits_[bit / 64] >> (bit % 64) & 1) == 0) return false;
      return set_.count(id) != 0;
    }

   private:
    void Mark(const Identity& id);
    std::unordered_set<Identity, IdentityHash> set_;
    std::vector<uint64_t> bits_;  // a power of two of words
  };
  Identities files_;
  Identities dirs_;
};

}  // namespace vorn
