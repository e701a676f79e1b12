#include "platform/host_files/contained_open.h"

#include <errno.h>
#include <fcntl.h>
#include <gtest/gtest.h>

#include <filesystem>

#include "doubles/host_files.h"
#include "doubles/older_kernel.h"

namespace vorn {
namespace {

namespace fs = std::filesystem;

// A drive (drive/) beside a host directory on no drive (outside/), with
// links of every kind in it; each case is opened with openat2 and, on a
// kernel without it, by the walk that stands in for it.
class ContainedOpenTest : public ::testing::TestWithParam<bool> {
 protected:
  ContainedOpenTest() {
    WriteHostFile(dir_.path() / "drive/real/file.txt", "in");
    WriteHostFile(dir_.path() / "outside/secret", "out");
    const fs::path drive = dir_.path() / "drive";
    fs::create_directory(drive / "sub");
    fs::create_symlink("../real/file.txt", drive / "sub/up.txt");
    fs::create_symlink(drive / "real/file.txt", drive / "absolute_in.txt");
    fs::create_symlink(dir_.path() / "outside/secret", drive / "absolute_out");
    fs::create_symlink("../outside/secret", drive / "relative_out");
    fs::create_directory_symlink("../outside", drive / "out_dir");
    fs::create_directory_symlink("/", drive / "host_root");
    fs::create_symlink("/proc/self/root/etc/hostname", drive / "magic");
  }

  // Runs `body` as this way has it: on this kernel, or on one without
  // openat2.
  template <typename Body>
  void InWay(Body body) {
    if (GetParam()) {
      body();
    } else {
      EXPECT_EXIT(RunWithoutOpenat2(body), ::testing::ExitedWithCode(0), "");
    }
  }

  std::string Drive() const { return fs::canonical(dir_.path() / "drive").string(); }

  TempDir dir_;
};

TEST_P(ContainedOpenTest, LinksAreFollowedOnlyWithinTheDrive) {
  struct Case {
    const char* path;
    int error;  // 0: opens
  };
  const Case cases[] = {
      {"real/file.txt", 0},      {"sub/up.txt", 0},        {"absolute_in.txt", 0},
      {"absolute_out", EXDEV},   {"relative_out", EXDEV},  {"out_dir", EXDEV},
      {"out_dir/secret", EXDEV}, {"host_root/etc", EXDEV}, {"magic", EXDEV},
      {"missing", ENOENT},
  };
  InWay([&] {
    DriveRootFd root(Drive());
    for (const Case& c : cases) {
      errno = 0;
      UniqueFd fd = root.Open(Drive() + "/" + c.path, O_RDONLY | O_CLOEXEC);
      EXPECT_EQ(fd ? 0 : errno, c.error) << c.path;
    }
  });
}

TEST_P(ContainedOpenTest, FromAnOpenDirectoryALinkMayLeadUpWithinTheDrive) {
  fs::create_symlink("../../outside/secret", dir_.path() / "drive/sub/out");
  InWay([&] {
    DriveRootFd root(Drive());
    const std::string sub = Drive() + "/sub";
    UniqueFd dir(::open(sub.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    ASSERT_TRUE(dir);
    EXPECT_TRUE(root.OpenAt(dir.get(), sub, "up.txt", O_RDONLY | O_CLOEXEC));
    errno = 0;
    EXPECT_FALSE(root.OpenAt(dir.get(), sub, "out", O_RDONLY | O_CLOEXEC));
    EXPECT_EQ(errno, EXDEV);
  });
}

std::string WayName(const ::testing::TestParamInfo<bool>& info) {
  return info.param ? "ThisKernel" : "WithoutOpenat2";
}

INSTANTIATE_TEST_SUITE_P(Ways, ContainedOpenTest, ::testing::Bool(), WayName);

}  // namespace
}  // namespace vorn
