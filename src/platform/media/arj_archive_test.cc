#include "platform/media/arj_archive.h"

#include <gtest/gtest.h>

#include <map>

#include "doubles/archive_tools.h"
#include "doubles/host_files.h"
#include "platform/dos/crc32.h"
#include "platform/dos/dos_name.h"

namespace vorn {
namespace {

namespace fs = std::filesystem;

// Text that compresses well but not trivially, long enough for several
// blocks of the compressed methods.
std::string WordText(size_t size) {
  static const char* const kWords[] = {"alpha",  "beta", "file", "list",  "the",   "BBS",
                                       "CD-ROM", "of",   "\r\n", "gamma", "delta", "archive"};
  std::string text;
  uint32_t seed = 12345;
  while (text.size() < size) {
    seed = seed * 1103515245 + 12345;
    text += kWords[(seed >> 16) % 12];
    text += ' ';
  }
  text.resize(size);
  return text;
}

std::string NoiseBytes(size_t size) {
  std::string data(size, 0);
  uint32_t seed = 99;
  for (char& c : data) {
    seed = seed * 1664525 + 1013904223;
    c = static_cast<char>(seed >> 24);
  }
  return data;
}

class ArjArchiveTest : public ::testing::Test {
 protected:
  void SetUp() override {
    files_ = {{"TEXT.TXT", WordText(200000)},
              {"NOISE.BIN", NoiseBytes(70000)},
              {"SHORT.TXT", "A fine program\r\n"},
              {"EMPTY.DAT", ""}};
    for (const auto& [name, data] : files_) WriteHostFile(dir_.path() / name, data);
  }

  // The archive made by arj with `options`, the files in the order given.
  fs::path Make(const std::string& options) {
    fs::path archive = dir_.path() / "T.ARJ";
    fs::remove(archive);
    EXPECT_TRUE(RunIn(dir_.path(),
                      "arj a -y " + options + " T.ARJ TEXT.TXT NOISE.BIN SHORT.TXT EMPTY.DAT"));
    return archive;
  }

  // Each member's name and its data read to `limit` bytes.
  std::map<std::string, std::string> ReadAll(const fs::path& archive, size_t limit) {
    std::unique_ptr<File> file = OpenForReading(archive);
    EXPECT_TRUE(file);
    ArjArchive arj(*file);
    std::string why;
    EXPECT_EQ(arj.Open(&why), ArjStatus::kOk) << why;
    std::map<std::string, std::string> read;
    ArjMember member;
    ArjStatus status;
    while ((status = arj.Next(&member, &why)) == ArjStatus::kOk) {
      std::string data;
      EXPECT_EQ(arj.ReadData(member, limit, &data, &why), ArjStatus::kOk) << member.name << why;
      read[member.name] = data;
    }
    EXPECT_EQ(status, ArjStatus::kEnd) << why;
    return read;
  }

  TempDir dir_;
  std::map<std::string, std::string> files_;
};

TEST_F(ArjArchiveTest, EveryMethodReadsBackWhatWasStored) {
  REQUIRE_PROGRAM("arj");
  for (const char* method : {"-m0", "-m1", "-m2", "-m3", "-m4"}) {
    SCOPED_TRACE(method);
    std::map<std::string, std::string> read = ReadAll(Make(method), 1 << 20);
    EXPECT_EQ(read, files_);
  }
}

TEST_F(ArjArchiveTest, ReadsOnlyAsFarAsTheLimit) {
  REQUIRE_PROGRAM("arj");
  for (const char* method : {"-m0", "-m1", "-m4"}) {
    SCOPED_TRACE(method);
    std::map<std::string, std::string> read = ReadAll(Make(method), 1000);
    EXPECT_EQ(read["TEXT.TXT"], files_["TEXT.TXT"].substr(0, 1000));
    EXPECT_EQ(read["SHORT.TXT"], files_["SHORT.TXT"]);
  }
}

TEST_F(ArjArchiveTest, ADamagedOrForeignFileIsToldApart) {
  REQUIRE_PROGRAM("arj");
  std::string sound = ReadHostFile(Make("-m1"));
  // Where the first member's header and data are: after the main header.
  size_t first_header =
      4 + (static_cast<uint8_t>(sound[2]) | static_cast<uint8_t>(sound[3]) << 8) + 4 + 2;
  size_t first_data = sound.find("TEXT.TXT") + 200;
  struct Case {
    const char* what;
    std::string bytes;
    ArjStatus open, members;
  };
  // A byte's bits flipped: a byte set to a value may have held it already
  // (a member's time stamp is the test's own time).
  auto changed = [&](size_t at) {
    std::string bytes = sound;
    bytes[at] = static_cast<char>(~bytes[at]);
    return bytes;
  };
  const Case cases[] = {
      {"not an archive", "PK\3\4 something else", ArjStatus::kNotArj, ArjStatus::kNotArj},
      {"an empty file", "", ArjStatus::kNotArj, ArjStatus::kNotArj},
      {"the main header's CRC broken", changed(10), ArjStatus::kDamaged, ArjStatus::kDamaged},
      {"a member header's CRC broken", changed(first_header + 12), ArjStatus::kOk,
       ArjStatus::kDamaged},
      {"compressed data changed", changed(first_data), ArjStatus::kOk, ArjStatus::kDamaged},
      {"cut short", sound.substr(0, sound.size() / 2), ArjStatus::kOk, ArjStatus::kDamaged},
      {"the end mark missing", sound.substr(0, sound.size() - 4), ArjStatus::kOk,
       ArjStatus::kDamaged},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fs::path path = dir_.path() / "BAD.ARJ";
    WriteHostFile(path, c.bytes);
    std::unique_ptr<File> file = OpenForReading(path);
    ArjArchive arj(*file);
    std::string why;
    ASSERT_EQ(arj.Open(&why), c.open) << why;
    if (c.open != ArjStatus::kOk) continue;
    ArjStatus status;
    ArjMember member;
    std::string data;
    while ((status = arj.Next(&member, &why)) == ArjStatus::kOk &&
           (status = arj.ReadData(member, 1 << 20, &data, &why)) == ArjStatus::kOk) {
    }
    EXPECT_EQ(status, c.members) << why;
    EXPECT_FALSE(why.empty());
  }
}

TEST_F(ArjArchiveTest, AnEncryptedMemberIsNotRead) {
  REQUIRE_PROGRAM("arj");
  std::unique_ptr<File> file = OpenForReading(Make("-m1 -gsecret"));
  ArjArchive arj(*file);
  std::string why;
  ASSERT_EQ(arj.Open(&why), ArjStatus::kOk) << why;
  ArjMember member;
  ASSERT_EQ(arj.Next(&member, &why), ArjStatus::kOk) << why;
  std::string data;
  EXPECT_EQ(arj.ReadData(member, 100, &data, &why), ArjStatus::kUnsupported);
  EXPECT_EQ(why, "the member is encrypted");
  EXPECT_TRUE(data.empty());
}

// A DOS packer stores the DOS time and date; ARJ on UNIX and NeXT stores
// the host's own time, read by the local calendar as a host file's is.
TEST(ArjMemberTest, DateAsItsHostStoredIt) {
  const int64_t noon_1995 = 803217600;  // 15 June 1995, 14:00 UTC
  struct Case {
    uint8_t host_os;
    uint32_t stamp;
    uint16_t date;
  } cases[] = {
      {0, (uint32_t{DosDate(1994, 12, 10)} << 16) | 0x6000, DosDate(1994, 12, 10)},
      {11, uint32_t{DosDate(2001, 2, 3)} << 16, DosDate(2001, 2, 3)},
      {2, static_cast<uint32_t>(noon_1995), DosDateFromTime(noon_1995)},
      {8, static_cast<uint32_t>(noon_1995), DosDateFromTime(noon_1995)},
  };
  for (const Case& c : cases) {
    ArjMember member;
    member.host_os = c.host_os;
    member.stamp = c.stamp;
    EXPECT_EQ(member.DosDateWord(), c.date) << int{c.host_os};
  }
}

TEST(Crc32Test, MatchesTheKnownCheckValue) {
  EXPECT_EQ(Crc32Of("123456789"), 0xCBF43926u);
  EXPECT_EQ(Crc32().Add("1234").Add("56789").value(), 0xCBF43926u);
}

}  // namespace
}  // namespace vorn
