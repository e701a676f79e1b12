/*
 * Covers the way from an --area-names value to the name of an area and the notes at the end of a
 * run. A file system and notes held in memory stand in for the real ones, so names and messages
 * can be compared exactly. The namer is driven in the order it needs: the rule first, then
 * SetStart, then NameFor.
 */
#include "control/area_names.h"

#include <gtest/gtest.h>

#include <string>

#include "doubles/memory_file_system.h"
#include "doubles/string_notes.h"

namespace vorn {
namespace {

// The kinds are matched by exact case, so "PATH" is refused like an unknown word.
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
    // The kind is compared only for accepted values: for a file that cannot be read the rule is
    // already set to kFile when the reading fails, which would not match the kName in the table.
    if (c.ok) {
      EXPECT_EQ(rule.kind, c.kind) << c.value;
    }
    EXPECT_EQ(problem.empty(), c.ok) << c.value << ": " << problem;
  }
}

TEST(AreaNamesTest, EachKindNamesTheArea) {
  MemoryFileSystem fs;
  // The entry is written "utils" and asked for as "UTILS". OTHER has no line here, so it is
  // expected to keep its directory name.
  fs.AddFile("D:\\CD\\WIN\\DESCRIPT.ION",
             "utils Utilities for Windows 3.1\r\n\"my games\" long\r\nEMPTY\r\n", 0, kAttrHidden);
  fs.AddDirectory("D:\\CD\\WIN\\UTILS\\");
  fs.AddDirectory("D:\\CD\\WIN\\OTHER\\");
  // A description of 100 characters is over the limit of 79, so WIN is the one case that is cut.
  fs.AddFile("D:\\CD\\DESCRIPT.ION", "WIN " + std::string(100, 'w') + "\r\n");
  StringNotes notes;
  struct Case {
    AreaNameRule::Kind kind;
    std::string dir_name;
    std::string path;
    std::string name;
  };
  AreaNameRule file_rule;
  file_rule.kind = AreaNameRule::Kind::kFile;
  // One key for each spelling that a lookup tries: with the drive, below the start D:\CD\, from
  // the root with its backslash, and from the root without it.
  file_rule.names = {{"D:\\CD\\WIN\\UTILS\\", "Full path"},
                     {"WIN\\OTHER\\", "Below /P"},
                     {"\\CD\\WIN\\GAMES\\", "From the root"},
                     {"CD\\WIN\\DOCS\\", "From the root, no backslash"}};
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
      {AreaNameRule::Kind::kFile, "GAMES", "D:\\CD\\WIN\\GAMES\\", "From the root"},
      {AreaNameRule::Kind::kFile, "DOCS", "D:\\CD\\WIN\\DOCS\\", "From the root, no backslash"},
  };
  for (const Case& c : cases) {
    // The namer refers to this rule instead of copying it, so the rule is a variable that lives as
    // long as the namer. The notes are shared by all the cases, and the count after the loop
    // therefore covers every one of them.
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

// Areas that share a name are named at the end, with the way out.
TEST(AreaNamesTest, SharedNamesAreNoted) {
  MemoryFileSystem fs;
  StringNotes notes;
  AreaNameRule rule;
  AreaNamer namer(rule, fs, notes);
  // Seven areas differ only in case and count as one name, told as "COLORS" because the first of
  // them had it. Five paths are listed and the other two are counted.
  for (int i = 0; i < 7; ++i)
    namer.AreaMade(i % 2 ? "colors" : "COLORS", "D:\\" + std::to_string(i) + "\\COLORS\\");
  // A name used once must give no note.
  namer.AreaMade("GAMES", "D:\\GAMES\\");
  // With both paths listed, "and" joins them and no count follows.
  namer.AreaMade("UTILS", "D:\\A\\UTILS\\");
  namer.AreaMade("UTILS", "D:\\B\\UTILS\\");
  namer.NoteSharedNames();
  // The order is fixed as well: COLORS was shared before UTILS, so its note comes first. The
  // default rule is not the path kind, so each note ends with the hint.
  EXPECT_EQ(
      notes.lines,
      (std::vector<std::string>{
          "7 areas share the name COLORS: D:\\0\\COLORS\\, D:\\1\\COLORS\\, D:\\2\\COLORS\\, "
          "D:\\3\\COLORS\\, D:\\4\\COLORS\\ and 2 more (--area-names=path names each area after "
          "its path below /P)",
          "2 areas share the name UTILS: D:\\A\\UTILS\\ and D:\\B\\UTILS\\ (--area-names=path "
          "names each area after its path below /P)"}));
}

}  // namespace
}  // namespace vorn
