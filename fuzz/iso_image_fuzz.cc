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

#include "drive_walk.h"
#include "platform/dos/dos_error.h"
#include "platform/media/cue_sheet.h"
#include "platform/media/iso_image.h"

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
  vorn_fuzz::WalkDrive(InputPath());
  return 0;
}
