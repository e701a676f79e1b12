#include "platform/drives/make_drive.h"

#include <gtest/gtest.h>

#include "doubles/host_files.h"
#include "platform/dos/dos_error.h"
#include "platform/drives/archive_drive.h"
#include "platform/drives/image_drive.h"

namespace vorn {
namespace {

namespace fs = std::filesystem;

TEST(MakeDriveTest, EachLetterGetsTheDriveItsEntryNames) {
  TempDir dir;
  fs::create_directories(dir.path() / "bbs");
  WriteHostFile(dir.path() / "empty.iso", "");
  // A cue sheet is told by its name, after every mark.
  WriteHostFile(dir.path() / "disc.cue", "FILE \"disc.bin\" BINARY\n");
  WriteHostFile(dir.path() / "zip.cue", std::string("PK\5\6") + std::string(18, '\0'));
  WriteHostFile(dir.path() / "cd.zip", std::string("PK\5\6") + std::string(18, '\0'));
  WriteHostFile(dir.path() / "cd.tgz", "\x1f\x8b\x08");
  // An image whose first bytes look like a tar's: its volume descriptor
  // decides.
  std::string iso(40000, '\0');
  iso.replace(257, 5, "ustar");
  iso.replace(32769, 5, "CD001");
  WriteHostFile(dir.path() / "tar.iso", iso);
  std::vector<std::string> notes;
  DriveMap map({{'C', "bbs"},
                {'D', "empty.iso"},
                {'E', "none"},
                {'F', "cd.zip"},
                {'G', "cd.tgz"},
                {'H', "tar.iso"},
                {'I', "disc.cue"},
                {'J', "zip.cue"}},
               dir.str(), [&notes](std::string_view note) { notes.emplace_back(note); });
  HostDriveShared host(map, nullptr);
  enum Kind { kDirectory, kImage, kArchive, kUnknown };
  struct Case {
    char letter;
    Kind kind;
  } cases[] = {
      {'C', kDirectory},
      // A regular file that no reader takes: a drive that says so when it
      // is first used.
      {'D', kUnknown},
      // A path that is not there is a directory drive that cannot be used.
      {'E', kDirectory},
      {'F', kArchive},
      {'G', kArchive},
      {'H', kImage},
      {'I', kImage},
      {'J', kArchive},
      {0, kDirectory},  // the host's root
  };
  for (const Case& c : cases) {
    std::unique_ptr<Drive> drive = MakeDrive(c.letter, map, host);
    ASSERT_NE(drive, nullptr) << c.letter;
    EXPECT_EQ(dynamic_cast<HostDirectoryDrive*>(drive.get()) != nullptr, c.kind == kDirectory)
        << c.letter;
    EXPECT_EQ(dynamic_cast<ImageDrive*>(drive.get()) != nullptr, c.kind == kImage) << c.letter;
    EXPECT_EQ(dynamic_cast<ArchiveDrive*>(drive.get()) != nullptr, c.kind == kArchive) << c.letter;
  }
  EXPECT_TRUE(notes.empty());
  std::unique_ptr<Drive> unknown = MakeDrive('D', map, host);
  std::vector<DirEntry> entries;
  EXPECT_EQ(unknown->ListDirectory(DosPath{'D', {}}, &entries), kDosPathNotFound);
  std::unique_ptr<File> file;
  EXPECT_EQ(unknown->Open(DosPath{'D', {"FILES.BBS"}}, OpenMode::kRead, &file), kDosPathNotFound);
  EXPECT_EQ(notes, (std::vector<std::string>{"drive D: is mapped to " + dir.str() +
                                             "/empty.iso, which cannot be read: it is neither a "
                                             "disc image nor an archive VORN reads"}));
  notes.clear();
  EXPECT_EQ(MakeDrive('Q', map, host), nullptr);
  EXPECT_EQ(notes.size(), 1u);
}

}  // namespace
}  // namespace vorn
