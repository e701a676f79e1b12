#pragma once

// A file system held in memory, for unit tests. Names are DOS names; they are
// upper-cased, and a name without a drive is taken relative to the current
// directory (C:\ unless set). Failures that a test needs can be staged.

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "platform/file_system.h"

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

  // How many times a directory was listed, and files opened: for tests that
  // check that work is not repeated.
  int list_count() const { return list_count_; }
  int open_count() const { return open_count_; }

  int16_t Open(std::string_view dos_name, OpenMode mode, std::unique_ptr<File>* file) override;
  int16_t Create(std::string_view dos_name) override;
  int16_t ListDirectory(std::string_view dos_dir, std::vector<DirEntry>* entries) override;
  int16_t Examine(std::string_view dos_dir, const DirEntry& entry, FileInfo* info) override;

 private:
  struct Node;
  Node* Find(std::string_view dos_name) const;
  // implementation: the tree of nodes, the current directory, the counters
  int list_count_ = 0;
  int open_count_ = 0;
};

}  // namespace vorn
