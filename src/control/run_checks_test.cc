#include "control/run_checks.h"

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "control/switches.h"
#include "datafiles/file_area_record.h"
#include "doubles/memory_file_system.h"
#include "doubles/recording_screen.h"
#include "doubles/string_notes.h"
#include "platform/dos/dos_error.h"

namespace vorn {
namespace {

// A BBS in C:\BBS\ with FILECFG.PRO and its list directory CDLIST, and a CD
// on D: of `directories` directories D0, D1, ..., each with a list (or only
// the first `with_list` of them).
struct Bbs {
  explicit Bbs(int directories, int with_list = -1) : data(fs), search(fs, fs.creations()) {
    fs.SetCurrentDirectory("C:\\BBS\\");
    fs.AddFile("C:\\BBS\\FILECFG.PRO", "");
    fs.AddDirectory("C:\\BBS\\CDLIST\\");
    for (int k = 0; k < directories; ++k) {
      // Two digits: the directories are found in the order of their numbers.
      std::string dir = "D:\\D" + std::string(k < 10 ? "0" : "") + std::to_string(k) + "\\";
      if (with_list < 0 || k < with_list) {
        fs.AddFile(dir + "FILES.BBS", "A.ZIP  a\r\n");
      } else {
        fs.AddDirectory(dir);
      }
    }
  }

  // The checks of a run with these switches, as the run makes them: the /P
  // directory, the plan, the checks at the first area.
  int Check(const std::string& tail, const LongOptions& options = {}) {
    RunState state;
    ReadCommandLine(state, tail);
    std::string problem;
    EXPECT_TRUE(ReadSwitches(state, &problem)) << problem;
    RunChecks checks(fs, data, search, screen, notes, options);
    if (int status = checks.CheckStartDirectory(state); status != 0) return status;
    checks.Plan(state);
    return checks.CheckBeforeFirstArea(state);
  }

  MemoryFileSystem fs;
  DataFiles data;
  DirectorySearch search;
  RecordingScreen screen;
  StringNotes notes;
};

// FILECFG.PRO holding records of these file directories and list files.
std::string Records(const std::vector<std::pair<std::string, std::string>>& areas) {
  std::string bytes;
  for (const auto& [file_dir, list_file] : areas) {
    FileAreaRecord record;
    record.AssignArea("AREA", list_file, file_dir, AccessLevel(1), GroupNumber(1));
    std::array<uint8_t, kFileAreaRecordSize> serialized = record.Serialize();
    bytes.append(serialized.begin(), serialized.end());
  }
  return bytes;
}

std::string Joined(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\n";
  return text;
}

// Each check that fails gives its status with its window or note, the first
// that fails alone, and writes nothing.
TEST(RunChecksTest, EachFailureHasItsStatusAndWindow) {
  const std::string kSwitches = "/A1 /G1 /PD: ";
  const std::vector<std::string> kNoCreate = {
      "The creation of FILECFG.PRO",
      "failed.  The error received was:", "54 - No Create Attribute"};
  struct Case {
    std::string what;
    int directories;
    std::string switches;
    std::function<void(MemoryFileSystem&)> stage;
    int status;
    std::vector<std::string> message;  // the message window's lines; empty: none
    std::string halt;                  // part of the halt window's report; empty: none
    std::string note;                  // part of the notes; empty: none
  };
  const std::string kNotThere =
      "FILECFG.PRO is not in the current directory: VORN never creates it. Run VORN in the "
      "BBS's directory, the one that holds it; for a new BBS, make an empty one there first "
      "(touch FILECFG.PRO)";
  const std::vector<Case> cases = {
      {"all there", 3, kSwitches + "/NC:\\BBS\\CDLIST\\DISC", nullptr, 0, {}, "", ""},
      {"FILECFG.PRO missing", 3, kSwitches + "/NC:\\BBS\\CDLIST\\DISC",
       [](MemoryFileSystem& fs) { fs.FailOpen("C:\\BBS\\FILECFG.PRO", kDosFileNotFound); }, 2,
       kNoCreate, "", kNotThere},
      // Both wrong: FILECFG.PRO is told, the /N directory not.
      {"FILECFG.PRO missing before the /N directory", 3, kSwitches + "/NC:\\NOWHERE\\DISC",
       [](MemoryFileSystem& fs) { fs.FailOpen("C:\\BBS\\FILECFG.PRO", kDosFileNotFound); }, 2,
       kNoCreate, "", kNotThere},
      {"FILECFG.PRO locked",
       3,
       kSwitches + "/NC:\\BBS\\CDLIST\\DISC",
       [](MemoryFileSystem& fs) { fs.FailOpen("C:\\BBS\\FILECFG.PRO", kDosFileLocked); },
       32,
       {},
       "Cause: FILECFG.PRO File could not be opened\n\rFile : FILECFG.PRO\n\r"
       "Error: 32 - File Is Already Locked",
       ""},
      {"FILECFG.PRO read-only",
       3,
       kSwitches + "/NC:\\BBS\\CDLIST\\DISC",
       [](MemoryFileSystem& fs) { fs.AddFile("C:\\BBS\\FILECFG.PRO", "", 0, 0x01); },
       5,
       {},
       "Error: 5 - Access Denied",
       ""},
      {"the /N directory missing",
       3,
       kSwitches + "/NC:\\NOWHERE\\DISC",
       nullptr,
       3,
       {},
       "Error: 3 - Path Not Found",
       "the /N directory C:\\NOWHERE\\ does not exist: create it, or give /N a directory that "
       "exists; nothing was written"},
      {"an /N directory DOS cannot name",
       3,
       kSwitches + "/NC:\\BBS\\LONGDIRECTORY\\D",
       [](MemoryFileSystem& fs) { fs.AddDirectory("C:\\BBS\\LONGDIRECTORY\\"); },
       1,
       {},
       "",
       "the /N directory C:\\BBS\\LONGDIRECTORY\\ holds LONGDIRECTORY, which is not a DOS 8.3 "
       "name"},
      {"a FILECFG.PRO of broken records",
       3,
       kSwitches + "/NC:\\BBS\\CDLIST\\DISC",
       [](MemoryFileSystem& fs) { fs.AddFile("C:\\BBS\\FILECFG.PRO", std::string(600, 'R')); },
       1,
       {},
       "",
       "FILECFG.PRO is 600 bytes long: 2 whole records of 266 bytes and 68 bytes more"},
      {"the /P directory missing",
       3,
       "/A1 /G1 /PD:\\NOWHERE /NC:\\BBS\\CDLIST\\DISC",
       nullptr,
       3,
       {},
       "",
       "the /P directory D:\\NOWHERE\\ does not exist"},
      {"a name part too long for any number",
       3,
       kSwitches + "/NC:\\BBS\\CDLIST\\DISCABCD",
       nullptr,
       1,
       {},
       "",
       "the list file name C:\\BBS\\CDLIST\\DISCABCD0.BBS is not a DOS 8.3 name: give /N a "
       "shorter prefix"},
      {"ten names for ten directories",
       10,
       kSwitches + "/NC:\\BBS\\CDLIST\\DISCABC",
       nullptr,
       0,
       {},
       "",
       ""},
      {"ten names for eleven directories",
       11,
       kSwitches + "/NC:\\BBS\\CDLIST\\DISCABC",
       nullptr,
       1,
       {},
       "",
       "directory D:\\D10\\ becomes area number 10 (numbers go to every directory, those without "
       "a list too), and its list file name C:\\BBS\\CDLIST\\DISCABC10.BBS is not a DOS 8.3 "
       "name: the /N name part numbers only 10 directories; give /N a shorter name part"},
  };
  for (const Case& c : cases) {
    Bbs bbs(c.directories);
    if (c.stage) c.stage(bbs.fs);
    const std::string config_before = bbs.fs.Content("C:\\BBS\\FILECFG.PRO").value_or("");
    EXPECT_EQ(bbs.Check(c.switches), c.status) << c.what;
    if (c.message.empty()) {
      EXPECT_TRUE(bbs.screen.messages.empty()) << c.what;
    } else {
      EXPECT_EQ(bbs.screen.messages, std::vector<std::vector<std::string>>{c.message}) << c.what;
    }
    if (c.halt.empty()) {
      EXPECT_TRUE(bbs.screen.halts.empty()) << c.what;
    } else {
      ASSERT_EQ(bbs.screen.halts.size(), 1u) << c.what;
      EXPECT_NE(bbs.screen.halts[0].find(c.halt), std::string::npos)
          << c.what << ": " << bbs.screen.halts[0];
    }
    if (c.note.empty()) {
      EXPECT_TRUE(bbs.notes.lines.empty()) << c.what << ": " << Joined(bbs.notes.lines);
    } else {
      EXPECT_NE(Joined(bbs.notes.lines).find(c.note), std::string::npos)
          << c.what << ": " << Joined(bbs.notes.lines);
    }
    EXPECT_EQ(bbs.fs.Content("C:\\BBS\\FILECFG.PRO").value_or(""), config_before) << c.what;
    EXPECT_FALSE(bbs.fs.Exists("C:\\BBS\\CDLIST\\DISC0.BBS")) << c.what;
    EXPECT_FALSE(bbs.fs.Exists("C:\\BBS\\CDLIST\\DISCABC0.BBS")) << c.what;
  }
}

// FILECFG.PRO is closed again after its check: the first area can open it.
TEST(RunChecksTest, ConfigurationIsLeftClosed) {
  Bbs bbs(1);
  ASSERT_EQ(bbs.Check("/A1 /G1 /PD: /NC:\\BBS\\CDLIST\\DISC"), 0);
  std::unique_ptr<File> file;
  EXPECT_EQ(bbs.fs.Open("C:\\BBS\\FILECFG.PRO", OpenMode::kReadWriteDenyWrite, &file), kDosOk);
}

// Only a name part that could run out has the tree counted: a large CD is
// not read twice for nothing.
TEST(RunChecksTest, TheTreeIsWalkedOnlyWhenAnAnswerHangsOnIt) {
  Bbs roomy(3);
  int before = roomy.fs.list_count();
  ASSERT_EQ(roomy.Check("/A1 /G1 /PD: /NC:\\BBS\\CDLIST\\D"), 0);
  EXPECT_EQ(roomy.fs.list_count(), before);

  Bbs tight(3);
  before = tight.fs.list_count();
  ASSERT_EQ(tight.Check("/A1 /G1 /PD: /NC:\\BBS\\CDLIST\\DISCABC"), 0);
  EXPECT_GT(tight.fs.list_count(), before);

  // Areas of another disc (another prefix) in FILECFG.PRO: no walk.
  Bbs other(3);
  other.fs.AddFile("C:\\BBS\\FILECFG.PRO", Records({{"D:\\D00\\", "C:\\BBS\\CDLIST\\OTHER0.BBS"}}));
  before = other.fs.list_count();
  ASSERT_EQ(other.Check("/A1 /G1 /PD: /NC:\\BBS\\CDLIST\\D"), 0);
  EXPECT_EQ(other.fs.list_count(), before);
}

// Numbers belong to directories: only the areas' numbers must have names.
TEST(RunChecksTest, NamesAreCheckedForTheAreasNumbers) {
  struct Case {
    int directories;
    int with_list;
    int status;
  };
  for (const Case& c : std::vector<Case>{{11, 1, 0}, {11, 10, 0}, {11, 11, 1}, {12, 1, 0}}) {
    Bbs bbs(c.directories, c.with_list);
    EXPECT_EQ(bbs.Check("/A1 /G1 /PD: /NC:\\BBS\\CDLIST\\DISCABC"), c.status)
        << c.directories << " directories, " << c.with_list << " with a list";
  }
}

// With --describe a directory of files without a list becomes an area too,
// and its number needs a name.
TEST(RunChecksTest, MadeListsAreAreasToo) {
  LongOptions describe;
  describe.describe = true;
  for (bool describing : {false, true}) {
    Bbs bbs(11, 1);
    bbs.fs.AddFile("D:\\D10\\X.ZIP", "x");
    EXPECT_EQ(
        bbs.Check("/A1 /G1 /PD: /NC:\\BBS\\CDLIST\\DISCABC", describing ? describe : LongOptions{}),
        describing ? 1 : 0);
  }
}

// A second import of the same disc is refused: an area to be made whose
// file directory and list file stand in FILECFG.PRO already. Another
// directory, another list name or another prefix is no second import; the
// options let it through.
TEST(RunChecksTest, ASecondImportIsRefused) {
  const std::string kSwitches = "/A1 /G1 /PD: /NC:\\BBS\\CDLIST\\DISC";
  LongOptions skip;
  skip.skip_imported = true;
  LongOptions again;
  again.allow_reimport = true;
  struct Case {
    std::string what;
    std::vector<std::pair<std::string, std::string>> records;
    LongOptions settings;
    int status;
  };
  const std::vector<Case> cases = {
      {"the same areas",
       {{"D:\\D00\\", "C:\\BBS\\CDLIST\\DISC0.BBS"}, {"D:\\D01\\", "C:\\BBS\\CDLIST\\DISC1.BBS"}},
       {},
       1},
      {"one of them, in lower case", {{"d:\\d01\\", "c:\\bbs\\cdlist\\disc1.bbs"}}, {}, 1},
      {"another number", {{"D:\\D01\\", "C:\\BBS\\CDLIST\\DISC7.BBS"}}, {}, 0},
      {"another prefix", {{"D:\\D01\\", "C:\\BBS\\CDLIST\\OLD1.BBS"}}, {}, 0},
      {"passed over", {{"D:\\D01\\", "C:\\BBS\\CDLIST\\DISC1.BBS"}}, skip, 0},
      {"made again", {{"D:\\D01\\", "C:\\BBS\\CDLIST\\DISC1.BBS"}}, again, 0},
  };
  for (const Case& c : cases) {
    Bbs bbs(3);
    bbs.fs.AddFile("C:\\BBS\\FILECFG.PRO", Records(c.records));
    EXPECT_EQ(bbs.Check(kSwitches, c.settings), c.status) << c.what;
    if (c.status != 0) {
      EXPECT_NE(Joined(bbs.notes.lines).find("areas to be made stand in FILECFG.PRO already"),
                std::string::npos)
          << Joined(bbs.notes.lines);
      EXPECT_NE(Joined(bbs.notes.lines).find("--skip-imported"), std::string::npos);
    }
  }
}

// A list that FILECFG.PRO names for an area of another directory (another
// disc imported under the same /N) is not appended to: two areas would
// share it. Whatever the options, and naming that area.
TEST(RunChecksTest, AListOfAnotherDirectorysAreaIsRefused) {
  const std::string kSwitches = "/A1 /G1 /PD: /NC:\\BBS\\CDLIST\\DISC";
  LongOptions skip;
  skip.skip_imported = true;
  LongOptions again;
  again.allow_reimport = true;
  struct Case {
    std::string what;
    std::vector<std::pair<std::string, std::string>> records;
    LongOptions settings;
    bool refused;
  };
  const std::vector<Case> cases = {
      {"another disc's area", {{"E:\\ALPHA\\", "C:\\BBS\\CDLIST\\DISC1.BBS"}}, {}, true},
      {"in lower case", {{"e:\\alpha\\", "c:\\bbs\\cdlist\\disc0.bbs"}}, {}, true},
      {"with --allow-reimport", {{"E:\\ALPHA\\", "C:\\BBS\\CDLIST\\DISC2.BBS"}}, again, true},
      {"with --skip-imported", {{"E:\\ALPHA\\", "C:\\BBS\\CDLIST\\DISC2.BBS"}}, skip, true},
      // The directory that stands with its own list is passed over.
      {"passed over",
       {{"E:\\ALPHA\\", "C:\\BBS\\CDLIST\\DISC9.BBS"}, {"D:\\D01\\", "C:\\BBS\\CDLIST\\DISC9.BBS"}},
       skip,
       false},
      {"the same directory made again",
       {{"D:\\D01\\", "C:\\BBS\\CDLIST\\DISC1.BBS"}},
       again,
       false},
      {"a number no area gets", {{"E:\\ALPHA\\", "C:\\BBS\\CDLIST\\DISC3.BBS"}}, {}, false},
  };
  for (const Case& c : cases) {
    Bbs bbs(3);
    bbs.fs.AddFile("C:\\BBS\\FILECFG.PRO", Records(c.records));
    EXPECT_EQ(bbs.Check(kSwitches, c.settings), c.refused ? 1 : 0) << c.what;
    const std::string notes = Joined(bbs.notes.lines);
    EXPECT_EQ(notes.find("FILECFG.PRO names already for the area AREA of ") != std::string::npos,
              c.refused)
        << c.what << "\n"
        << notes;
    if (c.refused) {
      EXPECT_NE(notes.find("such as /NC:\\BBS\\CDLIST\\DISCA;"), std::string::npos) << notes;
    }
  }
}

// Appending to a FILECFG.PRO of broken records is refused unless asked for.
TEST(RunChecksTest, BrokenRecordsAppendOnlyWhenAllowed) {
  LongOptions allow;
  allow.allow_misaligned = true;
  for (bool allowed : {false, true}) {
    Bbs bbs(1);
    bbs.fs.AddFile("C:\\BBS\\FILECFG.PRO", std::string(kFileAreaRecordSize + 1, 'R'));
    EXPECT_EQ(bbs.Check("/A1 /G1 /PD: /NC:\\BBS\\CDLIST\\DISC", allowed ? allow : LongOptions{}),
              allowed ? 0 : 1);
  }
}

}  // namespace
}  // namespace vorn
