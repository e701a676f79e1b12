/*
 * Checks the list file reader against files held in memory and, in one test, against the host's
 * disc. The usual path is to add a file, assign its name, open, start, and read until AtEnd;
 * ReadAll does this in one call. Results are compared as full 480-character records where the
 * padding matters and as trimmed text elsewhere. Other tests cover the refusals, a read that fails
 * midway, and a comparison with a plain byte-by-byte model of the reading rules.
 */
#include "datafiles/import_file.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "datafiles/export_file.h"
#include "doubles/host_files.h"
#include "doubles/memory_file_system.h"
#include "platform/dos/dos_error.h"
#include "platform/drives/host_file_system.h"

namespace vorn {
namespace {

constexpr std::string_view kListName = "D:\\GAMES\\FILES.BBS";

// A record as the reader leaves it: the characters, then blanks to 480.
std::string Record(std::string_view text) {
  std::string record(text);
  record.resize(kFilRecordSize, ' ');
  return record;
}

class ImportFileTest : public ::testing::Test {
 protected:
  // Every line that a run would read: Start, then read while not at end.
  std::vector<std::string> ReadAll(const std::string& content) {
    fs_.AddFile(kListName, content);
    name_.Assign(kListName);
    // EXPECT and not ASSERT, because a failing ASSERT returns without a value and does not compile
    // in a function that returns one.
    EXPECT_EQ(file_.Open(), kDosOk);
    file_.Start();
    std::vector<std::string> lines;
    while (!file_.AtEnd()) {
      file_.ReadNext();
      // The full view is compared, blanks included, so characters left over from a longer line
      // would show. The string is a copy, since the next ReadNext overwrites FIL.
      lines.emplace_back(file_.FIL().view());
    }
    // Without the close, the next ReadAll of the same test would get kDosFileAlreadyOpen from
    // Open.
    file_.Close();
    return lines;
  }

  // The order matters: file_ is constructed from fs_ and name_, and members are initialised in the
  // order they are declared.
  MemoryFileSystem fs_;
  TextFileName name_;
  ImportFile file_{fs_, name_};
};

TEST_F(ImportFileTest, LinesOnDiskBecomeRecords) {
  const std::string s470(470, 's');
  // A TAB after 477 characters moves the column to (477 / 8 + 1) * 8 = 480. The record is then
  // full, so the X behind the TAB falls into the skipped rest.
  const std::string s477(477, 't');
  // At 480 characters the record is full before the line's end has been seen. SkipRest must
  // consume that end, or an extra empty line would follow, and a ^Z left there would end the data.
  const std::string s480(480, 'u');
  const std::string s600(600, 'v');
  struct Case {
    const char* what;
    std::string content;
    std::vector<std::string> lines;
  };
  // Some literals are split after \x1a because a hex escape takes in all hex digits that follow
  // it, and C, D, A and B are such digits. The case with a NUL gives its length, as a plain
  // literal would stop at the NUL. Where NEXT follows a full record, it also shows that all 480
  // columns were blanked again.
  const Case cases[] = {
      {"CR LF ends lines", "A\r\nB\r\n", {"A", "B"}},
      {"an empty file", "", {}},
      {"CR LF alone", "\r\n", {""}},
      {"a last line without CR LF", "A\r\nB", {"A", "B"}},
      {"a lone CR is stored, LF alone ends a line", "A\rB\nC\r\nD", {"A\rB", "C", "D"}},
      {"LF alone", "A\nB\n", {"A", "B"}},
      {"an empty LF line", "\nA", {"", "A"}},
      {"LF CR", "A\n\rB", {"A", "\rB"}},
      {"an LF in the skipped part", s480 + "xy\nNEXT", {s480, "NEXT"}},
      {"LF at column 480", s480 + "\nNEXT", {s480, "NEXT"}},
      {"a CR at the very end", "A\r", {"A\r"}},
      {"CR CR LF", "A\r\r\nB", {"A\r", "B"}},
      {"NUL and high bytes are stored",
       std::string("\0\x80\xff\r\n", 5),
       {std::string("\0\x80\xff", 3)}},
      {"TAB in column 0", "\tX", {"        X"}},
      {"TAB after 3 characters", "abc\tX", {"abc     X"}},
      {"TAB in column 7", "1234567\tX", {"1234567 X"}},
      {"TAB in column 8", "12345678\tX", {"12345678        X"}},
      {"TAB near column 479", s477 + "\tX\r\nNEXT", {s477, "NEXT"}},
      {"TAB at column 472", std::string(472, 'w') + "\tX\r\nNEXT", {std::string(472, 'w'), "NEXT"}},
      {"^Z inside a line",
       "AB\x1a"
       "CD\r\n",
       {"AB", "CD"}},
      {"^Z right after a ^Z-ended line",
       "AB\x1a\x1a"
       "CD",
       {"AB"}},
      {"^Z at the start of a line",
       "A\r\n\x1a"
       "B\r\n",
       {"A"}},
      {"^Z as the first byte",
       "\x1a"
       "A\r\n",
       {}},
      {"a line of 600", s600 + "\r\nNEXT\r\n", {s600.substr(0, 480), "NEXT"}},
      {"a line of exactly 480", s480 + "\r\nNEXT\r\n", {s480, "NEXT"}},
      {"480 and a ^Z", s480 + "\x1aNEXT", {s480, "NEXT"}},
      {"an over-long line ended by ^Z", s600 + "\x1aNEXT", {s600.substr(0, 480), "NEXT"}},
      {"an over-long line at the end of the file", s600, {s600.substr(0, 480)}},
      {"a lone CR in the skipped part", s480 + "x\ry\r\nNEXT", {s480, "NEXT"}},
      {"CR LF at column 479", s470 + "123456789\r\nNEXT", {s470 + "123456789", "NEXT"}},
      {"a CR as the 480th character",
       std::string(479, 'c') + "\rX\r\nNEXT",
       {std::string(479, 'c') + "\r", "NEXT"}},
  };
  // One reader goes through all the cases, so each also checks that nothing of the case before it
  // is left in the record or the buffer.
  for (const Case& c : cases) {
    std::vector<std::string> expected;
    for (const std::string& line : c.lines) expected.push_back(Record(line));
    EXPECT_EQ(ReadAll(c.content), expected) << c.what;
  }
}

TEST_F(ImportFileTest, AnLfOnlyFileHasItsLines) {
  std::string content;
  std::vector<std::string> expected;
  for (int i = 0; i < 100; ++i) {
    expected.push_back(Record("FILE" + std::to_string(i) + ".ZIP  A file"));
    content += "FILE" + std::to_string(i) + ".ZIP  A file\n";
  }
  EXPECT_EQ(ReadAll(content), expected);
}

// Lines cross the reader's blocks; a CR LF is split between two of them.
TEST_F(ImportFileTest, LinesAcrossReadBlocksAreWhole) {
  std::vector<std::string> expected;
  std::string content;
  // Each line is 98 letters and CR LF, 100 bytes, so the loop ends at exactly 65500 bytes and the
  // line of X gets 35 characters.
  while (content.size() < 65500) {
    expected.push_back(std::string(98, static_cast<char>('a' + expected.size() % 26)));
    content += expected.back() + "\r\n";
  }
  // The CR of this line is the last byte of the first block, its LF the first
  // of the second.
  expected.push_back(std::string(65535 - content.size(), 'X'));
  content += expected.back() + "\r\n";
  // The position rests on the reader's block size of 65536 bytes. If that size changes, this check
  // still passes but the CR LF is no longer split, so the numbers here must change with it.
  ASSERT_EQ(content[65535], '\r');
  for (int i = 0; i < 2000; ++i) {
    expected.push_back("L" + std::to_string(i) + "\t|");
    content += expected.back() + "\r\n";
  }
  std::vector<std::string> lines = ReadAll(content);
  ASSERT_EQ(lines.size(), expected.size());
  for (size_t i = 0; i < expected.size(); ++i) {
    std::string line = expected[i];
    if (size_t tab = line.find('\t'); tab != std::string::npos) {
      // A TAB at column t stands for 8 - t % 8 blanks: in "L12" it is at 3 and becomes five, which
      // puts the bar in column 8.
      line.replace(tab, 1, 8 - tab % 8, ' ');
    }
    ASSERT_EQ(lines[i], Record(line)) << i;
  }
}

// A list written into the very file that is being read (/N pointing at the
// CD list's own name) must not be read for ever.
TEST_F(ImportFileTest, LinesAddedWhileTheFileIsReadAreNotRead) {
  fs_.AddFile(kListName, "ONE\r\nTWO\r\n");
  name_.Assign(kListName);
  ASSERT_EQ(file_.Open(), kDosOk);
  ExportFile out(fs_, name_);
  ASSERT_EQ(out.Open(), kDosOk);
  file_.Start();
  std::vector<std::string> lines;
  // The limit of 1000 lines lets a reader that does follow the growing file fail the comparison
  // instead of looping without end. The right one took the length as 10 bytes at Open, and its
  // first block uses them up.
  while (!file_.AtEnd() && lines.size() < 1000) {
    file_.ReadNext();
    lines.emplace_back(file_.FIL().Trimmed());
    for (int i = 0; i < 10000; ++i) {
      out.FIELD1.Assign(lines.back());
      out.AppendLine();
    }
  }
  out.Close();
  EXPECT_EQ(lines, (std::vector<std::string>{"ONE", "TWO"}));
}

TEST_F(ImportFileTest, StartReadsFromTheFirstLineAgain) {
  fs_.AddFile(kListName, "ONE\r\nTWO\r\n");
  name_.Assign(kListName);
  ASSERT_EQ(file_.Open(), kDosOk);
  file_.Start();
  file_.ReadNext();
  file_.ReadNext();
  EXPECT_TRUE(file_.AtEnd());
  // Start must restore the count of unread bytes as well as seek to 0; with the count still at 0,
  // AtEnd would stay true.
  file_.Start();
  EXPECT_FALSE(file_.AtEnd());
  file_.ReadNext();
  EXPECT_EQ(file_.FIL().Trimmed(), "ONE");
  EXPECT_EQ(file_.IMPORT(), Record("ONE").substr(0, 255));
  // The second field has 480 - 255 = 225 characters.
  EXPECT_EQ(file_.IMPORT2(), std::string(225, ' '));
}

TEST_F(ImportFileTest, TheTwoFieldsSplitTheRecordAt255) {
  std::string line;
  // Neighbouring characters differ, so a split one column off would show: index 254 holds U and
  // index 255 holds V.
  for (int i = 0; i < 480; ++i) line.push_back(static_cast<char>('A' + i % 26));
  fs_.AddFile(kListName, line + "\r\n");
  name_.Assign(kListName);
  ASSERT_EQ(file_.Open(), kDosOk);
  file_.Start();
  file_.ReadNext();
  EXPECT_EQ(file_.IMPORT(), line.substr(0, 255));
  EXPECT_EQ(file_.IMPORT2(), line.substr(255));
}

TEST_F(ImportFileTest, ReadingPastTheDataIsRefused) {
  fs_.AddFile(kListName, "ONE\r\n\x1aTWO\r\n");
  name_.Assign(kListName);
  ASSERT_EQ(file_.Open(), kDosOk);
  file_.Start();
  EXPECT_EQ(file_.ReadNext(), kDosOk);
  // The ^Z is looked at but not consumed, so further reads get the same answer. The refusal comes
  // before the record is blanked, which is why FIL still holds ONE.
  EXPECT_EQ(file_.ReadNext(), kDosRecordNotAvailable);
  EXPECT_EQ(file_.FIL().Trimmed(), "ONE");
}

TEST_F(ImportFileTest, AFailedReadEndsTheDataAndIsReturned) {
  std::vector<std::string> expected;
  std::string content;
  for (int i = 0; content.size() < 200000; ++i) {
    expected.push_back("LINE " + std::to_string(i));
    content += expected.back() + "\r\n";
  }
  fs_.AddFile(kListName, content);
  // The reader takes 65536 bytes at a time, so its first block lies below this mark and the
  // failure falls on a later block, well before the content ends.
  fs_.FailReadsAfter(kListName, 100000);
  name_.Assign(kListName);
  ASSERT_EQ(file_.Open(), kDosOk);
  name_.Assign("C:\\BBS\\OTHER.BBS");  // the next file's name, set while this one is open

  file_.Start();
  std::vector<std::string> lines;
  int failures = 0;
  // The failure can surface in two places: inside ReadNext, which returns it with the part of the
  // line read so far, or in AtEnd, which just ends the loop.
  while (!file_.AtEnd()) {
    int16_t error = file_.ReadNext();
    if (error != kDosOk) {
      EXPECT_EQ(error, kDosAccessDenied);
      ++failures;
    }
    lines.emplace_back(file_.FIL().Trimmed());
  }
  // The failure is returned by the read that met it, or by the next one
  // when the end test met it.
  EXPECT_LE(failures, 1);
  // The failed state lasts until reading is restarted, so this is 5 and not the 33 of data that
  // ended normally.
  EXPECT_EQ(file_.ReadNext(), kDosAccessDenied);
  EXPECT_TRUE(file_.read_failed());
  ASSERT_LT(lines.size(), expected.size());
  // The last record may hold only part of a line and is left out of the comparison below, so at
  // least two are needed for it to check anything.
  ASSERT_GT(lines.size(), 1u);
  // Whatever was read before the failure is what the disc holds.
  for (size_t i = 0; i + 1 < lines.size(); ++i) EXPECT_EQ(lines[i], expected[i]) << i;
}

TEST_F(ImportFileTest, OpenReturnsTheFailure) {
  fs_.AddDirectory("D:\\GAMES\\");
  struct Case {
    std::string name;
    int16_t error;
  };
  const Case cases[] = {
      {"D:\\GAMES\\FILES.BBS", kDosFileNotFound},
      {"D:\\NOWHERE\\FILES.BBS", kDosPathNotFound},
  };
  // The same reader is used for both names, so the second case also shows that a failed open
  // leaves nothing open.
  for (const Case& c : cases) {
    name_.Assign(c.name);
    EXPECT_EQ(file_.Open(), c.error) << c.name;
  }
}

TEST_F(ImportFileTest, OpensUnderTheUpperCasedNameUpToTheFirstBlank) {
  fs_.AddFile(kListName, "ONE\r\n");
  name_.Assign("d:\\games\\files.bbs rest");
  ASSERT_EQ(file_.Open(), kDosOk);
  file_.Start();
  file_.ReadNext();
  EXPECT_EQ(file_.FIL().Trimmed(), "ONE");
}

// A CD is read-only: the list file is opened for reading only, and is not
// held against other readers or writers.
TEST_F(ImportFileTest, OpensForReadingOnly) {
  fs_.AddFile(kListName, "ONE\r\n", 0, kAttrReadOnly);
  name_.Assign(kListName);
  ASSERT_EQ(file_.Open(), kDosOk);
  std::unique_ptr<File> other;
  // This refusal shows that the file system enforces the read-only attribute, so the successful
  // Open above cannot have asked for write access.
  EXPECT_EQ(fs_.Open(kListName, OpenMode::kReadWriteDenyWrite, &other), kDosAccessDenied);
  file_.Start();
  file_.ReadNext();
  EXPECT_EQ(file_.FIL().Trimmed(), "ONE");
}

TEST_F(ImportFileTest, ACutNameIsNeverOpened) {
  const std::string dir = "D:\\" + std::string(60, 'D') + "\\";
  fs_.AddFile(dir + "FILES.BBS", "ONE\r\n");
  // The directory part has 64 characters, so the first 65 end in the F of FILES.BBS. With a file
  // under that name too, opening the cut name would succeed and read WRONG.
  fs_.AddFile((dir + "FILES.BBS").substr(0, 65), "WRONG\r\n");
  name_.Assign(dir + "FILES.BBS");
  ASSERT_TRUE(name_.cut());
  EXPECT_EQ(file_.Open(), kDosPathNotFound);
  // Nothing is open: not the file the cut name would reach either.
  EXPECT_EQ(file_.Start(), kDosFileNotOpen);
  EXPECT_EQ(file_.ReadNext(), kDosFileNotOpen);
}

TEST_F(ImportFileTest, OperationsOnAClosedFileAreRefused) {
  EXPECT_EQ(file_.Start(), kDosFileNotOpen);
  // AtEnd has no error number to return; true makes a read loop over a closed file stop at once.
  EXPECT_TRUE(file_.AtEnd());
  EXPECT_EQ(file_.ReadNext(), kDosFileNotOpen);
  EXPECT_EQ(file_.Close(), kDosFileNotOpen);
}

TEST_F(ImportFileTest, ASecondOpenIsRefusedAndTheFileStaysOpen) {
  fs_.AddFile(kListName, "ONE\r\n");
  name_.Assign(kListName);
  ASSERT_EQ(file_.Open(), kDosOk);
  EXPECT_EQ(file_.Open(), kDosFileAlreadyOpen);
  // No Start is needed here, as Open itself sets reading to the first line. The refused second
  // open must not disturb that position.
  EXPECT_FALSE(file_.AtEnd());
  EXPECT_EQ(file_.ReadNext(), kDosOk);
  EXPECT_EQ(file_.FIL().Trimmed(), "ONE");
}

// A disc mounted with lower-case names, read through the host's files.
TEST(ImportFileOnHostTest, ReadsAListFileOfAMountedDisc) {
  TempDir disc;
  std::vector<std::string> expected;
  std::string content;
  for (int i = 0; content.size() < 150000; ++i) {
    const std::string listed = "FILE" + std::to_string(i) + ".ZIP";
    // The TAB written below becomes blanks up to the next multiple of 8: FILE0.ZIP has 9
    // characters and gets 7, so the description begins in column 16.
    expected.push_back(Record(listed + std::string(8 - listed.size() % 8, ' ') + "A file"));
    content += listed + "\tA file\r\n";
  }
  // The first ^Z ends the line LAST; the second stands where a line would begin and ends the data,
  // so the text after it must not appear.
  content +=
      "LAST\x1a\x1a"
      "after the end\r\n";
  expected.push_back(Record("LAST"));
  WriteHostFile(disc.path() / "games" / "files.bbs", content);

  HostFileSystem fs({{'D', disc.str()}}, disc.str(), [](std::string_view) {});
  TextFileName name;
  ImportFile file(fs, name);
  name.Assign("D:\\GAMES\\FILES.BBS");
  ASSERT_EQ(file.Open(), kDosOk);
  file.Start();
  std::vector<std::string> lines;
  while (!file.AtEnd()) {
    EXPECT_EQ(file.ReadNext(), kDosOk);
    lines.emplace_back(file.FIL().view());
  }
  file.Close();
  EXPECT_FALSE(file.read_failed());
  ASSERT_EQ(lines.size(), expected.size());
  for (size_t i = 0; i < lines.size(); ++i) ASSERT_EQ(lines[i], expected[i]) << i;

  name.Assign("D:\\GAMES\\MISSING.BBS");
  EXPECT_EQ(file.Open(), kDosFileNotFound);
  name.Assign("D:\\NOWHERE\\FILES.BBS");
  EXPECT_EQ(file.Open(), kDosPathNotFound);
}

// Lines of every kind of byte, read byte by byte the plain way: the reader's
// fast scan over ordinary bytes must give the same records.
TEST_F(ImportFileTest, MixedBytesReadAsThePlainRulesSay) {
  const std::string ordinary("abcXYZ 09~\x7f\x80\xe9\xff\x01\x1f\x00", 16);
  std::string alphabet;
  for (int i = 0; i < 8; ++i) alphabet += ordinary;
  // Eight special bytes stand against eight copies of the ordinary ones, so runs are often long
  // enough for the eight-byte steps of the scan. CR and LF come more than once to make CR LF pairs
  // likely.
  alphabet += std::string("\t\t\r\r\r\n\n") + '\x1a';
  // A fixed seed gives the same bytes on each run, so a failure can be repeated. The unsigned
  // arithmetic wraps at 32 bits by definition.
  uint32_t seed = 12345;
  auto next = [&seed] {
    seed = seed * 1103515245 + 12345;
    return (seed >> 16) & 0x7FFF;
  };
  std::string content;
  for (int i = 0; i < 20000; ++i) content.push_back(alphabet[next() % alphabet.size()]);

  std::vector<std::string> expected;
  size_t at = 0;
  // A ^Z is tested here only where a line begins; inside a line the loop below takes it as the
  // line's end.
  while (at < content.size() && content[at] != '\x1a') {
    std::string record(kFilRecordSize, ' ');
    size_t column = 0;
    bool ended = false;
    while (at < content.size() && column < kFilRecordSize && !ended) {
      char c = content[at++];
      if (c == '\x1a' || c == '\n') {
        ended = true;
      } else if (c == '\r' && at < content.size() && content[at] == '\n') {
        ++at;
        ended = true;
      } else if (c == '\t') {
        // From column 13 a TAB goes to 16. From 478 it goes to 480, which fills the record and
        // ends the inner loop.
        column = std::min((column / 8 + 1) * 8, kFilRecordSize);
      } else {
        record[column++] = c;
      }
    }
    // A line of exactly 480 characters gets here too, with its end still unread. A last line cut
    // off by the end of the content also does, but then there is nothing to skip.
    if (!ended) {  // a full record: the rest of the line is skipped
      while (at < content.size()) {
        char c = content[at++];
        // CR needs no test of its own: in a CR LF the LF comes next and ends the skipping.
        if (c == '\x1a' || c == '\n') break;
      }
    }
    expected.push_back(record);
  }
  EXPECT_EQ(ReadAll(content), expected);
}

}  // namespace
}  // namespace vorn
