// Lists made from a directory's own files and the descriptions found for
// them (--describe), and the names areas get (--area-names), as a process on
// real files: archives packed by the real programs, the list bytes and the
// record's names compared with lists written out by hand.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "cd_and_bbs.h"
#include "datafiles/file_area_record.h"
#include "doubles/archive_tools.h"
#include "doubles/list_entries.h"
#include "process_support.h"

namespace vorn::testing {
namespace {

// Shared by the runs in these tests. The last option is why they look for lists at
// bbs/CDLIST/DISC0.BBS and its numbered neighbours, so changing it means changing those paths too.
const std::vector<std::string> kDefault = {"/A35", "/G1", "/PD:", "/NC:\\CDLIST\\DISC"};

// The test's own options go ahead of the shared ones. The vector is taken by value, so a caller's
// options (a table row's, for example) stay as they were.
std::vector<std::string> With(std::vector<std::string> options) {
  options.insert(options.end(), kDefault.begin(), kDefault.end());
  return options;
}

// The NUL-terminated area names of FILECFG.PRO's records.
std::vector<std::string> AreaNames(const std::string& config) {
  std::vector<std::string> names;
  // A partial record at the end is passed over, and an empty config gives no names.
  for (size_t at = 0; at + kFileAreaRecordSize <= config.size(); at += kFileAreaRecordSize) {
    std::string field = config.substr(at, 80);
    names.push_back(field.substr(0, field.find('\0')));
  }
  return names;
}

class DescribeTest : public CdAndBbsTest {
 protected:
  // An archive of a FILE_ID.DIZ (and a program) packed by `command` in a
  // scratch directory, moved to `to` below cd/ and dated 15 June 1996.
  void Pack(const std::string& command, const std::string& archive, const std::string& to,
            const std::string& diz) {
    std::filesystem::remove_all(tree_.Path("pack"));
    tree_.WriteFile("pack/FILE_ID.DIZ", diz);
    tree_.WriteFile("pack/PROG.EXE", std::string(2000, 'p'));
    ASSERT_TRUE(RunIn(tree_.Path("pack"),
                      command + " && mv " + archive + " '" + tree_.Path("cd/" + to) + "'"))
        << command;
    Date(to);
  }
  void Date(const std::string& relative) {
    ASSERT_TRUE(RunIn(tree_.root(), "touch -d 1996-06-15T12:00 'cd/" + relative + "'"));
  }
  // What a run with `options` gives from an empty BBS: its status and
  // texts, every list it made (named) and FILECFG.PRO.
  struct Outcome {
    ProcessResult run;
    std::string lists;
    std::string config;
  };
  Outcome RunOnEmptyBbs(std::vector<std::string> options) {
    std::filesystem::remove_all(tree_.Path("bbs/CDLIST"));
    tree_.MakeDirectory("bbs/CDLIST");
    tree_.WriteFile("bbs/FILECFG.PRO", "");
    Outcome outcome{Run(With(std::move(options))), "", ""};
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(tree_.Path("bbs/CDLIST"))) {
      names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    for (const std::string& name : names) {
      outcome.lists += name + ":\n" + tree_.ReadFile("bbs/CDLIST/" + name);
    }
    outcome.config = Config();
    return outcome;
  }
  static void ExpectSameOutcome(const Outcome& got, const Outcome& want) {
    EXPECT_EQ(got.run.status, want.run.status);
    EXPECT_EQ(got.run.out, want.run.out);
    EXPECT_EQ(got.run.err, want.run.err);
    EXPECT_EQ(got.lists, want.lists);
    EXPECT_EQ(got.config, want.config);
  }

  // The entry line of a file below cd/ dated 15 June 1996.
  std::string Entry(const std::string& relative, const std::string& name,
                    const std::string& description) {
    return EntryLine(name, std::to_string(std::filesystem::file_size(tree_.Path("cd/" + relative))),
                     "06/15/96", description);
  }
};

TEST_F(DescribeTest, AListMadeFromRealArchivesAndDescriptIon) {
  REQUIRE_PROGRAM("zip");
  REQUIRE_PROGRAM("7z");
  REQUIRE_PROGRAM("arj");
  tree_.MakeDirectory("cd/ARC");
  const std::string diz =
      "\r\n\x1b[1;33mSuper Tool\x1b[0m v2.1 \x82\r\n  for DOS and\tOS/2\r\n| with a bar\r\n\r\n"
      "last line\r\n";
  Pack("zip -q A.ZIP FILE_ID.DIZ PROG.EXE", "A.ZIP", "ARC/ZIPPED.ZIP", diz);
  Pack("7z a -bd A.7Z FILE_ID.DIZ PROG.EXE >/dev/null", "A.7Z", "ARC/SEVEN.7Z", "Seven-zipped\r\n");
  Pack("arj a -y A.ARJ FILE_ID.DIZ PROG.EXE >/dev/null", "A.ARJ", "ARC/PACKED.ARJ", "From ARJ\r\n");
  tree_.WriteFile("cd/ARC/OLD.LZH", LzhArchive({{"file_id.diz", "An LZH archive\r\n"}}));
  tree_.WriteFile("cd/ARC/BROKEN.ZIP", "PK\x03\x04 but nothing after");
  tree_.WriteFile("cd/ARC/NOTES.TXT", "notes");
  tree_.WriteFile("cd/ARC/ODD.DAT", "odd");
  tree_.WriteFile("cd/ARC/Long File Name.txt", "not seen by DOS");
  // A described archive takes DESCRIPT.ION's line before its own text; a
  // quoted long name, a ^D tail and a subdirectory's line.
  tree_.WriteFile("cd/ARC/descript.ion",
                  "packed.arj From DESCRIPT.ION, not the archive\x04\x1a"
                  "tail\r\n"
                  "\"Long File Name.txt\" a long name\r\n"
                  "notes.txt Notes\r\nSUB a subdirectory\n");
  tree_.MakeDirectory("cd/ARC/SUB");
  for (const char* name : {"BROKEN.ZIP", "NOTES.TXT", "ODD.DAT", "OLD.LZH", "descript.ion"}) {
    Date(std::string("ARC/") + name);
  }

  ProcessResult run = Run(With({"--describe"}));
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(tree_.ReadFile("bbs/CDLIST/DISC0.BBS"),
            CrLf({
                Entry("ARC/BROKEN.ZIP", "BROKEN.ZIP", ""),
                Entry("ARC/NOTES.TXT", "NOTES.TXT", "Notes"),
                Entry("ARC/ODD.DAT", "ODD.DAT", ""),
                Entry("ARC/OLD.LZH", "OLD.LZH", "An LZH archive"),
                Entry("ARC/PACKED.ARJ", "PACKED.ARJ", "From DESCRIPT.ION, not the archive"),
                Entry("ARC/SEVEN.7Z", "SEVEN.7Z", "Seven-zipped"),
                Entry("ARC/ZIPPED.ZIP", "ZIPPED.ZIP", "Super Tool v2.1 \x82"),
                // Its FILE_ID.DIZ's shape kept.
                " +  for DOS and OS/2",
                " +| with a bar",
                " +",
                " +last line",
            }));
  EXPECT_EQ(AreaNames(Config()), std::vector<std::string>{"ARC"});
  EXPECT_NE(run.err.find("no FILE_ID.DIZ read from D:\\ARC\\BROKEN.ZIP"), std::string::npos)
      << run.err;
  EXPECT_NE(
      run.err.find("1 list made from their directories; descriptions found: 2 in "
                   "DESCRIPT.ION, 3 in FILE_ID.DIZ or DESC.SDI; 2 files listed without one; 1 "
                   "archive whose FILE_ID.DIZ could not be read"),
      std::string::npos)
      << run.err;
}

// The archives of a wide directory are read several at a time: the list,
// the notes and the counts are those of a run that reads them one by one,
// with the archives a thread may not open so (a link, a lower-case name, a
// link leading off the disc) read by the run itself.
TEST_F(DescribeTest, ArchivesReadSeveralAtATimeGiveWhatReadingThemInTurnGives) {
  REQUIRE_PROGRAM("zip");
  tree_.MakeDirectory("cd/MANY");
  Pack("zip -q A.ZIP FILE_ID.DIZ PROG.EXE", "A.ZIP", "MANY/FIRST.ZIP", "The first\r\n");
  for (int i = 0; i < 60; ++i) {
    const std::string name = "ARC" + std::to_string(100 + i) + ".ZIP";
    if (i % 7 == 3) {
      tree_.WriteFile("cd/MANY/" + name, "PK\x03\x04 but nothing after");
    } else {
      ASSERT_TRUE(RunIn(tree_.root(), "cp -p cd/MANY/FIRST.ZIP cd/MANY/" + name));
    }
  }
  tree_.WriteFile("cd/MANY/NOTES.TXT", "notes");
  tree_.WriteFile("cd/MANY/descript.ion", "arc101.zip From DESCRIPT.ION\r\n");
  ASSERT_TRUE(RunIn(tree_.root(),
                    "cp -p cd/MANY/FIRST.ZIP cd/MANY/lower.zip && "
                    "ln -s FIRST.ZIP cd/MANY/LINKED.ZIP && "
                    "cp -p cd/MANY/FIRST.ZIP outside.zip && "
                    "ln -s ../../outside.zip cd/MANY/AWAY.ZIP"));

  const Outcome in_turn = RunOnEmptyBbs({"--describe", "--no-read-ahead"});
  // The link leading off the disc is left out, and told as a disc problem.
  ASSERT_EQ(in_turn.run.status, 1) << in_turn.run.err;
  ASSERT_NE(in_turn.lists.find("The first"), std::string::npos) << in_turn.lists;
  ASSERT_NE(in_turn.lists.find("From DESCRIPT.ION"), std::string::npos) << in_turn.lists;
  ASSERT_NE(in_turn.run.err.find("no FILE_ID.DIZ read from D:\\MANY\\ARC103.ZIP"),
            std::string::npos)
      << in_turn.run.err;
  ExpectSameOutcome(RunOnEmptyBbs({"--describe"}), in_turn);
}

// The archives of the directories ahead of the run are read by the
// read-ahead's workers as they fetch them: each list, the notes and the
// counts are those of a run that reads every archive itself, with the
// archives a worker may not read so (a link off the disc, a lower-case
// name, those of a directory with a DESCRIPT.ION) read by the run.
TEST_F(DescribeTest, ArchivesOfTheDirectoriesAheadGiveWhatTheRunReadingThemGives) {
  REQUIRE_PROGRAM("zip");
  REQUIRE_PROGRAM("arj");
  tree_.MakeDirectory("cd/D00");
  Pack("zip -q A.ZIP FILE_ID.DIZ PROG.EXE", "A.ZIP", "D00/FIRST.ZIP", "Zipped\r\n");
  Pack("zip -q -0 A.ZIP FILE_ID.DIZ PROG.EXE", "A.ZIP", "D00/STORED.ZIP", "Stored\r\n");
  Pack("arj a -y A.ARJ FILE_ID.DIZ PROG.EXE >/dev/null", "A.ARJ", "D00/PACKED.ARJ", "Arj\r\n");
  ASSERT_TRUE(RunIn(tree_.root(), "cp -p cd/D00/FIRST.ZIP outside.zip"));
  for (int d = 1; d < 16; ++d) {
    const std::string dir = "cd/D" + std::to_string(10 + d) + "/";
    tree_.MakeDirectory(dir);
    std::string shell = "cp -p cd/D00/FIRST.ZIP " + dir + "A.ZIP && cp -p cd/D00/STORED.ZIP " +
                        dir + "B.ZIP && cp -p cd/D00/PACKED.ARJ " + dir + "C.ARJ";
    if (d % 4 == 1) shell += " && cp -p cd/D00/FIRST.ZIP " + dir + "lower.zip";
    if (d % 4 == 2) shell += " && ln -s ../../outside.zip " + dir + "AWAY.ZIP";
    if (d % 4 == 3) tree_.WriteFile(dir + "descript.ion", "b.zip From DESCRIPT.ION\r\n");
    if (d % 5 == 0) tree_.WriteFile(dir + "BROKEN.ZIP", "PK\x03\x04 but nothing after");
    ASSERT_TRUE(RunIn(tree_.root(), shell)) << shell;
    tree_.WriteFile(dir + "NOTES.TXT", "notes");
  }
  tree_.WriteFile("cd/D12/FILES.BBS", "A.ZIP Listed by hand\r\nB.ZIP\r\n");

  const Outcome in_turn = RunOnEmptyBbs({"--describe", "--no-read-ahead"});
  ASSERT_EQ(in_turn.run.status, 1) << in_turn.run.err;
  for (const char* text : {"Zipped", "Stored", "Arj", "From DESCRIPT.ION", "by hand"}) {
    ASSERT_NE(in_turn.lists.find(text), std::string::npos) << text << "\n" << in_turn.lists;
  }
  ASSERT_NE(in_turn.run.err.find("BROKEN.ZIP"), std::string::npos) << in_turn.run.err;
  ExpectSameOutcome(RunOnEmptyBbs({"--describe"}), in_turn);
}

// The two options' bytes against lists and names written out by hand.
TEST_F(DescribeTest, OptionsGiveTheListsAndNamesWrittenOutByHand) {
  tree_.MakeFile("cd/DOS/UTILS/A.COM", 100, 1994, 3, 5);
  tree_.MakeFile("cd/DOS/UTILS/B.COM", 200, 1994, 3, 5);
  tree_.WriteFile("cd/DOS/UTILS/FILES.BBS", CrLf({"A.COM", "B.COM         listed"}));
  tree_.WriteFile("cd/DOS/UTILS/DESCRIPT.ION", "A.COM described\r\nB.COM not used\r\n");
  tree_.MakeFile("cd/WIN/UTILS/W.EXE", 300, 1995, 11, 30);
  tree_.WriteFile("cd/WIN/DESCRIPT.ION",
                  "UTILS Utilities for Windows 3.1 and Windows for Workgroups, the best "
                  "of the year 1995, all of them\r\n");
  tree_.WriteFile("names.txt", "D:\\WIN\\UTILS\tWindows tools\r\nDOS\\UTILS\\\tDOS tools\r\n");
  const std::string dos_listed = EntryLine("B.COM", "200", "03/05/94", "listed");
  const std::string dos_described = EntryLine("A.COM", "100", "03/05/94", "described");
  const std::string win_made = EntryLine("W.EXE", "300", "11/30/95", "");
  struct Case {
    std::string what;
    std::vector<std::string> options;
    std::vector<std::string> names;
    std::vector<std::vector<std::string>> lists;  // DISC2.BBS, DISC3.BBS
  };
  const std::string cut_name =
      "Utilities for Windows 3.1 and Windows for Workgroups, the best of the year 1995";
  const Case cases[] = {
      {"neither: as ever", {}, {"UTILS"}, {{dos_listed}}},
      {"--describe", {"--describe"}, {"UTILS", "UTILS"}, {{dos_described, dos_listed}, {win_made}}},
      {"path", {"--area-names=path"}, {"DOS\\UTILS"}, {{dos_listed}}},
      {"described, cut to 79",
       {"--describe", "--area-names", "described"},
       {"UTILS", cut_name},
       {{dos_described, dos_listed}, {win_made}}},
      {"file",
       {"--describe", "--area-names=file:" + tree_.Path("names.txt")},
       {"DOS tools", "Windows tools"},
       {{dos_described, dos_listed}, {win_made}}},
  };
  for (const Case& c : cases) {
    tree_.WriteFile("bbs/FILECFG.PRO", "");
    std::filesystem::remove_all(tree_.Path("bbs/CDLIST"));
    tree_.MakeDirectory("bbs/CDLIST");
    ProcessResult run = Run(With(c.options));
    EXPECT_EQ(AreaNames(Config()), c.names) << c.what << "\n" << run.err;
    for (size_t i = 0; i < c.lists.size(); ++i) {
      std::string list = "bbs/CDLIST/DISC" + std::to_string(2 + i) + ".BBS";
      EXPECT_EQ(tree_.Exists(list) ? tree_.ReadFile(list) : "-", CrLf(c.lists[i]))
          << c.what << ": " << list;
    }
    EXPECT_EQ(tree_.Exists("bbs/CDLIST/DISC3.BBS"), c.lists.size() > 1) << c.what;
    if (c.what.starts_with("described")) {
      EXPECT_NE(run.err.find("the area name of D:\\WIN\\UTILS\\ is cut to 79 characters"),
                std::string::npos)
          << run.err;
    }
  }
}

TEST_F(DescribeTest, ADryRunCountsWhatWouldHaveBeenMade) {
  tree_.MakeFile("cd/GAMES/DOOM.ZIP", 1000, 1994, 12, 10);
  ProcessResult run = Run(With({"--describe", "--dry-run"}));
  EXPECT_EQ(run.status, 0) << run.err;
  // The records and the list stay unwritten, yet the summary still counts the list.
  EXPECT_EQ(Config(), "");
  EXPECT_FALSE(tree_.Exists("bbs/CDLIST/DISC0.BBS"));
  EXPECT_NE(run.err.find("1 list would have been made from their directories"), std::string::npos)
      << run.err;
}

TEST_F(DescribeTest, AnAreaNamesValueThatCannotBeUsedWritesNothing) {
  tree_.WriteFile("cd/GAMES/FILES.BBS", "");
  tree_.WriteFile("bad.txt", "D:\\GAMES\r\n");
  struct Case {
    std::string value;
    std::string said;
  };
  const Case cases[] = {
      {"--area-names=title", "--area-names takes name, path, described or file:FILE"},
      {"--area-names=file:" + tree_.Path("missing.txt"), "cannot be read"},
      {"--area-names=file:" + tree_.Path("bad.txt"), "line 1 of the area names file"},
  };
  for (const Case& c : cases) {
    ProcessResult run = Run(With({c.value}));
    EXPECT_EQ(run.status, 1) << c.value;
    EXPECT_EQ(run.out, "") << c.value;
    EXPECT_NE(run.err.find(c.said), std::string::npos) << c.value << ": " << run.err;
    EXPECT_EQ(Config(), "");
  }
}

}  // namespace
}  // namespace vorn::testing
