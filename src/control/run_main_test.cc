#include "control/run_main.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "control/switches.h"
#include "datafiles/file_area_record.h"
#include "doubles/console_texts.h"
#include "doubles/list_entries.h"
#include "doubles/memory_file_system.h"
#include "doubles/recording_screen.h"
#include "doubles/string_console.h"
#include "doubles/string_notes.h"
#include "platform/dos/dos_error.h"
#include "ui/end_run.h"

namespace vorn {
namespace {

constexpr uint16_t kMarch5th1994 = (14 << 9) | (3 << 5) | 5;
const std::string kTail = "/A35 /G1 /PD: /NC:\\BBS\\CDLIST\\DISC";

struct AreaBytes {
  std::string name;
  std::string list;
  std::string dir;
};

// The records of one run, level 35 and group 1, each written over the one
// buffer: a shorter text leaves the bytes behind its NUL from a longer one.
std::string Records(const std::vector<AreaBytes>& areas) {
  std::string buffer(kFileAreaRecordSize, '\0');
  buffer[240] = 35;
  buffer[246] = 1;
  buffer[253] = 1;
  buffer.replace(263, 3, "   ");
  std::string records;
  for (const AreaBytes& area : areas) {
    buffer.replace(0, area.name.size() + 1, area.name + '\0');
    buffer.replace(80, area.list.size() + 1, area.list + '\0');
    buffer.replace(160, area.dir.size() + 1, area.dir + '\0');
    records += buffer;
  }
  return records;
}

// A CD on D: with ART and GAMES, each with its list, NOLIST without one and
// NOLIST\DEEP below it with its own; the BBS in C:\BBS\ with its list
// directory CDLIST.
struct CdRun {
  CdRun() : data(fs), search(fs, fs.creations()), import(data, search, console, screen, notes) {
    fs.SetCurrentDirectory("C:\\BBS\\");
    fs.AddFile("C:\\BBS\\FILECFG.PRO", "");
    fs.AddDirectory("C:\\BBS\\CDLIST\\");
    fs.AddFile("D:\\ART\\FILES.BBS", "PIC.GIF       A picture\r\n");
    fs.AddFile("D:\\ART\\PIC.GIF", "gif", kMarch5th1994);
    fs.AddFile("D:\\GAMES\\FILES.BBS",
               "GAME.ZIP      Arcade games\r\nGONE.ZIP      Not on the disc\r\n");
    fs.AddFile("D:\\GAMES\\GAME.ZIP", std::string(1234, 'g'), kMarch5th1994);
    fs.AddDirectory("D:\\NOLIST\\");
    fs.AddFile("D:\\NOLIST\\DEEP\\FILES.BBS", "X.TXT         Deep down\r\n");
    fs.AddFile("D:\\NOLIST\\DEEP\\X.TXT", "", kMarch5th1994);
  }

  int Run(const std::string& tail, const LongOptions& options = {}) {
    RunParts parts{fs,         data,    search, import,  console, screen, notes,
                   area_names, nullptr, lock,   nullptr, nullptr, nullptr};
    return RunMain(tail, options, parts, outcome);
  }

  std::string Config() { return *fs.Content("C:\\BBS\\FILECFG.PRO"); }
  // The notes but those that name a listed file not found (GONE.ZIP).
  std::vector<std::string> OtherNotes() const {
    std::vector<std::string> other;
    for (const std::string& line : notes.lines) {
      if (!line.starts_with("listed file ")) other.push_back(line);
    }
    return other;
  }
  bool NoteHas(const std::string& text) const {
    for (const std::string& line : notes.lines) {
      if (line.find(text) != std::string::npos) return true;
    }
    return false;
  }

  MemoryFileSystem fs;
  StringConsole console;
  RecordingScreen screen;
  StringNotes notes;
  DataFiles data;
  DirectorySearch search;
  AreaImport import;
  AreaNameRule area_names;
  RunOutcome outcome;
  bool skip_imported = false;
  // The BBS's lock: what each attempt gives, the attempts made (with wait).
  std::vector<int16_t> lock_answers;
  std::vector<bool> lock_calls;
  std::function<int16_t(bool)> lock = [this](bool wait) {
    lock_calls.push_back(wait);
    if (lock_answers.empty()) return static_cast<int16_t>(kDosOk);
    int16_t answer = lock_answers.front();
    lock_answers.erase(lock_answers.begin());
    return answer;
  };
};

TEST(RunMainTest, EveryDirectoryWithAListBecomesAnArea) {
  CdRun t;
  EXPECT_EQ(t.Run(kTail), 0);
  EXPECT_EQ(t.console.bytes, BannerText() + kGetting + Processing("D:\\ART\\") + Area("ART") +
                                 Filename("PIC.GIF") + kListEnd + Processing("D:\\GAMES\\") +
                                 Area("GAMES") + Filename("GAME.ZIP") + kListEnd +
                                 Processing("D:\\NOLIST\\") + Processing("D:\\NOLIST\\DEEP\\") +
                                 Area("DEEP") + Filename("X.TXT") + kListEnd + kDone);
  // NOLIST keeps its number: its list file is missing from the row.
  EXPECT_EQ(t.Config(), Records({{"ART", "C:\\BBS\\CDLIST\\DISC0.BBS", "D:\\ART\\"},
                                 {"GAMES", "C:\\BBS\\CDLIST\\DISC1.BBS", "D:\\GAMES\\"},
                                 {"DEEP", "C:\\BBS\\CDLIST\\DISC3.BBS", "D:\\NOLIST\\DEEP\\"}}));
  EXPECT_EQ(*t.fs.Content("C:\\BBS\\CDLIST\\DISC0.BBS"),
            EntryLine("PIC.GIF", "3", "03/05/94", "A picture") + "\r\n");
  EXPECT_EQ(*t.fs.Content("C:\\BBS\\CDLIST\\DISC1.BBS"),
            EntryLine("GAME.ZIP", "1234", "03/05/94", "Arcade games") + "\r\n");
  EXPECT_FALSE(t.fs.Exists("C:\\BBS\\CDLIST\\DISC2.BBS"));
  EXPECT_EQ(*t.fs.Content("C:\\BBS\\CDLIST\\DISC3.BBS"),
            EntryLine("X.TXT", "", "03/05/94", "Deep down") + "\r\n");

  const RunCounts& summary = t.outcome.counts;
  EXPECT_TRUE(t.outcome.checked);
  EXPECT_EQ(summary.areas_made, 3u);
  EXPECT_EQ(summary.entries_written, 3u);
  EXPECT_EQ(summary.files_not_found, 1u);
  EXPECT_EQ(summary.directories_without_list, 1u);
  EXPECT_EQ(t.lock_calls, std::vector<bool>{false});
  EXPECT_TRUE(t.screen.messages.empty());
  EXPECT_TRUE(t.screen.halts.empty());
  EXPECT_EQ(t.notes.lines, std::vector<std::string>{"listed file D:\\GAMES\\GONE.ZIP is not in its "
                                                    "directory: left out"});
}

// An earlier run made the areas of ART and GAMES, but stopped before GAMES
// had its list: ART is passed over, GAMES gets its list under the record's
// name without a second record, and DEEP is made as new.
TEST(RunMainTest, SkipImportedCompletesWhatAnEarlierRunLeft) {
  CdRun t;
  const std::string earlier = Records({{"ART", "C:\\BBS\\CDLIST\\DISC0.BBS", "D:\\ART\\"},
                                       {"GAMES", "C:\\BBS\\CDLIST\\OLD1.BBS", "D:\\GAMES\\"}});
  t.fs.AddFile("C:\\BBS\\FILECFG.PRO", earlier);
  t.fs.AddFile("C:\\BBS\\CDLIST\\DISC0.BBS", "kept\r\n");
  t.fs.AddFile("C:\\BBS\\CDLIST\\OLD1.BBS", "");
  LongOptions settings;
  settings.skip_imported = true;
  EXPECT_EQ(t.Run(kTail, settings), 0);

  EXPECT_EQ(t.Config(),
            earlier + Records({{"DEEP", "C:\\BBS\\CDLIST\\DISC3.BBS", "D:\\NOLIST\\DEEP\\"}}));
  EXPECT_EQ(*t.fs.Content("C:\\BBS\\CDLIST\\DISC0.BBS"), "kept\r\n");
  EXPECT_EQ(*t.fs.Content("C:\\BBS\\CDLIST\\OLD1.BBS"),
            EntryLine("GAME.ZIP", "1234", "03/05/94", "Arcade games") + "\r\n");
  EXPECT_FALSE(t.fs.Exists("C:\\BBS\\CDLIST\\DISC1.BBS"));
  // Passed over without a word on the console.
  EXPECT_EQ(t.console.bytes.find("D:\\ART\\"), std::string::npos);
  EXPECT_EQ(t.outcome.counts.already_imported, 1u);
  EXPECT_EQ(t.outcome.counts.areas_made, 2u);
}

// A list that a run left empty (its only entry is not on the disc, or a
// damaged disc gave nothing) is written again by --skip-imported, whatever
// the journal says of it: under the record's name, with no second record.
TEST(RunMainTest, SkipImportedWritesAnEmptyListAgain) {
  CdRun first;
  first.fs.AddFile("D:\\GAMES\\FILES.BBS", "GONE.ZIP      Not on the disc\r\n");
  first.Run(kTail);
  ASSERT_EQ(*first.fs.Content("C:\\BBS\\CDLIST\\DISC1.BBS"), "");

  CdRun again;
  for (const auto& [name, content] : first.fs.Files()) again.fs.AddFile(name, content);
  again.fs.AddFile("D:\\GAMES\\GONE.ZIP", "now on the disc");
  LongOptions options;
  options.skip_imported = true;
  again.Run(kTail, options);
  EXPECT_EQ(again.outcome.counts.already_imported, 2u);
  EXPECT_NE(again.console.bytes.find("D:\\GAMES\\"), std::string::npos) << again.console.bytes;
  EXPECT_EQ(again.Config(), first.Config());
  EXPECT_EQ(again.fs.Content("C:\\BBS\\CDLIST\\DISC1.BBS")->substr(0, 8), "GONE.ZIP");
}

// A listed file that is there but hidden is left out, as DOS lists it not,
// and told as hidden, not as missing.
TEST(RunMainTest, AHiddenListedFileIsToldAsHidden) {
  CdRun run;
  run.fs.AddFile("D:\\GAMES\\GONE.ZIP", "there", kMarch5th1994, kAttrHidden);
  EXPECT_EQ(run.Run(kTail), 0);
  EXPECT_TRUE(
      run.NoteHas("listed file D:\\GAMES\\GONE.ZIP is hidden or a system file, which DOS "
                  "does not list: left out"));
  EXPECT_FALSE(run.NoteHas("is not in its directory"));
  EXPECT_EQ(run.outcome.counts.files_hidden, 1u);
  EXPECT_EQ(run.outcome.counts.files_not_found, 0u);
  EXPECT_NE(SummaryLines(run.outcome.counts, false)[0].find("1 listed file hidden"),
            std::string::npos);
}

// A run that cannot go on ends before the first write with its status: the
// console as far as the run came (the usage where a switch is missing; the
// first area's lines where the check needs an area), the reason noted, no
// area written.
TEST(RunMainTest, StepsThatFailEndTheRunBeforeAnythingIsWritten) {
  struct Case {
    std::string what;
    std::string tail;
    std::function<void(CdRun&)> stage;
    int status;
    std::string note;  // part of a note; empty: none
    bool usage;
    std::vector<bool> lock_calls;
    std::string console = "";  // after the banner (and the usage)
  };
  const std::string first_area = kGetting + Processing("D:\\ART\\") + Area("ART");
  const std::vector<Case> cases = {
      {"no /N",
       "/A35 /G1 /PD:",
       nullptr,
       1,
       "the required switch /N is missing: see vorn --help",
       true,
       {}},
      {"no /P and /N",
       "/A35 /G1",
       nullptr,
       1,
       "the required switches /P and /N are missing",
       true,
       {}},
      {"a level that is no number",
       "/A3S /G1 /PD: /NC:\\BBS\\CDLIST\\DISC",
       nullptr,
       1,
       "the /A value 3S is not a number",
       false,
       {}},
      {"a start column out of range",
       kTail + " /C0",
       nullptr,
       1,
       "the start column /C0",
       false,
       {}},
      {"another run holds the BBS",
       kTail,
       [](CdRun& t) { t.lock_answers = {kDosFileLocked}; },
       32,
       "another run is importing into this BBS",
       false,
       {false}},
      {"the /P directory missing",
       "/A35 /G1 /PD:\\NOWHERE /NC:\\BBS\\CDLIST\\DISC",
       nullptr,
       3,
       "the /P directory D:\\NOWHERE\\ does not exist",
       false,
       {false},
       kGetting},
      {"a second import",
       kTail,
       [](CdRun& t) {
         t.fs.AddFile("C:\\BBS\\FILECFG.PRO",
                      Records({{"GAMES", "C:\\BBS\\CDLIST\\DISC1.BBS", "D:\\GAMES\\"}}));
       },
       1,
       "1 of the 3 areas to be made stand in FILECFG.PRO already",
       false,
       {false},
       first_area},
      {"FILECFG.PRO unreadable for --skip-imported",
       kTail,
       [](CdRun& t) {
         t.fs.AddFile("C:\\BBS\\FILECFG.PRO", std::string(kFileAreaRecordSize, 'r'));
         t.fs.FailReadsAfter("C:\\BBS\\FILECFG.PRO", 0);
         t.skip_imported = true;
       },
       kDosAccessDenied,
       "FILECFG.PRO could not be read (5 - Access Denied)",
       false,
       {false},
       first_area},
  };
  for (const Case& c : cases) {
    CdRun t;
    if (c.stage) c.stage(t);
    LongOptions settings;
    settings.skip_imported = t.skip_imported;
    const std::string config_before = t.Config();
    EXPECT_EQ(t.Run(c.tail, settings), c.status) << c.what;
    EXPECT_EQ(t.console.bytes, BannerText() + (c.usage ? UsageText() : "") + c.console) << c.what;
    if (c.note.empty()) {
      EXPECT_TRUE(t.notes.lines.empty()) << c.what;
    } else {
      EXPECT_TRUE(t.NoteHas(c.note)) << c.what << ": " << testing::PrintToString(t.notes.lines);
    }
    EXPECT_EQ(t.lock_calls, c.lock_calls) << c.what;
    EXPECT_FALSE(t.outcome.checked) << c.what;
    EXPECT_EQ(t.Config(), config_before) << c.what;
    EXPECT_FALSE(t.fs.Exists("C:\\BBS\\CDLIST\\DISC0.BBS")) << c.what;
  }
}

// Once areas are being written, a failed open ends the process where it is
// met, with its status: what was written before stays, and nothing after.
TEST(RunMainTest, AFailureWhileWritingEndsTheRunWhereItIsMet) {
  EXPECT_EXIT(
      {
        CdRun t;
        t.fs.FailCreate("C:\\BBS\\CDLIST\\DISC1.BBS", kDosAccessDenied);
        AtEndRun([&t] {
          std::fprintf(stderr, "records %zu, DISC0.BBS %s, done %s\n",
                       t.Config().size() / kFileAreaRecordSize,
                       t.fs.Exists("C:\\BBS\\CDLIST\\DISC0.BBS") ? "written" : "missing",
                       t.console.bytes.find(kDone) == std::string::npos ? "no" : "yes");
        });
        t.Run(kTail);
      },
      ::testing::ExitedWithCode(2), "records 1, DISC0.BBS written, done no");
}

// A lock that is held for a while, or cannot be had at all: the run goes on
// after the wait, or without the lock, and says so.
TEST(RunMainTest, TheLockIsWaitedForOrDoneWithout) {
  struct Case {
    std::string what;
    std::vector<int16_t> answers;
    bool wait;
    bool dry_run;
    std::vector<bool> lock_calls;
    std::string note;
  };
  const std::vector<Case> cases = {
      {"--wait", {kDosFileLocked, kDosOk}, true, false, {false, true}, "waiting for it to end"},
      {"no lock on this file system",
       {kDosAccessDenied},
       false,
       false,
       {false},
       "cannot be locked for the whole run (5 - Access Denied)"},
      {"--dry-run tries it", {kDosOk}, false, true, {false}, ""},
  };
  for (const Case& c : cases) {
    CdRun t;
    t.lock_answers = c.answers;
    LongOptions settings;
    settings.wait = c.wait;
    settings.dry_run = c.dry_run;
    EXPECT_EQ(t.Run(kTail, settings), 0) << c.what;
    EXPECT_EQ(t.lock_calls, c.lock_calls) << c.what;
    EXPECT_EQ(t.outcome.counts.areas_made, 3u) << c.what;
    if (c.note.empty()) {
      EXPECT_TRUE(t.OtherNotes().empty()) << c.what;
    } else {
      EXPECT_TRUE(t.NoteHas(c.note)) << c.what << ": " << testing::PrintToString(t.notes.lines);
    }
  }
  // A dry run beside a live one ends as the real run would.
  CdRun t;
  t.lock_answers = {kDosFileLocked};
  LongOptions dry_run;
  dry_run.dry_run = true;
  EXPECT_EQ(t.Run(kTail, dry_run), kDosFileLocked);
  EXPECT_TRUE(t.NoteHas("a real run now would end so too"));
}

}  // namespace
}  // namespace vorn
