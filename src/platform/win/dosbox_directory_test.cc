#include "platform/host_process/dosbox_directory.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <string>

namespace vorn {
namespace {

// --dosbox-conf without a file looks where DOSBox keeps its configuration
// on Windows, %LOCALAPPDATA%\DOSBox, and says so as a Windows user writes it.
TEST(DosboxDirectoryTest, WhereDosboxKeepsItsConfigurationOnWindows) {
  const char* was = getenv("LOCALAPPDATA");
  const std::string saved = was == nullptr ? "" : was;
  _putenv_s("LOCALAPPDATA", "C:\\Users\\Sysop\\AppData\\Local");
  DosboxDirectory set = DosboxConfigDirectory();
  EXPECT_EQ(set.path, "/C:/Users/Sysop/AppData/Local/DOSBox");
  EXPECT_STREQ(set.variable, "LOCALAPPDATA");
  EXPECT_EQ(set.shown, "C:\\Users\\Sysop\\AppData\\Local\\DOSBox");

  _putenv_s("LOCALAPPDATA", "\\\\server\\profiles\\sysop");
  EXPECT_EQ(DosboxConfigDirectory().path, "/UNC/server/profiles/sysop/DOSBox");

  _putenv_s("LOCALAPPDATA", "");
  DosboxDirectory unset = DosboxConfigDirectory();
  EXPECT_EQ(unset.path, "");
  EXPECT_EQ(unset.shown, "%LOCALAPPDATA%\\DOSBox");
  _putenv_s("LOCALAPPDATA", saved.c_str());
}

}  // namespace
}  // namespace vorn
