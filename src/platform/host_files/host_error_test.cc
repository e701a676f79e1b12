/*
 * Brings about real failures on the host, takes the errno each one leaves and checks the DOS
 * number it maps onto, once for an entry and once for a directory on the way. The calls run
 * through ErrnoOf, whose 0 means the call did not fail, and the tests check for that before they
 * look at the mapping. Errors hard to provoke are passed in as bare numbers.
 */
#include "platform/host_files/host_error.h"

#include <errno.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <unistd.h>

#include <functional>
#include <string>

#include "doubles/host_files.h"
#include "platform/dos/dos_error.h"

namespace vorn {
namespace {

// A directory of its own with a file in it, for failures made on the host.
class HostErrorTest : public ::testing::Test {
 protected:
  HostErrorTest() { WriteHostFile(temp_.path() / "FILE", ""); }

  // Declared first because dir_ is built from it and file_ from dir_; members are initialised in
  // this order.
  TempDir temp_;
  const std::string dir_ = temp_.str();
  const std::string file_ = dir_ + "/FILE";
};

// errno of `call`, which is to fail.
int ErrnoOf(const std::function<int()>& call) {
  errno = 0;
  int result = call();
  // Saved at once, since a later close may set errno itself.
  int error = errno;
  if (result >= 0) close(result);
  return result < 0 ? error : 0;
}

int OpenFailure(const std::string& path, int flags) {
  return ErrnoOf([&] { return open(path.c_str(), flags); });
}

// Each failure brought about on the host, and the number the user is told:
// for the file itself, and for a directory on the way to a file.
TEST_F(HostErrorTest, WhatTheUserIsToldForAHostFailure) {
  // The link's target is its own name, so following it ends in ELOOP.
  symlink("LOOP", (dir_ + "/LOOP").c_str());
  // Kept open until the cases have run: the lock lives as long as this open, and the "locked by
  // another open" case has to run into it.
  const int locked_fd = open(file_.c_str(), O_RDONLY);
  ASSERT_EQ(flock(locked_fd, LOCK_EX | LOCK_NB), 0);
  struct Case {
    const char* meaning;
    std::function<int()> failure;  // returns the errno of a failed call
    int16_t entry;
    int16_t directory;
  } cases[] = {
      {"missing", [&] { return OpenFailure(dir_ + "/ABSENT", O_RDONLY); }, kDosFileNotFound,
       kDosPathNotFound},
      {"a file where a directory should be",
       [&] { return OpenFailure(file_ + "/INSIDE", O_RDONLY); }, kDosPathNotFound,
       kDosPathNotFound},
      {"a link that leads to itself", [&] { return OpenFailure(dir_ + "/LOOP", O_RDONLY); },
       kDosPathNotFound, kDosPathNotFound},
      {"a name longer than the host takes",
       [&] { return OpenFailure(dir_ + "/" + std::string(300, 'N'), O_RDONLY); }, kDosPathNotFound,
       kDosPathNotFound},
      {"a directory opened for writing", [&] { return OpenFailure(dir_, O_WRONLY); },
       kDosAccessDenied, kDosPathNotFound},
      {"a full disk",
       [] {
         // Linux fails a write to this device with ENOSPC. That errno has no row of its own, so it
         // takes the fallback: 5 for an entry, 3 for a directory.
         int fd = open("/dev/full", O_WRONLY);
         int error = ErrnoOf([fd] { return static_cast<int>(write(fd, "x", 1)); });
         close(fd);
         return error;
       },
       kDosAccessDenied, kDosPathNotFound},
      {"locked by another open of the file",
       [&] {
         int fd = open(file_.c_str(), O_RDONLY);
         int error = ErrnoOf([fd] { return flock(fd, LOCK_EX | LOCK_NB); });
         close(fd);
         return error;
       },
       kDosFileLocked, kDosPathNotFound},
      {"no free descriptors",
       [&] {
         rlimit old;
         getrlimit(RLIMIT_NOFILE, &old);
         rlimit none = old;
         // With a soft limit of 0 the next open fails with EMFILE, while descriptors already open
         // stay usable. The old limit is put back before anything else needs a descriptor.
         none.rlim_cur = 0;
         setrlimit(RLIMIT_NOFILE, &none);
         int error = OpenFailure(file_, O_RDONLY);
         setrlimit(RLIMIT_NOFILE, &old);
         return error;
       },
       kDosTooManyOpenFiles, kDosTooManyOpenFiles},
  };
  for (const Case& c : cases) {
    int error = c.failure();
    ASSERT_NE(error, 0) << c.meaning;
    EXPECT_EQ(DosErrorFromErrno(error), c.entry) << c.meaning << ": " << strerrorname_np(error);
    EXPECT_EQ(DosErrorFromErrno(error, HostErrorContext::kDirectory), c.directory)
        << c.meaning << ": " << strerrorname_np(error);
  }
  close(locked_fd);
}

// A file the host refuses even to root: sysfs has no writer for it.
TEST_F(HostErrorTest, NoPermissionIsAccessDeniedEverywhere) {
  int error = OpenFailure("/sys/kernel/notes", O_WRONLY);
  if (error == ENOENT) GTEST_SKIP() << "no sysfs here";
  ASSERT_NE(error, 0);
  // EACCES and EPERM both satisfy this, as their rows hold the same number in both columns.
  EXPECT_EQ(DosErrorFromErrno(error), kDosAccessDenied);
  EXPECT_EQ(DosErrorFromErrno(error, HostErrorContext::kDirectory), kDosAccessDenied);
}

// Failures that cannot be brought about here on demand.
TEST(HostErrorNumbersTest, ShortagesKeepTheirNumbers) {
  for (int error : {ENOMEM, EMFILE, ENFILE}) {
    EXPECT_EQ(DosErrorFromErrno(error), DosErrorFromErrno(error, HostErrorContext::kDirectory))
        << strerrorname_np(error);
  }
  EXPECT_EQ(DosErrorFromErrno(ENOMEM), kDosInsufficientMemory);
  EXPECT_EQ(DosErrorFromErrno(ENFILE), kDosTooManyOpenFiles);
  EXPECT_EQ(DosErrorFromErrno(EPERM), kDosAccessDenied);
}

TEST(HostReasonTest, TheHostsWordsAreToldWhereTheySayMore) {
  EXPECT_EQ(HostReason(EIO), "Input/output error");
  EXPECT_EQ(HostReason(ENOSPC), "No space left on device");
  for (int error : {EIO, ENOSPC, EROFS, EDQUOT, EFBIG})
    EXPECT_TRUE(SaysMoreThanDos(error)) << error;
  // Of these, 0 and EISDIR have no row in the table and are ruled out by name; the others are
  // found in it.
  for (int error : {0, ENOENT, ENOTDIR, EACCES, EPERM, EISDIR, EMFILE, ENOMEM, EWOULDBLOCK}) {
    EXPECT_FALSE(SaysMoreThanDos(error)) << error;
  }
}

}  // namespace
}  // namespace vorn
