/*
 * Checks the directory lock between processes, with forked children that try it or hold it. In the
 * waiting case pipes set the order instead of delays: a byte says the child has the lock, and a
 * closed end lets it finish.
 */
#include "platform/host_files/run_lock.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include "doubles/host_files.h"
#include "platform/dos/dos_error.h"

namespace vorn {
namespace {

// Whether another process could take the lock on `dir` without waiting.
int16_t OtherProcessTries(const std::string& dir) {
  pid_t child = fork();
  if (child == 0) {
    RunLock lock;
    // The result travels as the exit status, which carries 8 bits; _exit leaves out the exit
    // handlers copied from the parent.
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
  // The end of the block destroyed the lock, which closed its descriptor.
  EXPECT_EQ(OtherProcessTries(bbs.str()), kDosOk);
}

TEST(RunLockTest, AWaitingRunGoesOnWhenTheFirstEnds) {
  TempDir bbs;
  int ready[2];
  int release[2];
  ASSERT_EQ(pipe(ready), 0);
  ASSERT_EQ(pipe(release), 0);
  pid_t holder = fork();
  if (holder == 0) {
    RunLock lock;
    char byte = lock.Acquire(bbs.str(), false) == kDosOk ? 'y' : 'n';
    (void)!write(ready[1], &byte, 1);
    // With its own copy of this end open, the child's read would never see the end of the pipe.
    close(release[1]);
    (void)!read(release[0], &byte, 1);  // until the test closes its end
    _exit(0);
  }
  close(ready[1]);
  close(release[0]);
  // The holder says when it has the lock; no other process tries before.
  char held = 0;
  ASSERT_EQ(read(ready[0], &held, 1), 1);
  ASSERT_EQ(held, 'y');
  EXPECT_EQ(OtherProcessTries(bbs.str()), kDosFileLocked);
  // Ends the child's read; it exits without a Release, so the end of the process frees the lock.
  close(release[1]);
  RunLock lock;
  EXPECT_EQ(lock.Acquire(bbs.str(), true), kDosOk);
  int status = 0;
  waitpid(holder, &status, 0);
  EXPECT_EQ(WEXITSTATUS(status), 0);
  close(ready[0]);
}

TEST(RunLockTest, AMissingDirectoryIsNotLocked) {
  TempDir bbs;
  RunLock lock;
  EXPECT_EQ(lock.Acquire(bbs.str() + "/missing", false), kDosPathNotFound);
  EXPECT_FALSE(lock.held());
}

}  // namespace
}  // namespace vorn
