// libFuzzer harness for archive drives: each input is written to a file
// and that file, as drive D:, is walked as a run walks it (DOS searches,
// examines and opens of every member). An input that carries no archive's
// mark is no archive drive, so the seeds are archives. Built with
// -DVORN_FUZZ=ON (clang); `bash scripts/fuzz SECONDS 1 archive_drive_fuzz`
// runs it.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>

#include "drive_walk.h"

namespace {

// One file per process, so that parallel workers do not share it.
const std::string& InputPath() {
  static const std::string path = [] {
    std::random_device random;
    return (std::filesystem::temp_directory_path() /
            ("vorn-fuzz-" + std::to_string(random()) + std::to_string(random()) + ".zip"))
        .string();
  }();
  return path;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  {
    std::ofstream out(InputPath(), std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  }
  vorn_fuzz::WalkDrive(InputPath());
  return 0;
}
