// The emulator's own view: after imports of a host directory and of an image,
// DOSBox, with the same drives mounted, checks that every FileDir and
// ListFile of the records and every file named in the written lists exists
// for DOS, those of a list made from a directory's files included.

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "datafiles/file_area_record.h"
#include "doubles/disc_images.h"
#include "process_support.h"

namespace vorn::testing {
namespace {

// The NUL-terminated text of a record's field.
std::string Field(const std::string& record, size_t offset) {
  std::string field = record.substr(offset, 80);
  return field.substr(0, field.find('\0'));
}

// Where a name on C: lies in the tree (C: is its directory bbs).
std::string OnBbs(const std::string& dos_name) {
  std::string path = "bbs/" + dos_name.substr(3);
  for (char& c : path) {
    if (c == '\\') c = '/';
  }
  return path;
}

std::string ListLine(const std::string& name, const std::string& description) {
  return name + std::string(13 - name.size(), ' ') + description;
}

TEST(DosboxCheckTest, EveryPathWrittenExistsForDos) {
  if (std::system("command -v dosbox >/dev/null 2>&1") != 0) {
    GTEST_SKIP() << "dosbox is missing (scripts/install-deps test installs it)";
  }
  REQUIRE_GENISOIMAGE();
  TempTree tree;
  // The host directory in lower case, as a CD copied by Linux tools often is.
  tree.WriteFile("cd/games/files.bbs",
                 CrLf({ListLine("doom.zip", "Doom"), ListLine("QUAKE.ZIP", "Quake"),
                       ListLine("gone.zip", "not on the disc")}));
  tree.MakeFile("cd/games/doom.zip", 1000, 1994, 12, 10);
  tree.MakeFile("cd/games/Quake.zip", 2000, 1996, 6, 22);
  tree.WriteFile("cd/util/arc/FILES.BBS", CrLf({ListLine("PKZ204G.EXE", "PKZIP")}));
  tree.MakeFile("cd/util/arc/PKZ204G.EXE", 202574, 1993, 2, 1);
  // No list: with --describe its list is made from its files, as DOS sees them.
  tree.MakeFile("cd/made/arj241a.exe", 300000, 1996, 4, 1);
  tree.MakeFile("cd/made/Readme.1st", 900, 1996, 4, 1);
  tree.MakeFile("cd/made/A Long Name.txt", 10, 1996, 4, 1);
  tree.WriteFile("cd/made/descript.ion", "arj241a.exe ARJ 2.41a\r\n");
  // The image with Rock Ridge and Joliet names that DOS never sees.
  tree.WriteFile("img/Long Directory Name/files.bbs", CrLf({ListLine("a.zip", "long dir")}));
  tree.MakeFile("img/Long Directory Name/a.zip", 300, 1996, 6, 15);
  tree.WriteFile("img/DOCS/FILES.BBS", CrLf({ListLine("README.TXT", "read me")}));
  tree.MakeFile("img/DOCS/README.TXT", 10, 1997, 1, 2);
  ASSERT_TRUE(MakeIsoImage(tree.Path("img"), tree.Path("disc.iso"), "-r -J"));

  RunOptions options;
  MakeEmptyBbs(tree, tree.Path("cd"), &options);
  options.env["VORN_DRIVE_E"] = tree.Path("disc.iso");
  for (const char* drive : {"D", "E"}) {
    ProcessResult run = RunVorn({"--describe", "/A10", "/G2", std::string("/P") + drive + ":",
                                 std::string("/NC:\\CDLIST\\") + drive},
                                options);
    ASSERT_EQ(run.status, 0) << run.err;
  }

  // Every path to check, from the records and the lists they name.
  std::vector<std::string> paths;
  std::string filecfg = tree.ReadFile("bbs/FILECFG.PRO");
  ASSERT_EQ(filecfg.size(), 5 * kFileAreaRecordSize);
  for (size_t at = 0; at + kFileAreaRecordSize <= filecfg.size(); at += kFileAreaRecordSize) {
    std::string record = filecfg.substr(at, kFileAreaRecordSize);
    std::string list_file = Field(record, 80);
    std::string file_dir = Field(record, 160);
    paths.push_back(list_file);
    paths.push_back(file_dir + "*.*");
    std::string list = tree.ReadFile(OnBbs(list_file));
    for (size_t line = 0, end; (end = list.find("\r\n", line)) != std::string::npos;
         line = end + 2) {
      // An entry's first line begins with its name; continuations with a blank.
      if (list[line] != ' ')
        paths.push_back(file_dir + list.substr(line, list.find(' ', line) - line));
    }
  }
  ASSERT_GE(paths.size(), 16u);

  std::string batch = "@echo off\r\n";
  for (const std::string& path : paths) {
    batch += "IF EXIST " + path + " ECHO found " + path + ">> C:\\RESULT.TXT\r\n";
    batch += "IF NOT EXIST " + path + " ECHO missing " + path + ">> C:\\RESULT.TXT\r\n";
  }
  batch += "exit\r\n";
  tree.WriteFile("bbs/CHECK.BAT", batch);
  // CD-ROM drives must have neighbouring letters for the emulator's MSCDEX.
  tree.WriteFile("dosbox.conf",
                 "[sdl]\noutput=surface\n[mixer]\nnosound=true\n[autoexec]\n"
                 "mount c \"" +
                     tree.Path("bbs") + "\"\nmount d \"" + tree.Path("cd") +
                     "\" -t cdrom\nimgmount e \"" + tree.Path("disc.iso") +
                     "\" -t iso\nC:\\CHECK.BAT\n");
  tree.MakeDirectory("home");
  std::string command = "cd '" + tree.root() + "' && HOME='" + tree.Path("home") +
                        "' SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy timeout 60 dosbox -conf "
                        "dosbox.conf -noconsole -exit >dosbox.log 2>&1";
  ASSERT_EQ(std::system(command.c_str()), 0) << tree.ReadFile("dosbox.log");

  std::string expected;
  for (const std::string& path : paths) expected += "found " + path + "\r\n";
  EXPECT_EQ(tree.ReadFile("bbs/RESULT.TXT"), expected);
}

}  // namespace
}  // namespace vorn::testing
