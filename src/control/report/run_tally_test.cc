/*
 * Feeds made-up directory visits to CountVisit and checks the counts, the notes and the exit
 * status that follow from them. StringNotes collects the lines, so the tests can compare the exact
 * wording and see where naming stops. One test carries its counts on into NoteAfterDone, and the
 * last gives that function empty counts.
 */
#include "control/report/run_tally.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "doubles/string_notes.h"

namespace vorn {
namespace {

// A visit that made an area. The names and their number are given separately, as AreaOutcome holds
// both; the names need a blank after each one.
DirectoryVisit Made(size_t written, std::string names_not_found, size_t not_found) {
  DirectoryVisit visit;
  visit.area.area = AreaOutcome::Area::kMade;
  visit.area.entries_written = written;
  visit.area.names_not_found = std::move(names_not_found);
  visit.area.files_not_found = not_found;
  return visit;
}

// Listed files not found are named up to kNamedNotFound over the whole run,
// each with its directory; the rest are counted and told after "Done!!!".
TEST(RunTallyTest, NamesTheFirstFilesNotFoundAndCountsThemAll) {
  RunCounts summary;
  StringNotes notes;
  CountVisit(Made(2, "A.ZIP B.ZIP ", 2), "D:\\ONE\\", summary, notes);
  std::string many;
  for (int i = 0; i < 12; ++i) many += "F" + std::to_string(i) + ".TXT ";
  CountVisit(Made(1, many, 12), "D:\\TWO\\", summary, notes);
  ASSERT_EQ(notes.lines.size(), kNamedNotFound);
  EXPECT_EQ(notes.lines[0], "listed file D:\\ONE\\A.ZIP is not in its directory: left out");
  EXPECT_EQ(notes.lines[2], "listed file D:\\TWO\\F0.TXT is not in its directory: left out");
  EXPECT_EQ(notes.lines.back(), "listed file D:\\TWO\\F7.TXT is not in its directory: left out");
  EXPECT_EQ(summary.files_not_found, 14u);
  EXPECT_EQ(summary.entries_written, 3u);
  EXPECT_EQ(summary.areas_made, 2u);

  // Cleared so that the comparison below sees only what NoteAfterDone adds: 14 not found less 10
  // named leaves 4.
  notes.lines.clear();
  NoteAfterDone(summary, "D:\\", "FILES.BBS", notes);
  EXPECT_EQ(notes.lines,
            std::vector<std::string>{"4 more listed files are not in their directories: left out"});
}

// What each kind of visit counts, and the status a run of only such visits
// ends with: one that made nothing fails, as one that left something out.
TEST(RunTallyTest, EachVisitCountsWhereItBelongs) {
  struct Case {
    std::string what;
    DirectoryVisit visit;
    // A pointer to a member lets each row name the one counter it expects to stand at 1.
    uint64_t RunCounts::*counted;  // null: nothing
    int status;
  };
  DirectoryVisit imported;
  imported.imported_before = true;
  // Left as constructed: an AreaOutcome that nothing has filled in counts as a directory without a
  // list.
  DirectoryVisit no_list;
  DirectoryVisit too_long;
  too_long.area.area = AreaOutcome::Area::kListNameTooLong;
  DirectoryVisit refused;
  refused.area.area = AreaOutcome::Area::kRefused;
  // Not zero on purpose, so that the check in the loop shows a refused visit adding nothing to the
  // total.
  refused.area.files_not_found = 3;
  DirectoryVisit damaged = Made(1, "", 0);
  damaged.area.list_read_failed = true;
  const Case cases[] = {
      {"made", Made(1, "", 0), &RunCounts::areas_made, 0},
      {"imported before", imported, &RunCounts::already_imported, 0},
      {"no list", no_list, &RunCounts::directories_without_list, 1},
      {"list name too long", too_long, &RunCounts::list_names_too_long, 1},
      {"refused", refused, nullptr, 1},
      {"list damaged", damaged, &RunCounts::lists_damaged, 1},
  };
  for (const Case& c : cases) {
    RunCounts summary;
    StringNotes notes;
    CountVisit(c.visit, "D:\\X\\", summary, notes);
    if (c.counted != nullptr) {
      EXPECT_EQ(summary.*c.counted, 1u) << c.what;
    }
    if (c.visit.area.area == AreaOutcome::Area::kRefused) {
      EXPECT_EQ(summary.files_not_found, 0u) << c.what;
    }
    // The counts hold this single visit, so a directory without a list means a run that imported
    // nothing, hence status 1.
    EXPECT_EQ(CompletedStatus(summary), c.status) << c.what;
  }
}

TEST(RunTallyTest, ARunThatImportedNothingSaysWhereItLooked) {
  // With all counts at zero no "more" note is due, and the single line expected is the advice
  // about the disc, /P and /F.
  RunCounts summary;
  StringNotes notes;
  NoteAfterDone(summary, "D:\\CD\\", "FILES.BBS", notes);
  EXPECT_EQ(notes.lines, std::vector<std::string>{
                             "nothing was imported: no directory below D:\\CD\\ holds a list "
                             "FILES.BBS (is the disc mounted there, and are /P and /F right?)"});
}

}  // namespace
}  // namespace vorn
