// What --help, the manual page and the README say of vorn.exe: each names
// the forms a Windows drive takes and where --dosbox-conf looks there; the
// manual page and the README say the same of what differs (locks, syncs,
// short names), the README names every kind of drive as read on Windows
// too, and the zip it names is this version's.

#include <gtest/gtest.h>

#include <cctype>
#include <fstream>
#include <sstream>
#include <string>

#include "control/help_text.h"
#include "platform/drives/file_kinds.h"
#include "source_text.h"

namespace vorn::testing {
namespace {

// The manual page's text: its escapes and font changes taken out, so
// "E:\eISO" reads "E:\ISO" and "\fBvorn\fR" reads "vorn".
std::string ManualText(const std::string& roff) {
  std::string text;
  for (size_t at = 0; at < roff.size(); ++at) {
    if (roff[at] != '\\' || at + 1 >= roff.size()) {
      text.push_back(roff[at]);
    } else if (roff[at + 1] == 'e') {
      text.push_back('\\');
      ++at;
    } else if (roff[at + 1] == 'f' && at + 2 < roff.size()) {
      at += 2;
    } else {
      text.push_back(roff[++at]);
    }
  }
  // Words set apart by a macro (".RB ( D:\e )") join the text they stand in.
  std::string joined;
  std::istringstream lines(text);
  for (std::string line; std::getline(lines, line);) {
    if (line.starts_with('.')) {
      const size_t blank = line.find(' ');
      line = blank == std::string::npos ? "" : line.substr(blank + 1);
      std::string bare;
      for (char c : line) {
        if (c != ' ') bare.push_back(c);
      }
      line = bare;
    }
    joined += line + "\n";
  }
  return joined;
}

struct Documents {
  std::string help = HelpText();
  std::string manual = ManualText(Between(ReadSource("docs/vorn.1"), ".SH WINDOWS", "\n.SH "));
  std::string readme = Between(ReadSource("README.md"), "## Windows", "\n## ");
};

TEST(WindowsDocsTest, EachNamesTheFormsOfAWindowsDrive) {
  const Documents docs;
  ASSERT_FALSE(docs.manual.empty());
  ASSERT_FALSE(docs.readme.empty());
  const std::string help = Between(docs.help, "On Windows", "\n\n");
  ASSERT_FALSE(help.empty()) << docs.help;
  for (const char* form : {"D:\\", "E:\\ISO\\SIMTEL.ISO", "\\\\SERVER\\CDS"}) {
    EXPECT_NE(help.find(form), std::string::npos) << form << " in --help:\n" << help;
    EXPECT_NE(docs.manual.find(form), std::string::npos) << form << " in docs/vorn.1:\n"
                                                         << docs.manual;
    EXPECT_NE(docs.readme.find(form), std::string::npos) << form << " in the README";
  }
  // --dosbox-conf without a file.
  const std::string place = "%LOCALAPPDATA%\\DOSBox";
  EXPECT_NE(docs.help.find(place), std::string::npos);
  EXPECT_NE(ReadSource("docs/vorn.1").find("%LOCALAPPDATA%\\eDOSBox"), std::string::npos);
  EXPECT_NE(docs.readme.find(place), std::string::npos);
}

TEST(WindowsDocsTest, TheManualPageAndTheReadmeSayWhatDiffers) {
  const Documents docs;
  for (const char* word :
       {"LockFileEx", "FlushFileBuffers", "without sharing", "short names", "Ctrl+C", "Ctrl+Break",
        "SIGINT", "SIGQUIT", "SIGHUP", "directory watch"}) {
    EXPECT_NE(docs.manual.find(word), std::string::npos) << word << " in docs/vorn.1";
    EXPECT_NE(docs.readme.find(word), std::string::npos) << word << " in the README";
  }
}

// Every kind of drive is read on Windows too; a kind it could not read
// would be named there as such.
TEST(WindowsDocsTest, TheReadmeNamesEveryKindOfDriveAsReadOnWindows) {
  const Documents docs;
  const std::string kinds = Between(docs.readme, "every image and archive kind", "\n\n");
  ASSERT_FALSE(kinds.empty()) << docs.readme;
  for (const FileKind& kind : FileKinds()) {
    EXPECT_TRUE(NamesWord(kinds, kind.format)) << kind.format << " in:\n" << kinds;
  }
  EXPECT_NE(Between(docs.help, "On Windows", "\n\n").find("every image and archive above"),
            std::string::npos);
  EXPECT_NE(docs.manual.find("Every image and archive named under"), std::string::npos);
}

TEST(WindowsDocsTest, TheZipNamedIsThisVersions) {
  const std::string readme = Documents().readme;
  const std::string zip = std::string("vorn-") + kVersion + "-win64.zip";
  EXPECT_NE(readme.find(zip), std::string::npos) << zip;
  for (size_t at = readme.find("vorn-"); at != std::string::npos;
       at = readme.find("vorn-", at + 1)) {
    if (readme.compare(at, 5, "vorn-") == 0 && readme.find("-win64.zip", at) < at + 20) {
      EXPECT_EQ(readme.compare(at, zip.size(), zip), 0) << readme.substr(at, 20);
    }
  }
}

}  // namespace
}  // namespace vorn::testing
