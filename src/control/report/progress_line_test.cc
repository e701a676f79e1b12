/*
 * Checks the wording of the progress line from fixed figures, then the timing of a wait from
 * invented clock values, so no test sleeps. HookedFileSystem asks for the line from inside a
 * listing made through WatchedFileSystem, which is how a single thread sees a call in progress.
 */
#include "control/report/progress_line.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "doubles/memory_file_system.h"

namespace vorn {
namespace {

constexpr int64_t kSecond = 1'000'000'000;

TEST(ProgressLineTest, TheFiguresAndWhatWaits) {
  struct Case {
    RunPosition::Figures figures;
    std::string waiting_for;
    int64_t waited_ns;
    size_t columns;
    std::string line;
  };
  // 3.9 seconds print as 3, since whole seconds are cut, not rounded. The noun follows the
  // directories found: "1 of 1 directory", but "1 of 2 directories". At 40 columns the line ends
  // right after "areas; ".
  const Case cases[] = {
      {{0, 0, 0}, "", 0, 79, "vorn: 0 of 0 directories, 0 areas"},
      {{1, 1, 1}, "", 0, 79, "vorn: 1 of 1 directory, 1 area"},
      {{120, 450, 37},
       "D:\\GAMES\\BIG.ZIP",
       3 * kSecond + 900'000'000,
       79,
       "vorn: 120 of 450 directories, 37 areas; waiting 3 s for D:\\GAMES\\BIG.ZIP"},
      // A name from the disc cannot act on the terminal.
      {{1, 2, 0},
       "D:\\\x1b[2J\\",
       kSecond,
       79,
       "vorn: 1 of 2 directories, 0 areas; waiting 1 s for D:\\\\x1B[2J\\"},
      {{120, 450, 37},
       "D:\\GAMES\\BIG.ZIP",
       kSecond,
       40,
       "vorn: 120 of 450 directories, 37 areas; "},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ProgressText(c.figures, c.waiting_for, c.waited_ns, c.columns), c.line);
  }
}

// A file system whose listing calls `during` while it is in progress.
class HookedFileSystem : public MemoryFileSystem {
 public:
  std::function<void()> during;
  int16_t ListDirectory(std::string_view dos_dir, std::vector<DirEntry>* entries) override {
    if (during) during();
    return MemoryFileSystem::ListDirectory(dos_dir, entries);
  }
};

TEST(ProgressLineTest, ACallIsNamedOnceItHasWaitedASecond) {
  HookedFileSystem fs;
  fs.AddDirectory("D:\\GAMES\\");
  WatchedFileSystem watched(fs);
  RunPosition position;
  // Two areas made, three directories done, nine found.
  position.Left(2, 3, 9);
  ProgressLine progress(position, watched);
  std::vector<std::string> lines;
  // The first line at 10 s only starts the clock. At 10.5 s the wait is half a second, too short
  // to name; at 12 s it is 2 s and the path appears.
  fs.during = [&] {
    lines.push_back(progress.Line(10 * kSecond, 79));
    lines.push_back(progress.Line(10 * kSecond + kSecond / 2, 79));
    lines.push_back(progress.Line(12 * kSecond, 79));
  };
  std::vector<DirEntry> entries;
  ASSERT_EQ(watched.ListDirectory("D:\\GAMES\\", &entries), kDosOk);
  fs.during = nullptr;
  // No call is in progress now, so the path goes at once and the remembered call is cleared.
  lines.push_back(progress.Line(13 * kSecond, 79));
  EXPECT_EQ(lines, (std::vector<std::string>{
                       "vorn: 3 of 9 directories, 2 areas", "vorn: 3 of 9 directories, 2 areas",
                       "vorn: 3 of 9 directories, 2 areas; waiting 2 s for D:\\GAMES\\",
                       "vorn: 3 of 9 directories, 2 areas"}));
  // A call after it starts its own wait.
  fs.during = [&] { lines.push_back(progress.Line(13 * kSecond + kSecond / 2, 79)); };
  ASSERT_EQ(watched.ListDirectory("D:\\GAMES\\", &entries), kDosOk);
  // The same directory at 13.5 s is a new call seen for the first time, so its wait is 0 and not
  // the 3.5 s since the first one began.
  EXPECT_EQ(lines.back(), "vorn: 3 of 9 directories, 2 areas");
}

}  // namespace
}  // namespace vorn
