#pragma once

// A file system held in memory, for unit tests. Names are DOS names; they are
// upper-cased, and a name without a drive is taken relative to the current
// directory (C:\ unless set). Failures that a test needs can be staged.
// Drive C: always exists; another drive exists once something is added on
// it. Like the host, a second deny-write open of a file that is open so
// fails with 32, and a file with the read-only attribute refuses writing
// opens with 5, and a file that is open is not removed (5). Open files must
// not outlive the file system.

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/dos/creation_count.h"
#include "platform/dos/dos_name.h"
#include "platform/dos/file_system.h"

namespace vorn {

class MemoryFileSystem : public FileSystem {
 public:
  MemoryFileSystem();
  ~MemoryFileSystem() override;

  // The current directory, a DOS path such as "C:\BBS\".
  void SetCurrentDirectory(std::string_view dos_dir);
  // Adds a directory and every directory on its way.
  void AddDirectory(std::string_view dos_dir, uint8_t attributes = 0);
  // Adds a file, and the directories on its way, with its content and DOS
  // date. Its size is the content's unless set with SetReportedSize.
  void AddFile(std::string_view dos_name, std::string content, uint16_t date = 0,
               uint8_t attributes = 0);
  // The size the directory search reports for the file.
  void SetReportedSize(std::string_view dos_name, uint32_t size);
  // The file's content; nothing when there is no such file.
  std::optional<std::string> Content(std::string_view dos_name) const;
  bool Exists(std::string_view dos_name) const;

  // Every later open of the file fails with `error` (a lock held elsewhere,
  // a read-only file, ...).
  void FailOpen(std::string_view dos_name, int16_t error);
  // Every later create of the file fails with `error`.
  void FailCreate(std::string_view dos_name, int16_t error);
  // Writes to the file fail once it would grow past `limit` bytes (a full
  // disk); a write that would cross it writes nothing and fails.
  void LimitSize(std::string_view dos_name, uint64_t limit);
  // Reads of the file fail once `bytes` have been read (a damaged disc).
  void FailReadsAfter(std::string_view dos_name, uint64_t bytes);

  // Every change made to a file, in order, with the syncs between them, so a
  // test can check which write waited for which, or replay a prefix of a
  // run as a kill would have left it.
  // The name of a sync of every file (the whole file system's).
  static constexpr const char* kEveryFile = "*";
  struct Event {
    enum class Kind { kWrite, kTruncate, kCreate, kRemove, kSync };
    Kind kind;
    std::string name;     // the file's full DOS name, as Files gives it
    uint64_t offset = 0;  // where a write starts; the length a cut leaves
    std::string data;     // what a write wrote
  };
  const std::vector<Event>& events() const { return events_; }
  // Every file's content by its full DOS name ("C:\BBS\FILECFG.PRO").
  std::map<std::string, std::string> Files() const;

  // How many times a directory was listed, and files opened: for tests that
  // check that work is not repeated.
  int list_count() const { return list_count_; }
  int open_count() const { return open_count_; }
  // Goes up with every Create, as the host's does.
  const CreationCount& creations() const { return creations_; }

  int16_t Open(std::string_view dos_name, OpenMode mode, std::unique_ptr<File>* file) override;
  int16_t Create(std::string_view dos_name) override;
  int16_t Remove(std::string_view dos_name) override;
  int16_t ListDirectory(std::string_view dos_dir, std::vector<DirEntry>* entries) override;
  int16_t Examine(std::string_view dos_dir, const DirEntry& entry, FileInfo* info) override;
  int16_t IdentifyDirectory(std::string_view dos_dir, uint64_t* device, uint64_t* inode) override;

 private:
  struct Node;
  class OpenFile;
  // What was staged for a name, kept by name so that it can be set before
  // the file exists (a create that will fail, a list file that will fill
  // the disk).
  struct Staged {
    int16_t fail_open = 0;
    int16_t fail_create = 0;
    std::optional<uint64_t> size_limit;
    std::optional<uint64_t> fail_reads_after;
    std::optional<uint32_t> reported_size;
  };
  Staged* StagedFor(const std::string& key);
  DosPath Normalize(std::string_view dos_name) const;
  // The node of a normalised path, or null; *error says why: 2 when the
  // directory exists but not the entry, 3 when the directory is missing.
  Node* Lookup(const DosPath& path, int16_t* error) const;
  // The directory node that holds the file `path` names, its last
  // component in *name; null when `path` names no file in an existing
  // directory, *error then 5 (a root) or 3.
  Node* ParentOf(DosPath path, std::string* name, int16_t* error) const;
  Node* Find(std::string_view dos_name) const;
  // The directory node of `dos_dir`, made with all on its way.
  Node* MakeDirectory(std::string_view dos_dir);

  void Record(Event event) { events_.push_back(std::move(event)); }

  std::map<char, std::unique_ptr<Node>> drives_;
  std::vector<Event> events_;
  std::map<std::string, Staged> staged_;  // by normalised DOS name
  DosPath current_;
  uint64_t next_inode_ = 1;
  int list_count_ = 0;
  int open_count_ = 0;
  CreationCount creations_;
};

}  // namespace vorn
