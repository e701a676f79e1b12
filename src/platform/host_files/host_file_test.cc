#include "platform/host_files/host_file.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "doubles/file_contents.h"
#include "doubles/host_files.h"
#include "platform/dos/dos_error.h"

namespace vorn {
namespace {

HostFile OpenHost(const std::filesystem::path& path, bool writable) {
  UniqueFd fd(::open(path.c_str(), (writable ? O_RDWR : O_RDONLY) | O_CLOEXEC));
  EXPECT_TRUE(fd) << path;
  return HostFile(std::move(fd), writable, std::filesystem::file_size(path));
}

TEST(HostFileTest, ReadWriteSeekTruncate) {
  TempDir dir;
  WriteHostFile(dir.path() / "LIST.BBS", "hello");
  HostFile reader = OpenHost(dir.path() / "LIST.BBS", false);
  EXPECT_EQ(reader.Write("x", 1), kDosAccessDenied);
  EXPECT_EQ(reader.Truncate(0), kDosAccessDenied);

  HostFile file = OpenHost(dir.path() / "LIST.BBS", true);
  uint64_t size = 0;
  ASSERT_EQ(file.Size(&size), kDosOk);
  EXPECT_EQ(size, 5u);
  ASSERT_EQ(file.Seek(size), kDosOk);
  ASSERT_EQ(file.Write(" world", 6), kDosOk);
  ASSERT_EQ(file.Seek(0), kDosOk);
  EXPECT_EQ(ReadAll(file), "hello world");
  ASSERT_EQ(file.Size(&size), kDosOk);
  EXPECT_EQ(size, 11u);
  ASSERT_EQ(file.Truncate(4), kDosOk);
  EXPECT_EQ(ReadHostFile(dir.path() / "LIST.BBS"), "hell");
  ASSERT_EQ(file.Size(&size), kDosOk);
  EXPECT_EQ(size, 4u);
}

// A writable file opened without its size learns it when first asked: a
// file by its end, a FIFO (which has no end to seek to) as empty.
TEST(HostFileTest, SizeNotGivenAtTheOpenIsLearntWhenAsked) {
  TempDir dir;
  WriteHostFile(dir.path() / "FILECFG.PRO", "abcd");
  ASSERT_EQ(::mkfifo((dir.path() / "FIFO").c_str(), 0600), 0);
  struct Case {
    const char* name;
    uint64_t size;
  } cases[] = {{"FILECFG.PRO", 4}, {"FIFO", 0}};
  for (const Case& c : cases) {
    UniqueFd fd(::open((dir.path() / c.name).c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC));
    ASSERT_TRUE(fd) << c.name;
    HostFile file(std::move(fd), true, std::nullopt);
    uint64_t size = 99;
    ASSERT_EQ(file.Size(&size), kDosOk) << c.name;
    EXPECT_EQ(size, c.size) << c.name;
  }
  HostFile appended(UniqueFd(::open((dir.path() / "FILECFG.PRO").c_str(), O_RDWR | O_CLOEXEC)),
                    true, std::nullopt);
  uint64_t end = 0;
  ASSERT_EQ(appended.Size(&end), kDosOk);
  ASSERT_EQ(appended.Seek(end), kDosOk);
  ASSERT_EQ(appended.Write("ef", 2), kDosOk);
  EXPECT_EQ(ReadHostFile(dir.path() / "FILECFG.PRO"), "abcdef");
}

TEST(HostFileTest, WriteToAFullDeviceFailsAndLeavesNothing) {
  UniqueFd fd(::open("/dev/full", O_RDWR | O_CLOEXEC));
  ASSERT_TRUE(fd);
  HostFile file(std::move(fd), true, 0);
  EXPECT_EQ(file.Write("line\r\n", 6), kDosAccessDenied);
  uint64_t offset = 0;
  EXPECT_FALSE(file.Torn(&offset));
}

// A file-size limit makes the kernel write part of a write and then refuse:
// what the write let through is taken back where it can be, and where it
// cannot (it overwrote old bytes) the file says where it is torn.
TEST(HostFileTest, WriteThatFailsHalfWayLeavesTheFileAsItWas) {
  struct Case {
    const char* name;
    std::string old_content;
    uint64_t position;
    const char* left;  // the file after the failed write
    int64_t torn_at;   // -1: not torn
  } cases[] = {
      {"an append", "abcd", 4, "abcd", -1},
      {"a write past the end", "abcd", 6, "abcd", -1},
      {"a write over the end", "abcdefgh", 4, "abcd0123", 4},
  };
  for (const Case& c : cases) {
    TempDir dir;
    const auto path = dir.path() / "FILECFG.PRO";
    WriteHostFile(path, c.old_content);
    int result = RunWithFileSizeLimit(10, [&] {
      HostFile file = OpenHost(path, true);
      file.Seek(c.position);
      if (file.Write("0123456789012345", 16) != kDosAccessDenied) return 1;
      uint64_t offset = 0;
      bool torn = file.Torn(&offset);
      if (torn != (c.torn_at >= 0)) return 2;
      if (torn && offset != static_cast<uint64_t>(c.torn_at)) return 3;
      uint64_t size = 0;
      if (file.Size(&size) != kDosOk || size != std::string_view(c.left).size()) return 4;
      return 0;
    });
    EXPECT_EQ(result, 0) << c.name;
    EXPECT_EQ(ReadHostFile(path), c.left) << c.name;
  }
}

// Opened for appending, a record goes to the end as it stands at that
// moment, past what another program added since our last one; one that a
// file-size limit stops half-way is cut off again.
TEST(HostFileTest, AppendGoesToTheEndAsItStandsAndLeavesNoPartialRecord) {
  TempDir dir;
  const auto path = dir.path() / "FILECFG.PRO";
  WriteHostFile(path, "abcd");
  auto open_append = [&] {
    UniqueFd fd(::open(path.c_str(), O_RDWR | O_APPEND | O_CLOEXEC));
    EXPECT_TRUE(fd) << path;
    return HostFile(std::move(fd), true, std::nullopt, true);
  };
  {
    HostFile file = open_append();
    ASSERT_EQ(file.Append("ef", 2), kDosOk);
    UniqueFd other(::open(path.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC));
    ASSERT_EQ(::write(other.get(), "XY", 2), 2);
    ASSERT_EQ(file.Append("gh", 2), kDosOk);
  }
  EXPECT_EQ(ReadHostFile(path), "abcdefXYgh");

  int result = RunWithFileSizeLimit(14, [&] {
    HostFile file = open_append();
    if (file.Append("0123456789", 10) != kDosAccessDenied) return 1;
    uint64_t offset = 0;
    if (file.Torn(&offset)) return 2;
    if (file.Append("01", 2) != kDosOk) return 3;
    return 0;
  });
  EXPECT_EQ(result, 0);
  EXPECT_EQ(ReadHostFile(path), "abcdefXYgh01");
}

}  // namespace
}  // namespace vorn
