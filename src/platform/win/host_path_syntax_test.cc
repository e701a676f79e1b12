#include "platform/host_files/host_path_syntax.h"

#include <gtest/gtest.h>

#include <string>

namespace vorn {
namespace {

// A Windows path as the user writes it, the program's form of it, and the
// path a library that opens files by name is given for that form.
struct Spelling {
  const char* user;
  bool absolute;
  const char* host;
  const char* native;
};

TEST(HostPathSyntaxTest, WindowsPathsTakeTheProgramsForm) {
  const Spelling cases[] = {
      {"D:\\", true, "/D:/", "D:\\"},
      {"D:", true, "/D:", "D:\\"},
      {"d:\\games", true, "/D:/games", "D:\\games"},
      {"D:/GAMES/", true, "/D:/GAMES/", "D:\\GAMES\\"},
      // A drive's current directory is its root here.
      {"D:GAMES", true, "/D:/GAMES", "D:\\GAMES"},
      {"E:\\ISO\\SIMTEL.ISO", true, "/E:/ISO/SIMTEL.ISO", "E:\\ISO\\SIMTEL.ISO"},
      {"\\\\server\\share", true, "/UNC/server/share", "\\\\server\\share"},
      {"\\\\SERVER\\CDS\\SIMTEL", true, "/UNC/SERVER/CDS/SIMTEL", "\\\\SERVER\\CDS\\SIMTEL"},
      {"//server/share/x", true, "/UNC/server/share/x", "\\\\server\\share\\x"},
      {"\\BBS", true, "/BBS", "\\BBS"},
      {"..\\cd", false, "../cd", "..\\cd"},
      {"cd/sub", false, "cd/sub", "cd\\sub"},
      // The program's own form is taken as it stands.
      {"/D:/GAMES", true, "/D:/GAMES", "D:\\GAMES"},
  };
  for (const Spelling& c : cases) {
    EXPECT_EQ(IsAbsoluteHostPath(c.user), c.absolute) << c.user;
    const std::string host = HostPathFromUser(c.user);
    EXPECT_EQ(host, c.host) << c.user;
    EXPECT_EQ(NativePath(host), c.native) << c.user;
  }
}

}  // namespace
}  // namespace vorn
