#pragma once

// Archives for the tests of archive reading, made at test time by the real
// programs (zip, 7z, arj, tar) in a temporary directory; an LZH archive
// written here, since no packaged program writes one; and an archive file
// opened as the program's own File.

#include <filesystem>
#include <memory>
#include <string>

#include "platform/dos/file_system.h"

namespace vorn {

bool HaveProgram(const std::string& name);

#define REQUIRE_PROGRAM(name) \
  if (!::vorn::HaveProgram(name)) GTEST_SKIP() << name << " is missing (scripts/install-deps test)"

// Runs `command` in `dir` through the shell, its output thrown away; false
// when it fails.
bool RunIn(const std::filesystem::path& dir, const std::string& command);

// An LZH archive of stored (-lh0-) members with level-0 headers.
std::string LzhArchive(const std::vector<std::pair<std::string, std::string>>& members);

// A ZIP of stored members, its names written as given (any bytes), dated
// 15 June 1995, so a test can give it paths no packer writes.
std::string StoredZip(const std::vector<std::pair<std::string, std::string>>& members);

// The host file at `path`, opened for reading; null when it cannot be.
std::unique_ptr<File> OpenForReading(const std::filesystem::path& path);

}  // namespace vorn
