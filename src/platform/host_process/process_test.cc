#include "platform/host_process/process.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>

namespace vorn {
namespace {

TEST(BackgroundThreadTest, JoinWaitsForTheTask) {
  std::atomic<bool> done{false};
  BackgroundThread thread;
  thread.Start([&] {
    PauseMilliseconds(20);
    done = true;
  });
  thread.Join();
  EXPECT_TRUE(done);
  thread.Join();  // a second wait returns at once
}

int exit_handler_pipe = -1;

// The end skips the exit handlers: one that would run writes a byte.
TEST(EndProcessNowTest, EndsWithTheStatusAndRunsNoExitHandler) {
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  pid_t child = fork();
  if (child == 0) {
    close(fds[0]);
    exit_handler_pipe = fds[1];
    std::atexit([] { (void)!write(exit_handler_pipe, "x", 1); });
    EndProcessNow(7);
  }
  close(fds[1]);
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  char byte;
  EXPECT_EQ(read(fds[0], &byte, 1), 0);
  close(fds[0]);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 7);
}

}  // namespace
}  // namespace vorn
