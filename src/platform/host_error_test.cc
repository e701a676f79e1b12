/*
 * Pins how host errno values become DOS error codes, and which of them are worth telling in the
 * host's own words. The first test runs each errno through both contexts, a file and a directory;
 * the second checks the text and the choice.
 */
#include "platform/host_error.h"

#include <errno.h>
#include <gtest/gtest.h>

#include "platform/dos_error.h"

namespace vorn {
namespace {

TEST(HostErrorTest, WhatTheUserIsToldForAHostFailure) {
  struct Case {
    const char* meaning;
    int error;
    int16_t entry;      // opening a file
    int16_t directory;  // reaching the directory it is in
  } cases[] = {
      {"missing", ENOENT, kDosFileNotFound, kDosPathNotFound},
      {"a file where a directory should be", ENOTDIR, kDosPathNotFound, kDosPathNotFound},
      {"no permission", EACCES, kDosAccessDenied, kDosAccessDenied},
      {"a directory opened as a file", EISDIR, kDosAccessDenied, kDosPathNotFound},
      {"a full disk", ENOSPC, kDosAccessDenied, kDosPathNotFound},
      {"no free descriptors", EMFILE, kDosTooManyOpenFiles, kDosTooManyOpenFiles},
      {"no memory", ENOMEM, kDosInsufficientMemory, kDosInsufficientMemory},
      {"locked by another program", EWOULDBLOCK, kDosFileLocked, kDosPathNotFound},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(DosErrorFromErrno(c.error), c.entry) << c.meaning;
    // The context matters: ENOENT is "file not found" for the entry itself but "path not found"
    // for its directory.
    EXPECT_EQ(DosErrorFromErrno(c.error, HostErrorContext::kDirectory), c.directory) << c.meaning;
  }
}

TEST(HostErrorTest, TheHostsWordsAreToldWhereTheySayMore) {
  EXPECT_EQ(HostReason(EIO), "Input/output error");
  EXPECT_EQ(HostReason(ENOSPC), "No space left on device");
  // A full disk, for one, reaches DOS as plain "access denied", which hides the cause.
  for (int error : {EIO, ENOSPC, EROFS, EDQUOT, EFBIG})
    EXPECT_TRUE(SaysMoreThanDos(error)) << error;
  // HostFileSystem::HostFailure stores 0 in place of these.
  for (int error : {0, ENOENT, ENOTDIR, EACCES, EPERM, EISDIR, EMFILE, ENOMEM, EWOULDBLOCK}) {
    EXPECT_FALSE(SaysMoreThanDos(error)) << error;
  }
}

}  // namespace
}  // namespace vorn
