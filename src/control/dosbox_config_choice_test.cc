/*
 * Pins down which DOSBox configuration counts as the newest in a directory. The first test checks
 * the two name functions on bare strings, the second writes files to a temporary directory and
 * checks that the choice made there follows the same rules.
 */
#include "control/dosbox_config_choice.h"

#include <gtest/gtest.h>

#include "doubles/host_files.h"

namespace vorn {
namespace {

TEST(DosboxConfigChoiceTest, NamesAndTheOrderOfVersions) {
  EXPECT_TRUE(IsDosboxConfigName("dosbox-0.74-3.conf"));
  EXPECT_TRUE(IsDosboxConfigName("DOSBox-0.74.CONF"));
  for (const char* name :
       {"dosbox.conf", "dosbox-.conf", "dosbox-0.74-3.conf.bak", "mapper-0.74-3.map"}) {
    EXPECT_FALSE(IsDosboxConfigName(name)) << name;
  }
  // Each pair: older, newer.
  const std::pair<const char*, const char*> pairs[] = {
      {"dosbox-0.74-2.conf", "dosbox-0.74-3.conf"},
      {"dosbox-0.74.conf", "dosbox-0.74-3.conf"},
      {"dosbox-0.73.conf", "dosbox-0.74.conf"},
      {"dosbox-0.74-3.conf", "dosbox-0.100.conf"},  // numbers, not characters
      {"dosbox-0.9.conf", "dosbox-0.010.conf"},
      {"dosbox-0.74-3.conf", "DOSBOX-0.74-10.CONF"},
  };
  // Each pair is asked both ways round, so a comparison that answered true to everything would
  // fail. In 0.9 against 0.010 the last parts count as 9 and 10, whatever the leading zero.
  for (const auto& [older, newer] : pairs) {
    EXPECT_TRUE(OlderDosboxConfig(older, newer)) << older << " " << newer;
    EXPECT_FALSE(OlderDosboxConfig(newer, older)) << older << " " << newer;
  }
  // Equal names: neither is older, as a strict order needs.
  EXPECT_FALSE(OlderDosboxConfig("dosbox-0.74-3.conf", "dosbox-0.74-3.conf"));
}

TEST(DosboxConfigChoiceTest, TheNewestOfTheDirectory) {
  TempDir dir;
  for (const char* name : {"dosbox-0.74-2.conf", "dosbox-0.74-3.conf", "dosbox-0.74.conf",
                           "dosbox.conf", "mapper-0.74-3.map"}) {
    WriteHostFile(dir.str() + "/" + name, "[autoexec]\n");
  }
  DosboxConfigChoice choice;
  std::string why;
  ASSERT_TRUE(ChooseDosboxConfig(dir.str(), &choice, &why)) << why;
  EXPECT_EQ(choice.path, dir.str() + "/dosbox-0.74-3.conf");
  // The three names with a version count; dosbox.conf and the mapper file do not.
  EXPECT_EQ(choice.count, 3);

  // choice still holds the first directory's result, so the empty path and the zero show that it
  // is overwritten. An empty directory is a success, a missing one a failure with a reason.
  TempDir empty;
  ASSERT_TRUE(ChooseDosboxConfig(empty.str(), &choice, &why)) << why;
  EXPECT_EQ(choice.path, "");
  EXPECT_EQ(choice.count, 0);

  EXPECT_FALSE(ChooseDosboxConfig(dir.str() + "/missing", &choice, &why));
  EXPECT_NE(why, "");
}

}  // namespace
}  // namespace vorn
