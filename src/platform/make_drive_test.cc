#include "platform/make_drive.h"

#include <gtest/gtest.h>

#include "doubles/host_files.h"
#include "platform/image_drive.h"

namespace vorn {
namespace {

namespace fs = std::filesystem;

TEST(MakeDriveTest, EachLetterGetsTheDriveItsEntryNames) {
  TempDir dir;
  fs::create_directories(dir.path() / "bbs");
  WriteHostFile(dir.path() / "disc.iso", "");
  std::vector<std::string> notes;
  DriveMap map({{'C', "bbs"}, {'D', "disc.iso"}, {'E', "none"}}, dir.str(),
               [&notes](std::string_view note) { notes.emplace_back(note); });
  HostDriveShared host(map, nullptr);
  struct Case {
    char letter;
    bool image;
  } cases[] = {
      {'C', false},
      // A regular file is an image drive, whatever its content: it says so
      // when it is first used.
      {'D', true},
      // A path that is not there is a directory drive that cannot be used.
      {'E', false},
      {0, false},  // the host's root
  };
  for (const Case& c : cases) {
    std::unique_ptr<Drive> drive = MakeDrive(c.letter, map, host);
    ASSERT_NE(drive, nullptr) << c.letter;
    EXPECT_EQ(dynamic_cast<ImageDrive*>(drive.get()) != nullptr, c.image) << c.letter;
    EXPECT_EQ(dynamic_cast<HostDirectoryDrive*>(drive.get()) != nullptr, !c.image) << c.letter;
  }
  EXPECT_TRUE(notes.empty());
  EXPECT_EQ(MakeDrive('Q', map, host), nullptr);
  EXPECT_EQ(notes.size(), 1u);
}

}  // namespace
}  // namespace vorn
