/*
 * Runs whole command lines through RunOnHost on files held in memory and checks the exit status,
 * the console, the files left behind and the counts. MemoryHost owns everything a run touches, so
 * a test sets up files, lock answers or failures first, calls Run, then reads the same members.
 * The first test takes a run without options as its measure and compares each option's run with
 * it; the second makes FILECFG.PRO fail to open.
 */
#include "control/program.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "control/run_main.h"
#include "doubles/memory_file_system.h"
#include "doubles/recording_screen.h"
#include "doubles/string_console.h"
#include "doubles/string_notes.h"
#include "platform/dos/dos_error.h"

namespace vorn {
namespace {

// The size FILECFG.PRO reaches from empty when the run makes its one area.
constexpr size_t kRecordSize = 266;

// The whole run of a command line on a BBS and a CD held in memory: a CD
// with ART and its list, a BBS with an empty FILECFG.PRO.
struct MemoryHost {
  MemoryHost() {
    fs.SetCurrentDirectory("C:\\BBS\\");
    fs.AddFile("C:\\BBS\\FILECFG.PRO", "");
    fs.AddDirectory("C:\\BBS\\CDLIST\\");
    // GONE.GIF is listed but gets no file, so the list names something the disc lacks.
    fs.AddFile("D:\\ART\\FILES.BBS", "PIC.GIF       A picture\r\nGONE.GIF      not here\r\n");
    fs.AddFile("D:\\ART\\PIC.GIF", "gif");
  }

  int Run(const LongOptions& options) {
    CommandLineArguments arguments;
    arguments.options = options;
    arguments.dos_arguments = {"/A35", "/G1", "/PD:", "/NC:\\BBS\\CDLIST\\DISC"};
    // The values follow the order of RunHost's members. The null ones mean no read-ahead, nobody
    // told of the directories ahead, no unlocking and no signal action; threads_of_its_own is left
    // at false.
    RunHost host{fs,
                 fs.creations(),
                 console,
                 screen,
                 notes,
                 nullptr,
                 [this](bool wait) {
                   lock_calls.push_back(wait);
                   // Answers are used up from the front, and once they run out the lock is
                   // granted. With {kDosFileLocked, kDosOk} the first call is refused and the
                   // second succeeds.
                   if (lock_answers.empty()) return static_cast<int16_t>(kDosOk);
                   int16_t answer = lock_answers.front();
                   lock_answers.erase(lock_answers.begin());
                   return answer;
                 },
                 nullptr,
                 nullptr,
                 nullptr};
    return RunOnHost(arguments, host, outcome);
  }

  // The file must exist, as the content is taken without a check; the constructor sees to that.
  std::string Config() { return *fs.Content("C:\\BBS\\FILECFG.PRO"); }

  MemoryFileSystem fs;
  StringConsole console;
  RecordingScreen screen;
  StringNotes notes;
  RunOutcome outcome;
  std::vector<int16_t> lock_answers;
  std::vector<bool> lock_calls;
};

TEST(ProgramTest, TheOptionsReachTheRun) {
  MemoryHost plain;
  ASSERT_EQ(plain.Run({}), 0);
  const std::string console = plain.console.bytes;
  const std::string record = plain.Config();
  ASSERT_EQ(record.size(), kRecordSize);
  EXPECT_EQ(console.substr(0, BannerText().size()), BannerText());
  EXPECT_EQ(plain.screen.prepared, 1);

  struct Case {
    std::string what;
    LongOptions options;
    std::vector<int16_t> lock_answers;
    std::string config_before;
    std::string list_before;  // DISC0.BBS, when there is one
    std::vector<bool> lock_calls;
    std::string config_after;
    bool list_written;
    uint64_t areas_made;
  };
  LongOptions dry_run;
  dry_run.dry_run = true;
  LongOptions wait;
  wait.wait = true;
  LongOptions skip_imported;
  skip_imported.skip_imported = true;
  // The lock calls show the order: one try that does not wait, and only --wait asks again with
  // true after the refusal. --dry-run still counts its area though nothing is kept, while
  // --skip-imported starts from the finished record and makes none.
  const std::vector<Case> cases = {
      // Nothing is written, the lock only tried, and the console shows the
      // same run.
      {"--dry-run", dry_run, {}, "", "", {false}, "", false, 1},
      {"--wait", wait, {kDosFileLocked, kDosOk}, "", "", {false, true}, record, true, 1},
      {"--skip-imported", skip_imported, {}, record, "kept\r\n", {false}, record, false, 0},
  };
  for (const Case& c : cases) {
    MemoryHost host;
    host.lock_answers = c.lock_answers;
    // Takes the place of the constructor's empty file, and must come before Run.
    host.fs.AddFile("C:\\BBS\\FILECFG.PRO", c.config_before);
    if (!c.list_before.empty()) host.fs.AddFile("C:\\BBS\\CDLIST\\DISC0.BBS", c.list_before);
    EXPECT_EQ(host.Run(c.options), 0) << c.what;
    EXPECT_EQ(host.lock_calls, c.lock_calls) << c.what;
    EXPECT_EQ(host.Config(), c.config_after) << c.what;
    std::optional<std::string> list = host.fs.Content("C:\\BBS\\CDLIST\\DISC0.BBS");
    if (c.list_written) {
      EXPECT_EQ(list, plain.fs.Content("C:\\BBS\\CDLIST\\DISC0.BBS")) << c.what;
    } else {
      // A missing list counts as empty text, so one comparison serves --dry-run, which starts
      // without a list, and --skip-imported, whose "kept" line must survive.
      EXPECT_EQ(list.value_or(""), c.list_before) << c.what;
    }
    EXPECT_EQ(host.outcome.counts.areas_made, c.areas_made) << c.what;
    // A run that makes no area has less to show, so its console is not held against the plain
    // run's.
    if (c.areas_made != 0) {
      EXPECT_EQ(host.console.bytes, console) << c.what;
    }
  }
}

// A run that the checks stop comes back with its status from the whole
// program too, nothing written: the console as far as the first area, where
// FILECFG.PRO is needed.
TEST(ProgramTest, AFailedCheckIsTheStatus) {
  MemoryHost host;
  host.fs.FailOpen("C:\\BBS\\FILECFG.PRO", kDosFileLocked);
  EXPECT_EQ(host.Run({}), kDosFileLocked);
  EXPECT_NE(host.console.bytes.find("AREA: "), std::string::npos) << host.console.bytes;
  EXPECT_EQ(host.console.bytes.find("Done!!!"), std::string::npos) << host.console.bytes;
  EXPECT_EQ(host.screen.halts.size(), 1u);
  // HowItEnded turns this false into "nothing imported" for the report.
  EXPECT_FALSE(host.outcome.checked);
  EXPECT_FALSE(host.fs.Exists("C:\\BBS\\CDLIST\\DISC0.BBS"));
}

}  // namespace
}  // namespace vorn
