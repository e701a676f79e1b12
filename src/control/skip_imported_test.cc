/*
 * Checks what SkipImported::Visit answers for a directory, by the state of the list file its area
 * record names. Each case builds a fresh memory file system, hands one record to TakeAreas and
 * compares the verdict and the number of notes.
 */
#include "control/skip_imported.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "doubles/memory_file_system.h"
#include "doubles/string_notes.h"
#include "platform/dos/dos_error.h"

namespace vorn {
namespace {

constexpr char kList[] = "C:\\BBS\\CDLIST\\DISC0.BBS";

// FILECFG.PRO holds D:\GAMES\ with the list kList (or `list`): whether the
// directory is passed over, completed under the record's list, or neither,
// by what its list holds.
TEST(SkipImportedTest, AnAreaIsPassedOverWhileItsListIsThere) {
  struct Case {
    std::string what;
    std::function<void(MemoryFileSystem&)> stage;
    std::string path = "D:\\GAMES\\";
    std::string list = kList;
    bool pass_over;
    bool completed;  // record_list given
    bool noted = false;
  };
  const Case cases[] = {
      {"its list holds lines", [](MemoryFileSystem& fs) { fs.AddFile(kList, "A.ZIP\r\n"); }, "", "",
       true, false},
      {"its list empty", [](MemoryFileSystem& fs) { fs.AddFile(kList, ""); }, "", "", false, true},
      {"its list missing", nullptr, "", "", false, true},
      {"another directory", [](MemoryFileSystem& fs) { fs.AddFile(kList, ""); }, "D:\\ART\\", "",
       false, false},
      {"the same directory in other case", nullptr, "d:\\games\\", "", false, true},
      {"a list name that cannot be written", nullptr, "", "C:\\BBS\\CDLIST\\TOO LONG.BBS", true,
       false, true},
  };
  for (const Case& c : cases) {
    MemoryFileSystem fs;
    fs.SetCurrentDirectory("C:\\BBS\\");
    fs.AddFile("C:\\BBS\\FILECFG.PRO", "");
    fs.AddDirectory("C:\\BBS\\CDLIST\\");
    // A null stage adds no list file, which is how a case has its list missing.
    if (c.stage) c.stage(fs);
    const std::string list = c.list.empty() ? kList : c.list;
    AreaConfigContents config;
    config.areas.emplace_back("D:\\GAMES\\", list);
    SkipImported imported;
    imported.TakeAreas(config);
    StringNotes notes;
    const SkipImported::Verdict verdict =
        imported.Visit(c.path.empty() ? "D:\\GAMES\\" : c.path, fs, notes);
    EXPECT_EQ(verdict.pass_over, c.pass_over) << c.what;
    // Without `completed` the name must be empty, also for a directory passed over.
    EXPECT_EQ(verdict.record_list, c.completed ? list : "") << c.what;
    EXPECT_EQ(notes.lines.size(), c.noted ? 1u : 0u) << c.what;
  }
}

}  // namespace
}  // namespace vorn
