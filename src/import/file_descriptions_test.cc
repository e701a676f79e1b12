/*
 * Runs FileDescriptions on an in-memory disk and checks which source describes a file, what an
 * unreadable archive leaves behind, and that directories stay apart. Each test adds its files
 * before it asks for a description, since a DESCRIPT.ION is read only when the first one is asked
 * for. The results are judged by the returned lines, the notes and the statistics together.
 */
#include "import/file_descriptions.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "doubles/archive_tools.h"
#include "doubles/memory_file_system.h"
#include "doubles/string_notes.h"
#include "platform/dos/dos_error.h"

namespace vorn {
namespace {

constexpr std::string_view kDir = "D:\\CD\\";

class FileDescriptionsTest : public ::testing::Test {
 protected:
  // The members declared first are built first: descriptions_ keeps references to fs_ and notes_,
  // so it has to stay declared after both.
  FileDescriptionsTest() : descriptions_(fs_, notes_) { fs_.AddDirectory(kDir); }

  // Sets kDir again on every call, so a test of another directory has to call SetDirectory and
  // Describe itself.
  std::vector<std::string> Describe(std::string_view name, DescriptionSource expected) {
    descriptions_.SetDirectory(kDir);
    std::vector<std::string> lines;
    EXPECT_EQ(descriptions_.Describe(name, &lines), expected) << name;
    return lines;
  }

  MemoryFileSystem fs_;
  StringNotes notes_;
  FileDescriptions descriptions_;
};

TEST_F(FileDescriptionsTest, DescriptIonComesBeforeTheArchivesText) {
  const std::string diz = LzhArchive({{"FILE_ID.DIZ", "From the archive\r\nsecond line\r\n"}});
  fs_.AddFile("D:\\CD\\BOTH.LZH", diz);
  fs_.AddFile("D:\\CD\\ONLY.LZH", diz);
  fs_.AddFile("D:\\CD\\NODIZ.LZH", LzhArchive({{"README.TXT", "no diz here"}}));
  fs_.AddFile("D:\\CD\\PLAIN.TXT", "text");
  // Often hidden; a quoted long name, a ^D tail and a subdirectory's line.
  fs_.AddFile("D:\\CD\\DESCRIPT.ION",
              "both.lzh From DESCRIPT.ION\x04tail of another program\r\n"
              "\"long name.txt\" a long name\r\nSUB a subdirectory\r\n",
              0, kAttrHidden);

  // The list writes the name in lower case, and the text ends before the ^D.
  EXPECT_EQ(Describe("BOTH.LZH", DescriptionSource::kDescriptIon),
            (std::vector<std::string>{"From DESCRIPT.ION"}));
  EXPECT_EQ(Describe("ONLY.LZH", DescriptionSource::kDiz),
            (std::vector<std::string>{"From the archive", "second line"}));
  EXPECT_TRUE(Describe("NODIZ.LZH", DescriptionSource::kNone).empty());
  EXPECT_TRUE(Describe("PLAIN.TXT", DescriptionSource::kNone).empty());
  // An archive that was read but holds no FILE_ID.DIZ is no failure, so NODIZ.LZH leaves no note.
  EXPECT_TRUE(notes_.lines.empty());
  EXPECT_GT(descriptions_.stats().archive_bytes_read, 0u);
}

TEST_F(FileDescriptionsTest, AnArchiveThatCannotBeReadGetsANoteAndNoDescription) {
  // The extension alone makes this file count as an archive; its content then fails to read as
  // one.
  fs_.AddFile("D:\\CD\\FAKE.ZIP", "this is no archive at all");
  fs_.AddFile("D:\\CD\\GONE.ARJ", "x");
  fs_.FailOpen("D:\\CD\\GONE.ARJ", kDosAccessDenied);
  EXPECT_TRUE(Describe("FAKE.ZIP", DescriptionSource::kNone).empty());
  EXPECT_TRUE(Describe("GONE.ARJ", DescriptionSource::kNone).empty());
  EXPECT_EQ(descriptions_.stats().archives_unread, 2u);
  // Stops the test here if the count is wrong, because the next lines index both notes.
  ASSERT_EQ(notes_.lines.size(), 2u);
  EXPECT_NE(notes_.lines[0].find("D:\\CD\\FAKE.ZIP"), std::string::npos) << notes_.lines[0];
  EXPECT_NE(notes_.lines[1].find("5 - Access Denied"), std::string::npos) << notes_.lines[1];
}

TEST_F(FileDescriptionsTest, EachDirectoryHasItsOwnDescriptIon) {
  fs_.AddFile("D:\\CD\\DESCRIPT.ION", "A.TXT first directory\r\n");
  fs_.AddDirectory("D:\\CD2\\");
  fs_.AddFile("D:\\CD2\\A.TXT", "a");
  EXPECT_EQ(Describe("A.TXT", DescriptionSource::kDescriptIon).at(0), "first directory");
  // The fixture's Describe would switch back to D:\CD\, where A.TXT has a description.
  descriptions_.SetDirectory("D:\\CD2\\");
  std::vector<std::string> lines;
  EXPECT_EQ(descriptions_.Describe("A.TXT", &lines), DescriptionSource::kNone);
}

}  // namespace
}  // namespace vorn
