#pragma once

// A run that writes nothing (--dry-run): reads go to the file system below as
// they are; a writing open opens the file for reading only and takes no lock,
// and its writes and cuts move a size of its own, not the file; a create
// makes nothing, and the open that follows gets an empty file.

#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "platform/dos/file_system.h"

namespace vorn {

class DryRunFileSystem : public FileSystem {
 public:
  explicit DryRunFileSystem(FileSystem& real) : real_(real) {}

  int16_t Open(std::string_view dos_name, OpenMode mode, std::unique_ptr<File>* file) override;
  int16_t Create(std::string_view dos_name) override;
  // Removes nothing: 5.
  int16_t Remove(std::string_view dos_name) override {
    (void)dos_name;
    return kDosAccessDenied;
  }
  int16_t ListDirectory(std::string_view dos_dir, std::vector<DirEntry>* entries) override {
    return real_.ListDirectory(dos_dir, entries);
  }
  int16_t Examine(std::string_view dos_dir, const DirEntry& entry, FileInfo* info) override {
    return real_.Examine(dos_dir, entry, info);
  }
  int16_t IdentifyDirectory(std::string_view dos_dir, uint64_t* device, uint64_t* inode) override {
    return real_.IdentifyDirectory(dos_dir, device, inode);
  }
  int16_t ProbeCreate(std::string_view dos_name) override { return real_.ProbeCreate(dos_name); }
  bool CaseTwinOnPath(std::string_view dos_dir, std::string* component,
                      std::vector<std::string>* host_names) override {
    return real_.CaseTwinOnPath(dos_dir, component, host_names);
  }
  // Reads, as the real run reads them.
  std::vector<char> ReadListedFiles(std::string_view dos_dir, const std::vector<DirEntry>& entries,
                                    const ReadListed& read) override {
    return real_.ReadListedFiles(dos_dir, entries, read);
  }
  std::vector<char> TakeFetchedDizzes(std::string_view dos_dir,
                                      const std::vector<DirEntry>& entries,
                                      std::vector<ArchiveDiz>* dizzes) override {
    return real_.TakeFetchedDizzes(dos_dir, entries, dizzes);
  }
  void WorkingDirectory(std::string* host, std::string* dos) const override {
    real_.WorkingDirectory(host, dos);
  }
  const DiscTroubleCounts& problems() const override { return real_.problems(); }
  int host_error() const override { return real_.host_error(); }

 private:
  class DryFile;

  FileSystem& real_;
  // Files a real run would have made, by the name they were created under:
  // they exist for the opens that follow.
  std::set<std::string, std::less<>> created_;
};

}  // namespace vorn
