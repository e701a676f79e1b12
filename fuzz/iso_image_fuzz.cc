// libFuzzer harness for the image reader: each input is written to a file,
// opened as an ISO 9660 image, and every directory it reaches is listed and
// every file read, within bounds that keep one input fast; then the same
// file is a drive of the host file system, walked as a run walks it (DOS
// searches, examines and opens). The same bytes go through the cue sheet
// parser as well, when short enough to be one. Built with -DVORN_FUZZ=ON
// (clang); scripts/fuzz runs it.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <random>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "platform/cue_sheet.h"
#include "platform/directory_search.h"
#include "platform/dos_error.h"
#include "platform/host_file_system.h"
#include "platform/iso_image.h"

namespace {

constexpr size_t kMaxDirectories = 2000;
constexpr size_t kMaxDepth = 32;
constexpr uint64_t kMaxFileBytes = 1 << 20;
constexpr size_t kMaxCueSheet = 4096;

// One file per process, so that parallel workers do not share it.
const std::string& InputPath() {
  static const std::string path = [] {
    std::random_device random;
    return (std::filesystem::temp_directory_path() /
            ("vorn-fuzz-" + std::to_string(random()) + std::to_string(random()) + ".iso"))
        .string();
  }();
  return path;
}

void ReadAll(const vorn::IsoImage& image, const vorn::IsoEntry& file) {
  char buffer[8192];
  uint64_t offset = 0;
  size_t count = 0;
  while (offset < kMaxFileBytes &&
         image.ReadFile(file, offset, buffer, sizeof buffer, &count) == vorn::kDosOk && count > 0) {
    offset += count;
  }
}

void Walk(const vorn::IsoImage& image) {
  std::set<uint32_t> seen = {image.root().extent};
  std::vector<std::pair<std::vector<std::string>, vorn::IsoDirectory>> pending = {
      {{}, image.root()}};
  while (!pending.empty() && seen.size() < kMaxDirectories) {
    auto [path, dir] = std::move(pending.back());
    pending.pop_back();
    std::shared_ptr<const vorn::IsoEntries> entries;
    std::string why;
    if (image.ReadDirectory(dir, &entries, &why) != vorn::kDosOk) continue;
    for (const vorn::IsoEntry& entry : *entries) {
      std::vector<std::string> inner = path;
      inner.push_back(entry.name);
      vorn::IsoEntry found;
      (void)image.Find(inner, &found);
      (void)entry.DosDateWord();
      if (!entry.directory) {
        ReadAll(image, entry);
      } else if (inner.size() < kMaxDepth && seen.insert(entry.extent).second) {
        pending.push_back({std::move(inner), entry.AsDirectory()});
      }
    }
  }
}

// The image as drive D:, walked breadth-first as a run collects a tree.
void WalkDrive() {
  vorn::HostFileSystem fs({{'D', InputPath()}}, "/", [](std::string_view) {});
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

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  vorn::CueSheet sheet;
  std::string why;
  // A cue sheet is a few lines: a whole image through the parser costs
  // time and finds nothing more.
  if (size <= kMaxCueSheet) (void)vorn::ParseCueSheet(text, &sheet, &why);

  {
    std::ofstream out(InputPath(), std::ios::binary | std::ios::trunc);
    out.write(text.data(), static_cast<std::streamsize>(text.size()));
  }
  std::unique_ptr<vorn::IsoImage> image = vorn::IsoImage::Open(InputPath(), &why);
  if (image) Walk(*image);
  WalkDrive();
  return 0;
}
