#include "control/run_checks.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "control/switches.h"
#include "doubles/memory_file_system.h"
#include "doubles/recording_screen.h"
#include "doubles/string_notes.h"
#include "platform/dos_error.h"

namespace vorn {
namespace {

// A BBS in C:\BBS\ with FILECFG.PRO and its list directory CDLIST, and a CD
// on D: of `directories` directories, each with a list.
struct Bbs {
  explicit Bbs(int directories) : data(fs), search(fs, fs.creations()) {
    fs.SetCurrentDirectory("C:\\BBS\\");
    fs.AddFile("C:\\BBS\\FILECFG.PRO", "");
    fs.AddDirectory("C:\\BBS\\CDLIST\\");
    for (int k = 0; k < directories; ++k) {
      fs.AddFile("D:\\D" + std::to_string(k) + "\\FILES.BBS", "A.ZIP  a\r\n");
    }
  }

  int Check(const std::string& tail) {
    RunState state;
    ReadCommandLine(state, tail);
    std::string problem;
    EXPECT_TRUE(ReadSwitches(state, &problem)) << problem;
    RunChecks checks(fs, data, search, screen, notes);
    return checks.CheckBeforeWriting(state);
  }

  MemoryFileSystem fs;
  DataFiles data;
  DirectorySearch search;
  RecordingScreen screen;
  StringNotes notes;
};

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
  const std::vector<Case> cases = {
      {"all there", 3, kSwitches + "/NC:\\BBS\\CDLIST\\DISC", nullptr, 0, {}, "", ""},
      {"FILECFG.PRO missing", 3, kSwitches + "/NC:\\BBS\\CDLIST\\DISC",
       [](MemoryFileSystem& fs) { fs.FailOpen("C:\\BBS\\FILECFG.PRO", kDosFileNotFound); }, 2,
       kNoCreate, "", ""},
      // Both wrong: FILECFG.PRO is told, the /N directory not.
      {"FILECFG.PRO missing before the /N directory", 3, kSwitches + "/NC:\\NOWHERE\\DISC",
       [](MemoryFileSystem& fs) { fs.FailOpen("C:\\BBS\\FILECFG.PRO", kDosFileNotFound); }, 2,
       kNoCreate, "", ""},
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
       "the tree below D:\\ holds more than 10 directories, and the list file name "
       "C:\\BBS\\CDLIST\\DISCABC10.BBS is not a DOS 8.3 name: give /N a shorter name part"},
  };
  for (const Case& c : cases) {
    Bbs bbs(c.directories);
    if (c.stage) c.stage(bbs.fs);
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
    EXPECT_EQ(bbs.fs.Content("C:\\BBS\\FILECFG.PRO").value_or(""), "") << c.what;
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
TEST(RunChecksTest, TheTreeIsCountedOnlyWhenNamesCouldRunOut) {
  Bbs roomy(3);
  int before = roomy.fs.list_count();
  ASSERT_EQ(roomy.Check("/A1 /G1 /PD: /NC:\\BBS\\CDLIST\\D"), 0);
  EXPECT_EQ(roomy.fs.list_count(), before);

  Bbs tight(3);
  before = tight.fs.list_count();
  ASSERT_EQ(tight.Check("/A1 /G1 /PD: /NC:\\BBS\\CDLIST\\DISCABC"), 0);
  EXPECT_GT(tight.fs.list_count(), before);
}

}  // namespace
}  // namespace vorn
