/*
 * Runs LineFile on files in a temporary directory and compares the bytes left on disk with the
 * expected text. Most cases seed a file, open it, append and read it back, so both the cut at
 * opening and the new lines show in one comparison. The limited write runs in a callback that
 * returns a different number for each step, so a wrong status tells which step failed.
 */
#include "platform/host_files/line_file.h"

#include <gtest/gtest.h>

#include "doubles/host_files.h"
#include "platform/dos/dos_error.h"

namespace vorn {
namespace {

TEST(LineFileTest, AppendsWholeLinesAfterWhatTheFileHeld) {
  TempDir dir;
  const std::string path = dir.str() + "/report.txt";
  WriteHostFile(path, "old\n");
  std::unique_ptr<LineFile> file;
  int host_error = 0;
  ASSERT_EQ(LineFile::Open(path, &file, &host_error), kDosOk);
  EXPECT_FALSE(file->cut_partial_line());
  EXPECT_TRUE(file->Append("one\ttwo"));
  // An empty line still puts out its "\n", the blank line in the expected text.
  EXPECT_TRUE(file->Append(""));
  file->AppendOnTheWayOut("last", 100);
  EXPECT_EQ(ReadHostFile(path), "old\none\ttwo\n\nlast\n");
}

TEST(LineFileTest, CutsALineAKilledRunLeftHalfWritten) {
  struct Case {
    std::string before;
    std::string kept;
  } cases[] = {
      {"a\nb\nhalf", "a\nb\n"},
      {"no line end at all", ""},
      {"a\n" + std::string(10000, 'x'), "a\n"},  // back over more than one chunk
      {std::string(5000, 'y') + "\n" + std::string(3000, 'z'), std::string(5000, 'y') + "\n"},
  };
  // The second seed has no "\n", so the cut leaves nothing; the last goes from 8,001 bytes to
  // 5,001.
  for (const Case& c : cases) {
    TempDir dir;
    const std::string path = dir.str() + "/report.txt";
    WriteHostFile(path, c.before);
    std::unique_ptr<LineFile> file;
    int host_error = 0;
    ASSERT_EQ(LineFile::Open(path, &file, &host_error), kDosOk);
    EXPECT_TRUE(file->cut_partial_line());
    ASSERT_TRUE(file->Append("next"));
    EXPECT_EQ(ReadHostFile(path), c.kept + "next\n") << c.before.substr(0, 20);
  }
}

TEST(LineFileTest, AnOpenThatFailsSaysWhy) {
  TempDir dir;
  std::unique_ptr<LineFile> file;
  int host_error = 0;
  EXPECT_EQ(LineFile::Open(dir.str() + "/missing/report.txt", &file, &host_error),
            kDosPathNotFound);
  // Opening creates the file but not the directory above it.
  EXPECT_EQ(host_error, ENOENT);
  // A directory where the file should be.
  EXPECT_EQ(LineFile::Open(dir.str(), &file, &host_error), kDosAccessDenied);
  EXPECT_EQ(file, nullptr);
}

TEST(LineFileTest, AFailedWriteLeavesNoPartOfItsLineAndEndsTheWriting) {
  TempDir dir;
  const std::string path = dir.str() + "/report.txt";
  WriteHostFile(path, "first\n");
  // Room for 20 bytes: the second line fails half-way and is taken back.
  int status = RunWithFileSizeLimit(20, [&] {
    std::unique_ptr<LineFile> file;
    int host_error = 0;
    if (LineFile::Open(path, &file, &host_error) != kDosOk) return 1;
    // 6 bytes are there and these 11 make 17; the next line needs 23 more and fails, while "x"
    // with its "\n" would end at 19.
    if (!file->Append("0123456789")) return 2;
    if (file->Append("this line does not fit")) return 3;
    if (file->host_error() != EFBIG) return 4;
    // Nothing after a failure, even what would fit.
    if (file->Append("x")) return 5;
    return 0;
  });
  EXPECT_EQ(status, 0);
  EXPECT_EQ(ReadHostFile(path), "first\n0123456789\n");

  std::unique_ptr<LineFile> full;
  int host_error = 0;
  // This device opens normally and refuses each write, so the error comes from Append.
  ASSERT_EQ(LineFile::Open("/dev/full", &full, &host_error), kDosOk);
  EXPECT_FALSE(full->Append("lost"));
  EXPECT_EQ(full->host_error(), ENOSPC);
}

}  // namespace
}  // namespace vorn
