#include "platform/run_lock.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include "doubles/host_files.h"
#include "platform/dos_error.h"

namespace vorn {
namespace {

// Whether another process could take the lock on `dir` without waiting.
int16_t OtherProcessTries(const std::string& dir) {
  pid_t child = fork();
  if (child == 0) {
    RunLock lock;
    _exit(lock.Acquire(dir, false));
  }
  int status = 0;
  waitpid(child, &status, 0);
  return static_cast<int16_t>(WEXITSTATUS(status));
}

TEST(RunLockTest, OneRunPerDirectory) {
  TempDir bbs;
  {
    RunLock lock;
    ASSERT_EQ(lock.Acquire(bbs.str(), false), kDosOk);
    EXPECT_TRUE(lock.held());
    EXPECT_EQ(OtherProcessTries(bbs.str()), kDosFileLocked);
  }
  EXPECT_EQ(OtherProcessTries(bbs.str()), kDosOk);
}

TEST(RunLockTest, AWaitingRunGoesOnWhenTheFirstEnds) {
  TempDir bbs;
  int release[2];
  ASSERT_EQ(pipe(release), 0);
  pid_t holder = fork();
  if (holder == 0) {
    RunLock lock;
    // Waiting: a probe of the test's below may hold the lock for a moment.
    if (lock.Acquire(bbs.str(), true) != kDosOk) _exit(1);
    close(release[1]);
    char byte;
    (void)!read(release[0], &byte, 1);  // until the test closes its end
    _exit(0);
  }
  close(release[0]);
  // The holder has the lock once a try without waiting fails.
  bool locked = false;
  for (int i = 0; i < 10000 && !locked; ++i) {
    locked = OtherProcessTries(bbs.str()) == kDosFileLocked;
    if (!locked) usleep(1000);
  }
  ASSERT_TRUE(locked);
  close(release[1]);
  RunLock lock;
  EXPECT_EQ(lock.Acquire(bbs.str(), true), kDosOk);
  int status = 0;
  waitpid(holder, &status, 0);
  EXPECT_EQ(WEXITSTATUS(status), 0);
}

TEST(RunLockTest, AMissingDirectoryIsNotLocked) {
  TempDir bbs;
  RunLock lock;
  EXPECT_EQ(lock.Acquire(bbs.str() + "/missing", false), kDosPathNotFound);
  EXPECT_FALSE(lock.held());
}

}  // namespace
}  // namespace vorn
