#pragma once

// For the harnesses whose input is a drive: the drive of a file, walked as a
// run collects a tree (DOS searches, examines and opens), within bounds that
// keep one input fast.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "platform/dos/directory_search.h"
#include "platform/dos/dos_error.h"
#include "platform/drives/host_file_system.h"

namespace vorn_fuzz {

// The file at `path` as drive D:, walked breadth-first.
inline void WalkDrive(const std::string& path) {
  constexpr size_t kMaxDirectories = 2000;
  constexpr uint64_t kMaxFileBytes = 1 << 20;
  vorn::HostFileSystem fs({{'D', path}}, "/", [](std::string_view) {});
  // As a run with --describe: an archive read from its start keeps its lists
  // and its archives' FILE_ID.DIZ as it is listed.
  fs.KeepFilesRead({{"FILES.BBS", "DESCRIPT.ION"}, true});
  vorn::DirectorySearch search(fs, fs.creations());
  std::vector<std::string> pending = {"D:\\"};
  std::set<std::pair<uint64_t, uint64_t>> seen;
  for (size_t i = 0; i < pending.size() && i < kMaxDirectories; ++i) {
    const std::string dir = pending[i];
    if (!search.FindFirst(dir + "*.*", vorn::kAttrDirectory | vorn::kAttrHidden)) continue;
    std::vector<std::string> files;
    do {
      const vorn::DirEntry& entry = search.found();
      vorn::FileInfo info;
      (void)search.Examine(&info);
      if ((entry.attributes & vorn::kAttrDirectory) == 0) {
        files.push_back(entry.name);
      } else if (dir.size() < 64 && seen.insert({entry.device, entry.inode}).second) {
        pending.push_back(dir + entry.name + "\\");
      }
    } while (search.FindNext());
    for (const std::string& name : files) {
      std::unique_ptr<vorn::File> file;
      if (fs.Open(dir + name, vorn::OpenMode::kRead, &file) != vorn::kDosOk) continue;
      char buffer[8192];
      size_t count = 0;
      uint64_t total = 0;
      while (total < kMaxFileBytes && file->Read(buffer, sizeof buffer, &count) == vorn::kDosOk &&
             count > 0) {
        total += count;
      }
    }
  }
}

}  // namespace vorn_fuzz
