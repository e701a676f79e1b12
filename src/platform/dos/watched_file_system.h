#pragma once

// A file system that tells another thread what the call in progress is
// waiting for: each call goes to the one below as it is, and while it is in
// progress the path it is about ("D:\GAMES\FILES.BBS") can be read from
// any thread. On a slow medium that is what the run waits for.

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "platform/dos/file_system.h"

namespace vorn {

class WatchedFileSystem : public FileSystem {
 public:
  explicit WatchedFileSystem(FileSystem& real) : real_(real) {}

  // The call in progress: true, with its number (one more for every call
  // made) and its path; false between calls.
  bool InProgress(uint64_t* call, std::string* what) const;

  const DiscTroubleCounts& problems() const override { return real_.problems(); }
  int host_error() const override { return real_.host_error(); }
  int16_t Open(std::string_view dos_name, OpenMode mode, std::unique_ptr<File>* file) override;
  int16_t Create(std::string_view dos_name) override;
  int16_t CreateNew(std::string_view dos_name) override;
  int16_t Remove(std::string_view dos_name) override;
  int16_t ListDirectory(std::string_view dos_dir, std::vector<DirEntry>* entries) override;
  int16_t Examine(std::string_view dos_dir, const DirEntry& entry, FileInfo* info) override;
  int16_t IdentifyDirectory(std::string_view dos_dir, uint64_t* device, uint64_t* inode) override;
  int16_t ProbeCreate(std::string_view dos_name) override;
  bool CaseTwinOnPath(std::string_view dos_dir, std::string* component,
                      std::vector<std::string>* host_names) override;
  std::vector<char> ReadListedFiles(std::string_view dos_dir, const std::vector<DirEntry>& entries,
                                    const ReadListed& read) override;
  // From memory: not watched.
  std::vector<char> TakeFetchedDizzes(std::string_view dos_dir,
                                      const std::vector<DirEntry>& entries,
                                      std::vector<ArchiveDiz>* dizzes) override {
    return real_.TakeFetchedDizzes(dos_dir, entries, dizzes);
  }
  void WorkingDirectory(std::string* host, std::string* dos) const override {
    real_.WorkingDirectory(host, dos);
  }

 private:
  // Marks a call about `dir` + `name` as in progress, until its Done.
  void Begin(std::string_view dir, std::string_view name = {});
  void Done();

  FileSystem& real_;
  mutable std::mutex mutex_;
  uint64_t calls_ = 0;
  bool in_progress_ = false;
  std::string what_;
};

}  // namespace vorn
