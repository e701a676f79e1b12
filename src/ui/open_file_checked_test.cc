/*
 * Checks how opening a file ends: with the file open, with a creation, or with a window's text and
 * an exit status. The fixture joins an in-memory file system, the declared files built on it, and
 * a NoScreen, which writes window lines to standard error where the exit tests can match them.
 * Cases that end the run use EXPECT_EXIT, whose child process dies in place of the test. Reports
 * are checked separately, through a screen that records them and directly as text.
 */
#include "ui/open_file_checked.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "doubles/memory_file_system.h"
#include "platform/dos/dos_error.h"
#include "ui/no_screen.h"

namespace vorn {
namespace {

// Fills up with blanks to the declared width; a text longer than `width` would be cut.
std::string Padded(std::string text, size_t width) {
  text.resize(width, ' ');
  return text;
}

class OpenFileCheckedTest : public ::testing::Test {
 protected:
  OpenFileCheckedTest() : data_(fs_) {
    fs_.SetCurrentDirectory("C:\\BBS\\");
    fs_.AddDirectory("C:\\BBS\\LISTS\\");
  }

  // Must stay declared before data_, whose constructor takes it: members are built in this order
  // and destroyed in reverse.
  MemoryFileSystem fs_;
  DataFiles data_;
  NoScreen screen_;
};

TEST_F(OpenFileCheckedTest, OpensAnExistingFile) {
  // The file is declared without a directory, so it is found through the current directory the
  // fixture sets.
  fs_.AddFile("C:\\BBS\\FILECFG.PRO", "");
  OpenFileChecked(data_.area_config_file, data_, screen_);
  EXPECT_EQ(data_.errors.ErrorNumber, kDosOk);
}

TEST_F(OpenFileCheckedTest, CreatesAMissingListFile) {
  // The export file takes its name from this field, so it has to be assigned before the open.
  data_.text_file_name.Assign("C:\\BBS\\LISTS\\A0.BBS");
  OpenFileChecked(data_.export_file, data_, screen_);
  EXPECT_EQ(data_.errors.ErrorNumber, kDosOk);
  EXPECT_TRUE(fs_.Exists("C:\\BBS\\LISTS\\A0.BBS"));
}

TEST_F(OpenFileCheckedTest, MissingConfigurationIsNeverCreated) {
  // The two numbers come from different steps: 54 is the refused creation shown in the window, 2
  // the second open, which still finds no file.
  EXPECT_EXIT(OpenFileChecked(data_.area_config_file, data_, screen_), ::testing::ExitedWithCode(2),
              "The creation of FILECFG.PRO\nfailed.  The error received was:\n"
              "54 - No Create Attribute\n");
}

TEST_F(OpenFileCheckedTest, FailedCreationEndsWithTheSecondOpensNumber) {
  data_.text_file_name.Assign("C:\\BBS\\LISTS\\A0.BBS");
  fs_.FailCreate("C:\\BBS\\LISTS\\A0.BBS", kDosAccessDenied);
  // The expected text is a regular expression, in which each dot of the path stands for a
  // backslash.
  EXPECT_EXIT(OpenFileChecked(data_.export_file, data_, screen_), ::testing::ExitedWithCode(2),
              "The creation of C:.BBS.LISTS.A0.BBS\nfailed.  The error received was:\n"
              "5 - Access Denied\n");
}

TEST_F(OpenFileCheckedTest, OtherFailuresShowTheHaltReport) {
  // The file has to exist: a missing one would lead to the creation and the message window, not to
  // the halt report.
  fs_.AddFile("C:\\BBS\\FILECFG.PRO", "");
  fs_.FailOpen("C:\\BBS\\FILECFG.PRO", kDosFileLocked);
  EXPECT_EXIT(OpenFileChecked(data_.area_config_file, data_, screen_),
              ::testing::ExitedWithCode(32),
              "Application Halted By STOP Command\n"
              "Cause: FILECFG.PRO File could not be opened\nFile : FILECFG.PRO\n"
              "Error: 32 - File Is Already Locked\n");
}

// A halt window answered with Continue, keeping the reports it was shown.
class ContinuingScreen : public Screen {
 public:
  void Prepare() override {}
  void SetCursor(int, int) override {}
  void MessageWindow(const MessageLines&) override { ADD_FAILURE() << "message window"; }
  HaltChoice HaltWindow(std::string_view report) override {
    // Copied, because the view points into a temporary string that is gone once ReportFileError's
    // call returns.
    reports.emplace_back(report);
    return HaltChoice::kContinue;
  }
  std::vector<std::string> reports;
};

// The report names the file as declared: a list file's 65 characters with
// their blanks, FILECFG.PRO as it stands.
TEST_F(OpenFileCheckedTest, AReportPostsTheNumberTextAndDeclaredName) {
  ContinuingScreen screen;
  data_.text_file_name.Assign("C:\\BBS\\LISTS\\A0.BBS");
  // True although the window was answered with Continue: the answer does not change the result.
  EXPECT_TRUE(ReportFileError("cause", kDosAccessDenied, data_.export_file, data_.errors, screen));
  EXPECT_EQ(data_.errors.ErrorNumber, kDosAccessDenied);
  EXPECT_EQ(data_.errors.ErrorText.Trimmed(), "Access Denied");
  EXPECT_EQ(data_.errors.ErrorFile, Padded("C:\\BBS\\LISTS\\A0.BBS", 65));
  ASSERT_EQ(screen.reports.size(), 1u);
  EXPECT_EQ(screen.reports[0], FileErrorReport("cause", data_.errors));

  EXPECT_TRUE(
      ReportFileError("cause", kDosFileLocked, data_.area_config_file, data_.errors, screen));
  EXPECT_EQ(data_.errors.ErrorFile, "FILECFG.PRO");
  EXPECT_EQ(data_.errors.ErrorText.Trimmed(), "File Is Already Locked");

  // A number of 0 returns before anything is posted or shown, so the count stays at 2 and the
  // previous error remains.
  EXPECT_FALSE(ReportFileError("cause", kDosOk, data_.export_file, data_.errors, screen));
  EXPECT_EQ(screen.reports.size(), 2u);
  EXPECT_EQ(data_.errors.ErrorNumber, kDosFileLocked);
}

// Covers a report that fits, two that are cut, and one without a file name. With a 65-character
// name the first line takes 7 + 65 + 25 + 2 = 99 characters and the second 7 + 65 + 2 = 74, which
// leaves 198 - 173 = 25 for the third. The short name gives 45 + 20 + 93 = 158, so the error text
// keeps its 80 characters and its line end.
TEST(FileErrorReportTest, Texts) {
  struct Case {
    std::string cause;
    std::string file;
    int16_t number;
    std::string report;
  };
  const std::string list = Padded("C:\\BBS\\CDLIST\\DISC0.BBS", 65);
  const std::vector<Case> cases = {
      {"FILECFG.PRO File could not be opened", "FILECFG.PRO", 5,
       "Cause: FILECFG.PRO File could not be opened\n\rFile : FILECFG.PRO\n\rError: 5 - " +
           Padded("Access Denied", 80) + "\n\r"},
      // A list file's name is always 65 characters: the third line keeps 25.
      {list + " File could not be opened", list, 3,
       "Cause: " + list + " File could not be opened\n\rFile : " + list +
           "\n\rError: 3 - Path Not Found"},
      {list + " File could not be opened", list, 32,
       "Cause: " + list + " File could not be opened\n\rFile : " + list +
           "\n\rError: 32 - File Is Alrea"},
      {"no file", "", 8,
       "Cause: no file\n\rError: 8 - " + Padded("Insufficient Memory", 80) + "\n\r"},
  };
  for (const Case& c : cases) {
    FileErrorState errors;
    errors.Post(c.number, c.file);
    std::string report = FileErrorReport(c.cause, errors);
    EXPECT_EQ(report, c.report) << c.cause;
    EXPECT_LE(report.size(), kReportSize);
  }
}

}  // namespace
}  // namespace vorn
