/*
 * Tests the area names from option value to finished name. The first two tests cover reading a
 * value and parsing a names file, with their error messages; the last runs an AreaNamer of each
 * kind over a small in-memory drive. The names file bytes are passed in directly, so no host file
 * has to exist.
 */
#include "control/area_names.h"

#include <gtest/gtest.h>

#include <string>

#include "doubles/memory_file_system.h"
#include "doubles/string_notes.h"

namespace vorn {
namespace {

// A message must be there exactly when the value is refused. The kind is compared for accepted
// values alone, so kName in the refused rows is a filler.
TEST(AreaNamesTest, KindsAreReadFromTheValue) {
  struct Case {
    std::string value;
    bool ok;
    AreaNameRule::Kind kind;
  };
  const Case cases[] = {
      {"", true, AreaNameRule::Kind::kName},
      {"name", true, AreaNameRule::Kind::kName},
      {"path", true, AreaNameRule::Kind::kPath},
      {"described", true, AreaNameRule::Kind::kDescribed},
      {"PATH", false, AreaNameRule::Kind::kName},
      {"file:", false, AreaNameRule::Kind::kName},
      {"file:/nonexistent/names.txt", false, AreaNameRule::Kind::kName},
      {"dirname", false, AreaNameRule::Kind::kName},
  };
  for (const Case& c : cases) {
    AreaNameRule rule;
    std::string problem;
    EXPECT_EQ(ReadAreaNameRule(c.value, &rule, &problem), c.ok) << c.value;
    if (c.ok) {
      EXPECT_EQ(rule.kind, c.kind) << c.value;
    }
    EXPECT_EQ(problem.empty(), c.ok) << c.value << ": " << problem;
  }
}

// The good text mixes line ends, slashes, case and a missing last backslash, to show that they all
// lead to the same form of key.
TEST(AreaNamesTest, NamesFileLines) {
  std::map<std::string, std::string> names;
  std::string problem;
  // The BEL between the two words must come out as a blank.
  ASSERT_TRUE(
      ParseAreaNamesFile("d:\\win\\utils\t Windows utilities \r\n\r\n"
                         "DOS/UTILS\\\tDOS\x07utilities\nD:\\WIN\\UTILS\\\tsecond\n",
                         "names.txt", &names, &problem))
      << problem;
  // Two entries from three named lines: "second" has the same key as the first line and loses to
  // it.
  EXPECT_EQ(names, (std::map<std::string, std::string>{{"D:\\WIN\\UTILS\\", "Windows utilities"},
                                                       {"DOS\\UTILS\\", "DOS utilities"}}));
  // In turn: no TAB, an empty path on the second line, and a name of blanks.
  for (std::string_view bad :
       {"D:\\WIN\\UTILS Windows\r\n", "D:\\A\tok\n\tno path\n", "D:\\A\t   \n"}) {
    EXPECT_FALSE(ParseAreaNamesFile(bad, "names.txt", &names, &problem)) << bad;
    EXPECT_NE(problem.find("names.txt"), std::string::npos) << problem;
  }
  ParseAreaNamesFile("D:\\A\tok\n\tno path\n", "names.txt", &names, &problem);
  EXPECT_NE(problem.find("line 2 "), std::string::npos) << problem;
}

// Each row asks a fresh AreaNamer, so no parent's descriptions carry over from the row before.
TEST(AreaNamesTest, EachKindNamesTheArea) {
  MemoryFileSystem fs;
  // The file is hidden and spells "utils" in lower case, yet must be found and matched to UTILS.
  // OTHER has no line in it, so its name stays empty.
  fs.AddFile("D:\\CD\\WIN\\DESCRIPT.ION",
             "utils Utilities for Windows 3.1\r\n\"my games\" long\r\nEMPTY\r\n", 0, kAttrHidden);
  fs.AddDirectory("D:\\CD\\WIN\\UTILS\\");
  fs.AddDirectory("D:\\CD\\WIN\\OTHER\\");
  // 100 characters, to go past the limit of 79.
  fs.AddFile("D:\\CD\\DESCRIPT.ION", "WIN " + std::string(100, 'w') + "\r\n");
  // Shared by all rows, so the count at the end covers every kind.
  StringNotes notes;
  struct Case {
    AreaNameRule::Kind kind;
    std::string dir_name;
    std::string path;
    std::string name;
  };
  AreaNameRule file_rule;
  file_rule.kind = AreaNameRule::Kind::kFile;
  // One key with its drive and one below the start, for the two lookups of kFile.
  file_rule.names = {{"D:\\CD\\WIN\\UTILS\\", "Full path"}, {"WIN\\OTHER\\", "Below /P"}};
  const Case cases[] = {
      {AreaNameRule::Kind::kName, "UTILS", "D:\\CD\\WIN\\UTILS\\", ""},
      {AreaNameRule::Kind::kPath, "UTILS", "D:\\CD\\WIN\\UTILS\\", "WIN\\UTILS"},
      {AreaNameRule::Kind::kPath, "WIN", "D:\\CD\\WIN\\", "WIN"},
      {AreaNameRule::Kind::kDescribed, "UTILS", "D:\\CD\\WIN\\UTILS\\",
       "Utilities for Windows 3.1"},
      {AreaNameRule::Kind::kDescribed, "OTHER", "D:\\CD\\WIN\\OTHER\\", ""},
      {AreaNameRule::Kind::kDescribed, "WIN", "D:\\CD\\WIN\\", std::string(79, 'w')},
      {AreaNameRule::Kind::kFile, "UTILS", "D:\\CD\\WIN\\UTILS\\", "Full path"},
      {AreaNameRule::Kind::kFile, "OTHER", "D:\\CD\\WIN\\OTHER\\", "Below /P"},
      {AreaNameRule::Kind::kFile, "WIN", "D:\\CD\\WIN\\", ""},
  };
  for (const Case& c : cases) {
    // The namer keeps a reference to the rule, so the rule is declared first and outlives it.
    AreaNameRule rule = c.kind == AreaNameRule::Kind::kFile ? file_rule : AreaNameRule();
    rule.kind = c.kind;
    AreaNamer namer(rule, fs, notes);
    namer.SetStart("D:\\CD\\");
    EXPECT_EQ(namer.NameFor(c.dir_name, c.path), c.name) << c.path;
  }
  // Only the cut name has a note, naming the directory.
  ASSERT_EQ(notes.lines.size(), 1u);
  EXPECT_NE(notes.lines[0].find("D:\\CD\\WIN\\ is cut to 79 characters"), std::string::npos)
      << notes.lines[0];
}

}  // namespace
}  // namespace vorn
