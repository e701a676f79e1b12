/*
 * Runs the converter over lists held in memory and compares the BBS lines it writes with those
 * expected. The fixture sets up a small CD directory; Convert stores the given lines there as
 * FILES.BBS, opens that list and an empty output through the same import and export classes the
 * converter takes, runs the conversion and splits the output into lines. The converter, console
 * and file system live as long as one test, so cases run in a loop share them, and result_ holds
 * what the latest Convert returned. The failed append has a test that does these steps itself, as
 * it must limit the output's size between creating and opening it.
 */
#include "import/convert_file_list.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "datafiles/import_file.h"
#include "doubles/archive_tools.h"
#include "doubles/list_entries.h"
#include "doubles/memory_file_system.h"
#include "doubles/string_console.h"
#include "doubles/string_notes.h"
#include "platform/dos/dos_error.h"

namespace vorn {
namespace {

// Ends in a backslash, as ConvertFileList requires: names are appended to it as they are, here and
// in the code under test.
constexpr std::string_view kDir = "D:\\CD\\";
constexpr std::string_view kList = "C:\\L0.BBS";
// A packed DOS date: 0x2821 >> 9 is 20 years after 1980, the next four bits give month 1 and the
// low five bits day 1, so entries show 01/01/00.
constexpr uint16_t kJan2000 = 0x2821;

// Members are built in the order they are declared, and fs_ must come first: search_, in_ and out_
// are made from it, and converter_ from search_ and console_.
class ConvertFileListTest : public ::testing::Test {
 protected:
  // Files added without a date show as 00/00/80 in the expected lines. The sizes differ so that a
  // wrong lookup shows: A.ZIP has 1 byte, B.TXT 2 and BIG.EXE 1234. OUT.ZIP and SUB\IN.ZIP exist
  // outside the listed directory itself, so a name that reaches them would be found if the
  // converter let it through.
  ConvertFileListTest() : search_(fs_, fs_.creations()), converter_(search_, console_) {
    fs_.AddDirectory("C:\\");
    fs_.AddFile("D:\\CD\\A.ZIP", "a", kJan2000);
    fs_.AddFile("D:\\CD\\BIG.EXE", std::string(1234, 'b'), kJan2000);
    fs_.AddFile("D:\\CD\\B.TXT", "bb");
    fs_.AddFile("D:\\CD\\A.TXT", "a");
    fs_.AddFile("D:\\CD\\HIDDEN.ZIP", "h", 0, kAttrHidden);
    fs_.AddDirectory("D:\\CD\\SUB\\");
    fs_.AddFile("D:\\CD\\SUB\\IN.ZIP", "i");
    fs_.AddFile("D:\\OUT.ZIP", "o");
  }

  // The same, read by the list's own layout.
  std::vector<std::string> ConvertByLayout(const std::vector<std::string>& lines) {
    // The tally must see the whole list before the layout is taken from it, since the columns are
    // judged from all its lines. The layout is a local passed by pointer; it outlives the one
    // conversion that uses it.
    ListLayoutTally tally;
    for (const std::string& line : lines) tally.Add(line);
    const ListLayout layout = tally.Layout();
    return Convert(lines, 14, Describing(), &layout);
  }

  // The list lines written for the CD's list `lines`, each without its CR LF.
  std::vector<std::string> Convert(const std::vector<std::string>& lines, size_t start = 14,
                                   const Describing& describing = Describing(),
                                   const ListLayout* layout = nullptr) {
    // Every line gets its CR LF, the last one too, so an empty string among the lines becomes a
    // blank line of the list.
    std::string content;
    for (const std::string& line : lines) content += line + "\r\n";
    fs_.AddFile(std::string(kDir) + "FILES.BBS", content);
    // in_ and out_ share name_, so each must be opened while its own path is in it: the list
    // first, then the output.
    name_.Assign(std::string(kDir) + "FILES.BBS");
    EXPECT_EQ(in_.Open(), kDosOk);
    name_.Assign(kList);
    // Put back to empty for each conversion, so that the lines read back are those of this call
    // alone.
    fs_.AddFile(kList, "");
    EXPECT_EQ(out_.Open(), kDosOk);
    in_.Start();
    result_ = converter_.ConvertFileList(in_, out_, tex_, kDir, start, describing, layout);
    in_.Close();
    EXPECT_EQ(out_.Close(), kDosOk);
    std::vector<std::string> written;
    std::string list = fs_.Content(kList).value_or("");
    // Relies on each written line ending in CR LF. With "ab\r\ncd\r\n" the ends found are 2 and 6,
    // and the loop stops as at reaches 8, the size; an empty output gives no lines.
    for (size_t at = 0; at < list.size();) {
      size_t end = list.find("\r\n", at);
      written.push_back(list.substr(at, end - at));
      at = end + 2;
    }
    return written;
  }

  MemoryFileSystem fs_;
  DirectorySearch search_;
  StringConsole console_;
  TextFileName name_;
  ImportFile in_{fs_, name_};
  ExportFile out_{fs_, name_};
  TexGroup tex_;
  FileListConverter converter_;
  // Replaced by each Convert; a test that checks counts must do so before it converts again.
  ConversionResult result_;
};

// Text starts at column 15 in most of these lines, one past the start column, so the search for
// the first non-blank is used too. "A.ZIP  x" has its text at column 8, before the start column,
// and so counts as having none.
TEST_F(ConvertFileListTest, ListLinesBecomeBbsLines) {
  struct Case {
    std::string what;
    std::vector<std::string> lines;
    std::vector<std::string> written;
  };
  const std::string a_entry = EntryStart("A.ZIP", "1", "01/01/00");
  // In the wrapped case the first line holds 41 characters, up to "with"; " sound" would make 47,
  // so the rest moves to a continuation line. The names with a path or a drive point at files that
  // exist, so an empty result there means the name was refused and not merely missing.
  const std::vector<Case> cases = {
      {"an entry", {"A.ZIP         first"}, {a_entry + "first"}},
      {"size right-justified, name as found",
       {"big.exe       a program"},
       {EntryLine("BIG.EXE", "1234", "01/01/00", "a program")}},
      {"a continuation with a bar",
       {"A.ZIP         first", "                           | more text"},
       {a_entry + "first", " +more text"}},
      {"a continuation without a bar",
       {"A.ZIP         first", "   more text  "},
       {a_entry + "first", " +more text"}},
      {"a continuation before any entry is dropped", {"   heading", "A.ZIP  x"}, {}},
      {"a heading before the first entry, then an entry",
       {"   heading", "A.ZIP         first"},
       {a_entry + "first"}},
      {"a missing file gives nothing, its continuation lines neither",
       {"GONE.ZIP      gone", "  | carried"},
       {}},
      {"no description gives nothing", {"A.ZIP", "A.ZIP        "}, {}},
      {"the name ends at its first blank", {"A.ZIP 1/1/94  first"}, {a_entry + "first"}},
      {"names that would leave the directory find nothing",
       {"..\\OUT.ZIP    out", "SUB\\IN.ZIP    in", "D:OUT.ZIP     d"},
       {}},
      {"hidden files and directories are not listed", {"HIDDEN.ZIP    h", "SUB           s"}, {}},
      {"a wildcard finds the first match",
       {"*.TXT         w"},
       {EntryLine("A.TXT", "1", "00/00/80", "w")}},
      {"a long description goes on in continuation lines",
       {"A.ZIP         Twenty classic arcade games for DOS, with sound card and joystick"},
       {a_entry + "Twenty classic arcade games for DOS, with", " +sound card and joystick"}},
  };
  for (const Case& c : cases) EXPECT_EQ(Convert(c.lines), c.written) << c.what;
}

// The lines after an entry line are that entry's, whatever becomes of it.
TEST_F(ConvertFileListTest, EachEntryKeepsItsOwnLines) {
  struct Case {
    std::string what;
    std::vector<std::string> lines;
    std::vector<std::string> written;
  };
  const std::string a_entry = EntryStart("A.ZIP", "1", "01/01/00");
  const std::string b_entry = EntryStart("B.TXT", "2", "00/00/80");
  // Names are compared without regard to case when lines are joined, as "a.zip" after "A.ZIP"
  // shows, and a repeated bare name adds no blank line. Blank continuation lines matter only after
  // text: before it they vanish, after it they stay as " +".
  const std::vector<Case> cases = {
      {"an absent file takes its lines with it",
       {"A.ZIP         first", "GONE.ZIP      gone", "   | its text", "B.TXT         second"},
       {a_entry + "first", b_entry + "second"}},
      {"an absent file at the top gives the list no first lines",
       {"GONE.ZIP      gone", "   its text", "A.ZIP         first"},
       {a_entry + "first"}},
      {"an entry without text takes its blank lines with it",
       {"A.ZIP         first", "B.TXT", "", "A.TXT"},
       {a_entry + "first"}},
      {"a directory's lines go with it", {"SUB           a directory", "  | its text"}, {}},
      {"text on the lines below the name",
       {"A.ZIP", "   | the text", "   more"},
       {a_entry + "the text", " +more"}},
      {"the blank lines before that text are dropped, later ones kept",
       {"A.ZIP", "", "   the text", "", "   more"},
       {a_entry + "the text", " +", " +more"}},
      {"text below the name wraps as a first line does",
       {"A.ZIP", "  Twenty classic arcade games for DOS, with sound card and joystick"},
       {a_entry + "Twenty classic arcade games for DOS, with", " +sound card and joystick"}},
      {"a repeated name is one entry",
       {"A.ZIP         one", "a.zip         two", "A.ZIP", "A.ZIP         three"},
       {a_entry + "one", " +two", " +three"}},
      {"a repeated name takes the continuation lines between",
       {"A.ZIP         one", "   below one", "A.ZIP         two"},
       {a_entry + "one", " +below one", " +two"}},
      {"a repeated name first without text", {"A.ZIP", "A.ZIP         one"}, {a_entry + "one"}},
      {"the same name later, not in a row, is another entry",
       {"A.ZIP         one", "B.TXT         b", "A.ZIP         again"},
       {a_entry + "one", b_entry + "b", a_entry + "again"}},
      {"a repeated absent name gives nothing", {"GONE.ZIP      x", "GONE.ZIP      y"}, {}},
  };
  for (const Case& c : cases) EXPECT_EQ(Convert(c.lines), c.written) << c.what;
  // The two GONE.ZIP lines are one entry and count once as not found. The blank line below B.TXT
  // is no text, so B.TXT counts as without description.
  Convert({"GONE.ZIP      x", "GONE.ZIP      y", "B.TXT", "   "});
  EXPECT_EQ(result_.files_not_found, 1u);
  EXPECT_EQ(result_.without_description, 1u);
}

// A continuation line wraps onto further lines at a blank; a word longer
// than a line is cut there, and counted.
TEST_F(ConvertFileListTest, LongContinuationLinesWrap) {
  const std::string a_entry = EntryStart("A.ZIP", "1", "01/01/00");
  // The text up to the second "of" is 76 characters long. Adding " the" would make 80, over the 78
  // that fit after " +", so the break falls there.
  const std::string words =
      "compatible soundcards and more words that run on past the end of "
      "the line of the BBS";
  struct Case {
    std::string what;
    std::string line;
    std::vector<std::string> written;
    size_t words_cut;
  };
  // Each cut counts, not each word: 300 z's give three full lines of 78, which is 234, and a last
  // one of 66, so words_cut is 3. The 12 characters left of the 90 x's share their line with the
  // next word.
  const std::vector<Case> cases = {
      {"78 characters fit", "   " + std::string(78, 'y'), {" +" + std::string(78, 'y')}, 0},
      {"wrapped at the last blank",
       "   | " + words,
       {" +compatible soundcards and more words that run on past the end of the line of",
        " +the BBS"},
       0},
      {"a word longer than a line is cut",
       "   " + std::string(90, 'x') + " end",
       {" +" + std::string(78, 'x'), " +" + std::string(12, 'x') + " end"},
       1},
      {"past the first 255 characters of the line",
       "   " + std::string(300, 'z'),
       {" +" + std::string(78, 'z'), " +" + std::string(78, 'z'), " +" + std::string(78, 'z'),
        " +" + std::string(66, 'z')},
       3},
  };
  for (const Case& c : cases) {
    // The entry's own line comes first in each case, so only the continuation lines are spelled
    // out above.
    std::vector<std::string> written = {a_entry + "first"};
    written.insert(written.end(), c.written.begin(), c.written.end());
    EXPECT_EQ(Convert({"A.ZIP         first", c.line}), written) << c.what;
    EXPECT_EQ(result_.words_cut, c.words_cut) << c.what;
  }
}

// --columns=auto: the description after the list's own columns; headings
// and directories are no entries, and no files not found.
TEST_F(ConvertFileListTest, ListsReadByTheirOwnColumns) {
  const std::string a_entry = EntryStart("A.ZIP", "1", "01/01/00");
  const std::string b_entry = EntryStart("B.TXT", "2", "00/00/80");
  struct Case {
    std::string what;
    std::vector<std::string> lines;
    std::vector<std::string> written;
  };
  // Size and date in the output are those of the file found, never the list's: A.ZIP is listed
  // with 128 bytes and 10-31-87 but comes out with 1 and 01/01/00. The first list also mixes date
  // forms and a size with a comma, and gives SUB a continuation line that must go with it.
  const std::vector<Case> cases = {
      {"00-INDEX.TXT",
       {"Files of the directory", "path: \\cd", "--------------------------------------",
        "Name             Size    Date    Description", "------------     ----    ----    -----",
        "A.ZIP             128  10-31-87  Twenty games",
        "                               | and more", "SUB            <DIR>  01-01-94  a directory",
        "                               | of its own", "B.TXT           1,234  1/2/1994  ",
        "GONE.ZIP          12  01-01-94  absent"},
       {a_entry + "Twenty games", " +and more"}},
      {"BFDS: the text on the lines below",
       {"a.zip  12/15/2010 06:34 PM  11258 Bytes", "                                 2all v1.00",
        "                                 The premise", "b.txt  12/16/2010 08:17 PM  6005 Bytes",
        "                                 4DOS BTM's"},
       {a_entry + "2all v1.00", " +The premise", b_entry + "4DOS BTM's"}},
      {"a plain list: the text after the name, wherever it starts",
       {"A.ZIP  a game", "B.TXT                          far out"},
       {a_entry + "a game", b_entry + "far out"}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ConvertByLayout(c.lines), c.written) << c.what;
  }
  // Converted again because result_ now belongs to the last case of the loop.
  ConvertByLayout(cases[0].lines);
  // GONE.ZIP alone counts: the heading lines and the SUB directory are not files that went
  // missing.
  EXPECT_EQ(result_.files_not_found, 1u);
  EXPECT_EQ(result_.names_not_found, "GONE.ZIP ");
  // This is B.TXT, whose line ends after the date; headings without text are not counted here
  // either.
  EXPECT_EQ(result_.without_description, 1u);
}

// The four lines take the three ways an entry can go: written, file absent, and left out for want
// of text.
TEST_F(ConvertFileListTest, CountsAndConsole) {
  Convert({"A.ZIP         first", "GONE.ZIP      gone", "A.TXT", "B.TXT         second"});
  EXPECT_EQ(result_.error, kDosOk);
  EXPECT_EQ(result_.entries_written, 2u);
  EXPECT_EQ(result_.files_not_found, 1u);
  EXPECT_EQ(result_.names_not_found, "GONE.ZIP ");
  EXPECT_EQ(result_.without_description, 1u);
  // Only the entries written are shown, each ending in a bare CR so that the next overwrites it on
  // the screen. Convert does not clear the console, so this test converts once.
  EXPECT_EQ(console_.bytes,
            "Filename: A.ZIP            \r"
            "Filename: B.TXT            \r");
}

// Names are kept as the list spells them, lower case and path included, up to the first blank. The
// second conversion shows that the count and the names start afresh for each list.
TEST_F(ConvertFileListTest, TheNamesNotFoundAreThoseOfTheirListOnly) {
  Convert({"gone.zip      one", "..\\OUT.ZIP    two", "A.ZIP 1/1/94  three"});
  EXPECT_EQ(result_.names_not_found, "gone.zip ..\\OUT.ZIP ");
  Convert({"A.ZIP         found"});
  EXPECT_EQ(result_.names_not_found, "");
  EXPECT_EQ(result_.files_not_found, 0u);
}

// The first non-blank at or after column 1 is the name itself, so the whole line becomes the
// description, with the blanks inside it kept.
TEST_F(ConvertFileListTest, StartColumnOneTakesTheNameIntoTheDescription) {
  EXPECT_EQ(Convert({"A.ZIP  first"}, 1),
            (std::vector<std::string>{EntryLine("A.ZIP", "1", "01/01/00", "A.ZIP  first")}));
}

// Entries without a description take the one found for their file, as if
// the list had held it at the start column; its further lines keep their shape.
TEST_F(ConvertFileListTest, EntriesWithoutADescriptionAreDescribed) {
  StringNotes notes;
  FileDescriptions descriptions(fs_, notes);
  // The "\\n" is a backslash and an n in the file, which the case for A.TXT expects as a line
  // break; the two bytes after "Commander" do not reach the output.
  fs_.AddFile("D:\\CD\\DESCRIPT.ION",
              "A.ZIP from\tDESCRIPT.ION\r\n"
              "BIG.EXE Twenty classic arcade games for DOS, with sound card and joystick\r\n"
              "A.TXT Total\\n  Commander\x04\xC2\r\n");
  // The leading and trailing blank lines and the colour sequences are expected to go, while the
  // blank line in the middle stays as " +". A bar at the start of a line is text here, unlike the
  // bar of a list's continuation line.
  fs_.AddFile("D:\\CD\\ARC.LZH",
              LzhArchive({{"FILE_ID.DIZ",
                           "\r\n  \x1b[1;33mArc\x1b[0m tool  \r\n   indented\r\n|bar\r\n\r\n" +
                               std::string(90, 'x') + "\r\n" + "compatible sound cards " +
                               std::string(60, 'y') + "\r\nlast\r\n\r\n"}}));
  fs_.AddFile("D:\\CD\\SDI.ZIP", StoredZip({{"DESC.SDI", "from DESC.SDI\r\n"}}));
  const std::string a_entry = EntryStart("A.ZIP", "1", "01/01/00");
  // The size is asked of the archive as built, so the expected line holds if the helper's output
  // changes length.
  const std::string arc_entry =
      EntryStart("ARC.LZH", std::to_string(fs_.Content("D:\\CD\\ARC.LZH")->size()), "00/00/80");
  struct Case {
    std::string what;
    std::vector<std::string> lines;
    size_t start;
    std::vector<std::string> written;
  };
  // The TAB depends on where the text starts. At column 14, "from" ends after 17 columns and the
  // TAB fills 7 up to 24; at column 40 it ends after 43 and the TAB fills 5 up to 48.
  const std::vector<Case> cases = {
      {"DESCRIPT.ION's line, a TAB to the next multiple of 8 columns of the line",
       {"A.ZIP"},
       14,
       {a_entry + "from       DESCRIPT.ION"}},
      {"a description of its own is kept", {"A.ZIP         own"}, 14, {a_entry + "own"}},
      {"wrapped as a list's description",
       {"BIG.EXE"},
       14,
       {EntryLine("BIG.EXE", "1234", "01/01/00", "Twenty classic arcade games for DOS, with"),
        " +sound card and joystick"}},
      {"a multi-line DESCRIPT.ION comment as lines",
       {"A.TXT"},
       14,
       {EntryLine("A.TXT", "1", "00/00/80", "Total"), " +  Commander"}},
      {"FILE_ID.DIZ lines keep their shape and wrap at a blank",
       {"ARC.LZH"},
       14,
       {arc_entry + "Arc tool", " +   indented", " +|bar", " +", " +" + std::string(78, 'x'),
        " +" + std::string(12, 'x'), " +compatible sound cards", " +" + std::string(60, 'y'),
        " +last"}},
      {"the list's text on the lines below comes before FILE_ID.DIZ",
       {"ARC.LZH", "  | carried"},
       14,
       {arc_entry + "carried"}},
      {"DESC.SDI read as FILE_ID.DIZ is",
       {"SDI.ZIP"},
       14,
       {EntryLine("SDI.ZIP", std::to_string(fs_.Content("D:\\CD\\SDI.ZIP")->size()), "00/00/80",
                  "from DESC.SDI")}},
      {"no description found: listed without one",
       {"B.TXT", "    "},
       14,
       {EntryLine("B.TXT", "2", "00/00/80", "")}},
      {"an absent file is not described", {"GONE.ZIP"}, 14, {}},
      {"a wide start column", {"A.ZIP"}, 40, {a_entry + "from     DESCRIPT.ION"}},
  };
  for (const Case& c : cases) {
    Describing describing{&descriptions};
    // Needed before the first description is asked for, as it names the directory; calling it for
    // each case also drops what was read for the one before.
    descriptions.SetDirectory(kDir);
    EXPECT_EQ(Convert(c.lines, c.start, describing), c.written) << c.what;
  }
  // The first note is evaluated only when the check fails, and then there is one to show.
  EXPECT_TRUE(notes.lines.empty()) << notes.lines[0];
}

// SetDirectory comes before DESCRIPT.ION is added and still finds it, because the file is read
// only when the first description is asked for.
TEST_F(ConvertFileListTest, DescriptionsFoundAreCountedBySource) {
  StringNotes notes;
  FileDescriptions descriptions(fs_, notes);
  descriptions.SetDirectory(kDir);
  fs_.AddFile("D:\\CD\\DESCRIPT.ION", "A.ZIP described\r\n");
  fs_.AddFile("D:\\CD\\ARC.LZH", LzhArchive({{"FILE_ID.DIZ", "diz"}}));
  // A.TXT has text of its own, so it counts as written but under no source. B.TXT is written
  // without a description and so is not among those left out, which stay at 0.
  Convert({"A.ZIP", "ARC.LZH", "B.TXT", "A.TXT         own", "GONE.ZIP"}, 14, {&descriptions});
  EXPECT_EQ(result_.entries_written, 4u);
  EXPECT_EQ(result_.files_not_found, 1u);
  EXPECT_EQ(result_.without_description, 0u);
  EXPECT_EQ(result_.described_from_descript_ion, 1u);
  EXPECT_EQ(result_.described_from_diz, 1u);
  EXPECT_EQ(result_.written_without_description, 1u);
}

TEST_F(ConvertFileListTest, AFailedAppendStopsTheConversion) {
  // Not one name twice in a row: those would make one entry.
  std::vector<std::string> lines;
  // 5000 lines of 21 and 22 bytes, about 107 KB, so that the list is far from its end when the
  // 1000 bytes of output are used up.
  for (int i = 0; i < 2500; ++i) {
    lines.push_back("A.ZIP         first");
    lines.push_back("B.TXT         second");
  }
  std::string content;
  for (const std::string& line : lines) content += line + "\r\n";
  fs_.AddFile("D:\\CD\\FILES.BBS", content);
  name_.Assign("D:\\CD\\FILES.BBS");
  ASSERT_EQ(in_.Open(), kDosOk);
  name_.Assign(kList);
  fs_.AddFile(kList, "");
  // Set after the file is created and before it is opened, so opening succeeds and the appends are
  // what fail.
  fs_.LimitSize(kList, 1000);
  ASSERT_EQ(out_.Open(), kDosOk);
  in_.Start();
  ConversionResult result = converter_.ConvertFileList(in_, out_, tex_, kDir, 14);
  EXPECT_EQ(result.error, kDosAccessDenied);
  EXPECT_LT(result.entries_written, lines.size());
  // Lines are left unread, which shows that the conversion stopped at the error and did not just
  // report it at the end.
  EXPECT_FALSE(in_.AtEnd());
}

}  // namespace
}  // namespace vorn
