/*
 * Checks the report's lines as text and the life of a report on a real file in a temporary
 * directory. Fields and Lines split what was written, so that a test can look at single columns or
 * rows. The cases cover the wording of the outcomes, the escaping of names from the disc, the
 * quoting of a command, the header and end lines, and when a summary is wanted because a report
 * exists.
 */
#include "control/report/report_file.h"

#include <gtest/gtest.h>

#include <sstream>
#include <vector>

#include "control/report/run_outcome.h"
#include "doubles/host_files.h"
#include "doubles/report_rows.h"
#include "platform/dos/dos_error.h"

namespace vorn {
namespace {

// getline yields nothing for an empty field at the very end, so the field counts below hold
// because a last column without text is written as "-".
std::vector<std::string> Fields(const std::string& line) {
  std::vector<std::string> fields;
  std::istringstream in(line);
  std::string field;
  while (std::getline(in, field, '\t')) fields.push_back(field);
  return fields;
}

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  std::string line;
  while (std::getline(in, line)) lines.push_back(line);
  return lines;
}

// The line of directory 3, D:\GAMES\, that made no area.
std::string Unmade(const std::string& outcome, const std::string& left_out) {
  return ReportRow({{"number", "3"},
                    {"directory", "D:\\GAMES\\"},
                    {"outcome", outcome},
                    {"entries", "0"},
                    {"not found", "0"},
                    {"left out", left_out}});
}

// The first case holds a line byte for byte.
TEST(ReportFileTest, ADirectorysLineInItsColumns) {
  AreaOutcome made;
  made.area = AreaOutcome::Area::kMade;
  made.list_file = "C:\\BBS\\CDLIST\\DISC3.BBS";
  made.entries_written = 12;
  made.files_not_found = 2;
  // The blank at the end is part of the input and must be gone from the expected line.
  made.names_not_found = "gone.zip LOST.ARJ ";
  made.without_description = 1;
  // Starts as a copy, so the causes that would add to the last columns are reset and the failed
  // read stands there alone.
  AreaOutcome appended = made;
  appended.list_appended = true;
  appended.files_not_found = 0;
  appended.names_not_found.clear();
  appended.without_description = 0;
  appended.list_read_failed = true;
  appended.list_read_error = EIO;
  // Left as constructed: the expected row shows that a fresh outcome reads as "no list".
  AreaOutcome no_list;
  AreaOutcome too_long;
  too_long.area = AreaOutcome::Area::kListNameTooLong;

  // The last case has a null outcome, which DirectoryLine must replace before it reads the counts;
  // they then show as 0.
  struct Case {
    const AreaOutcome* outcome;
    bool imported_before;
    std::string line;
  } cases[] = {
      {&made, false,
       "3\tD:\\GAMES\\\tmade\tGAMES\tC:\\BBS\\CDLIST\\DISC3.BBS\t12\t2\tgone.zip LOST.ARJ\t1 entry "
       "without a description"},
      {&appended, false,
       ReportRow({{"number", "3"},
                  {"directory", "D:\\GAMES\\"},
                  {"outcome", "appended"},
                  {"area", "GAMES"},
                  {"list file", "C:\\BBS\\CDLIST\\DISC3.BBS"},
                  {"entries", "12"},
                  {"not found", "0"},
                  {"left out", "the rest of FILES.BBS: reading it failed (Input/output error)"}})},
      {&no_list, false, Unmade("no list", "no FILES.BBS that could be read")},
      {&too_long, false,
       Unmade("list name too long", "the name of its FILES.BBS is over 65 characters")},
      {nullptr, true, Unmade("imported before", "FILECFG.PRO holds its area from an earlier run")},
  };
  for (const Case& c : cases) {
    ReportedDirectory directory;
    directory.number = 3;
    directory.path = "D:\\GAMES\\";
    directory.name = "GAMES";
    directory.cd_list_name = "FILES.BBS";
    directory.imported_before = c.imported_before;
    directory.outcome = c.outcome;
    EXPECT_EQ(DirectoryLine(directory), c.line);
  }
}

TEST(ReportFileTest, NamesFromTheDiscCannotSplitAColumn) {
  AreaOutcome made;
  made.area = AreaOutcome::Area::kMade;
  made.list_file = "C:\\L\\D0.BBS";
  made.files_not_found = 1;
  // The tab is the byte that would split the column. The blank at the end is trimmed, while the
  // one-byte names above 0x7F must come out as \xHH.
  made.names_not_found = "A\tB\x9B ";
  ReportedDirectory directory;
  directory.path = "D:\\\x82T\\";
  directory.name = "\x82T";
  directory.cd_list_name = "FILES.BBS";
  directory.outcome = &made;
  std::vector<std::string> fields = Fields(DirectoryLine(directory));
  // This must stop the test on a mismatch, since the lines below index into the fields.
  ASSERT_EQ(fields.size(), ReportColumns().size());
  // Only the byte 0x82 is rewritten; the path's own backslashes stay single.
  EXPECT_EQ(fields[ReportColumn("directory")], "D:\\\\x82T\\");
  EXPECT_EQ(fields[ReportColumn("area")], "\\x82T");
  EXPECT_EQ(fields[ReportColumn("names not found")], "A\\x09B\\x9B");
}

TEST(ReportFileTest, ACommandAsAShellTakesItBack) {
  // The words cover, in order, two plain ones, one quoted for its backslashes, one with both a
  // blank and a quote, and an empty one.
  const char* argv[] = {"vorn", "/A35", "/NC:\\BBS\\DISC", "--report=it's here", ""};
  EXPECT_EQ(ShellWords(5, argv), "vorn /A35 '/NC:\\BBS\\DISC' '--report=it'\\''s here' ''");
}

TEST(ReportFileTest, ARunBetweenItsHeaderAndItsEnd) {
  TempDir dir;
  const std::string path = dir.str() + "/runs.txt";
  // The file holds a line beforehand, to show that opening it appends and keeps what is there.
  WriteHostFile(path, "#run\tearlier\n");
  std::unique_ptr<ReportFile> report;
  std::string why;
  ASSERT_EQ(ReportFile::Open(path, &report, &why), kDosOk) << why;
  EXPECT_EQ(report->where(), path);
  report->Start("vorn /PD:", "D: on /mnt/cd");
  AreaOutcome no_list;
  ReportedDirectory directory;
  directory.path = "D:\\A\\";
  directory.name = "A";
  directory.cd_list_name = "FILES.BBS";
  directory.outcome = &no_list;
  report->Reached(0, directory.path);
  report->Directory(directory);
  // No Directory call follows, so current_ still names this directory when End builds its line.
  report->Reached(1, "D:\\B\\");
  // Ended while D:\B\ was being imported.
  report->End(5, "ended early", "1 area made");
  // The second End must add nothing: the five lines are the earlier one, "#run", "#columns", one
  // directory and one "#end".
  report->End(0, "completed", "");

  std::vector<std::string> lines = Lines(ReadHostFile(path));
  ASSERT_EQ(lines.size(), 5u);
  EXPECT_EQ(lines[0], "#run\tearlier");
  std::vector<std::string> run = Fields(lines[1]);
  // Field 1 is the local time, which changes from run to run, so only the number of fields vouches
  // for it.
  ASSERT_EQ(run.size(), 4u);
  EXPECT_EQ(run[0], "#run");
  EXPECT_EQ(run[2], "vorn /PD:");
  EXPECT_EQ(run[3], "D: on /mnt/cd");
  EXPECT_EQ(Fields(lines[2]).size(), 10u);  // "#columns" and the nine
  EXPECT_EQ(Fields(lines[3])[0], "0");
  EXPECT_EQ(lines[4], "#end\t5\tended early in directory 1 D:\\B\\\t1 area made");
}

TEST(ReportFileTest, AReportIsAlwaysNamedBelowARun) {
  TempDir dir;
  std::unique_ptr<ReportFile> file;
  std::string why;
  ASSERT_EQ(ReportFile::Open(dir.str() + "/r.txt", &file, &why), kDosOk);
  RunOutcome outcome;
  outcome.checked = true;
  outcome.completed = true;
  outcome.file = file.get();
  // With no notes and default settings, the report is the only thing here that asks for a summary.
  EXPECT_TRUE(WantsSummary(outcome, SummarySettings{}, 0));
  EXPECT_FALSE(WantsSummary(outcome, SummarySettings{true, false, false}, 0));  // quiet
  // The directory "none" does not exist, so opening fails and `why` gets the host's wording.
  EXPECT_EQ(ReportFile::Open(dir.str() + "/none/r.txt", &file, &why), kDosPathNotFound);
  EXPECT_EQ(why, "No such file or directory");
}

}  // namespace
}  // namespace vorn
