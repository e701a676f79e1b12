#pragma once

// A temporary tree for tests of the host's files: D: is <root>/cd (the CD),
// C: is <root>/bbs, which is also the working directory. The file system is
// made at its first use, so a test can lay the tree out first.

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "doubles/host_files.h"
#include "platform/drives/host_file_system.h"

namespace vorn {

class HostTreeTestBase : public ::testing::Test {
 protected:
  HostTreeTestBase() : root_(dir_.path()) {
    std::filesystem::create_directories(root_ / "cd");
    std::filesystem::create_directories(root_ / "bbs");
  }

  void Write(const std::filesystem::path& relative, std::string_view content) {
    WriteHostFile(root_ / relative, std::string(content));
  }

  HostFileSystem& Host() {
    if (!host_) {
      host_ = std::make_unique<HostFileSystem>(
          std::map<char, std::string>{{'D', (root_ / "cd").string()},
                                      {'C', (root_ / "bbs").string()}},
          (root_ / "bbs").string(), [this](std::string_view note) { notes_.emplace_back(note); });
    }
    return *host_;
  }

  TempDir dir_;
  std::filesystem::path root_;
  std::vector<std::string> notes_;
  std::unique_ptr<HostFileSystem> host_;
};

}  // namespace vorn
