// The program's host paths and Windows': "/D:/GAMES" is D:\GAMES,
// "/UNC/server/share" is \\server\share, either way round, and a real path
// found through the file system comes back in the program's form.

#include <gtest/gtest.h>
#include <windows.h>

#include <string>

#include "platform/host_files/host_path.h"
#include "platform/win/posix.h"
#include "windows/units/test_folder.h"

namespace vorn {
namespace {

using testing::TestFolder;

TEST(PosixPathsTest, HostPathsAreWindowsPaths) {
  const struct {
    const char* host;
    const wchar_t* windows;
  } cases[] = {
      {"/D:", L"D:\\"},
      {"/D:/", L"D:\\"},
      {"/D:/GAMES", L"D:\\GAMES"},
      {"/E:/ISO/SIMTEL.ISO", L"E:\\ISO\\SIMTEL.ISO"},
      {"/UNC/server/share", L"\\\\server\\share"},
      {"/UNC/server/share/GAMES/DOOM", L"\\\\server\\share\\GAMES\\DOOM"},
      {"cd/GAMES", L"cd\\GAMES"},
      // Above the drives there is nothing to open.
      {"/", L""},
      {"/GAMES", L""},
      {"/UNC/", L""},
  };
  for (const auto& c : cases) EXPECT_EQ(WindowsPath(c.host), c.windows) << c.host;
}

TEST(PosixPathsTest, WindowsPathsComeBackInTheProgramsForm) {
  const struct {
    const wchar_t* windows;
    const char* host;
  } cases[] = {
      {L"D:\\", "/D:"},
      {L"d:\\games\\", "/D:/games"},
      {L"E:\\ISO\\SIMTEL.ISO", "/E:/ISO/SIMTEL.ISO"},
      {L"\\\\?\\C:\\BBS", "/C:/BBS"},
      {L"\\??\\C:\\BBS", "/C:/BBS"},
      {L"\\\\server\\share\\x", "/UNC/server/share/x"},
      {L"\\\\?\\UNC\\server\\share\\x", "/UNC/server/share/x"},
      {L"C:/BBS/CDLIST", "/C:/BBS/CDLIST"},
  };
  for (const auto& c : cases) {
    const std::string host = HostPathOf(c.windows);
    EXPECT_EQ(host, c.host);
    // And the way back leads to the same place.
    EXPECT_EQ(HostPathOf(WindowsPath(host)), host);
  }
}

// A real path is the folder as the file system names it, in the program's
// form, whatever the spelling it was given; so is the working directory.
TEST(PosixPathsTest, ARealPathIsTheFoldersOwn) {
  TestFolder folder;
  folder.MakeFolder("Games/Doom");
  const std::string games = folder.Host("Games");
  for (const std::string& spelt :
       {games, folder.Host("Games/Doom/.."), folder.Host("Games") + "/", folder.Host("GAMES")}) {
    const std::string real = RealPathOf(spelt);
    // The drive letter as the program writes it, the rest as on the disk.
    EXPECT_EQ(real.substr(0, 3), "/C:") << spelt;
    EXPECT_EQ(real.substr(3), games.substr(3)) << spelt;
  }
  EXPECT_EQ(RealPathOf(folder.Host("Missing")), "");

  wchar_t was[MAX_PATH];
  GetCurrentDirectoryW(MAX_PATH, was);
  ASSERT_TRUE(SetCurrentDirectoryW(folder.Windows("Games/Doom").c_str()));
  const std::string cwd = WorkingDirectory();
  SetCurrentDirectoryW(was);
  EXPECT_EQ(cwd.substr(3), folder.Host("Games/Doom").substr(3));
}

}  // namespace
}  // namespace vorn
