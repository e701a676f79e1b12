#include "platform/host_files/stat_as_looked_up.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <fstream>

#include "platform/host_files/unique_fd.h"

namespace vorn {
namespace {

namespace fs = std::filesystem;

// What it fills in is what a stat gives, for a file, a directory, the open
// directory itself and a link followed; a missing name fails as a stat does.
TEST(StatAsLookedUpTest, GivesWhatAStatGives) {
  const fs::path dir =
      fs::temp_directory_path() / ("stat_as_looked_up_" + std::to_string(getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir / "sub");
  std::ofstream(dir / "file") << "twelve bytes";
  fs::create_symlink("file", dir / "link");
  UniqueFd dir_fd(::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  ASSERT_TRUE(dir_fd);
  for (const char* name : {"file", "sub", "", "link"}) {
    struct stat want;
    ASSERT_EQ(
        *name == '\0' ? ::fstat(dir_fd.get(), &want) : ::fstatat(dir_fd.get(), name, &want, 0), 0)
        << name;
    struct stat got;
    ASSERT_TRUE(StatAsLookedUp(dir_fd.get(), name, &got)) << name;
    EXPECT_EQ(got.st_mode & S_IFMT, want.st_mode & S_IFMT) << name;
    EXPECT_EQ(got.st_dev, want.st_dev) << name;
    EXPECT_EQ(got.st_ino, want.st_ino) << name;
    if (S_ISREG(want.st_mode)) {
      EXPECT_EQ(got.st_size, want.st_size) << name;
    }
  }
  struct stat none;
  EXPECT_FALSE(StatAsLookedUp(dir_fd.get(), "missing", &none));
  EXPECT_EQ(errno, ENOENT);
  fs::remove_all(dir);
}

}  // namespace
}  // namespace vorn
