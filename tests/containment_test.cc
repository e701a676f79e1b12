// What a disc, the host and the run's surroundings can do to a run, end to
// end on the built program: links that lead off the drive, names whose
// bytes could drive a terminal, disc errors, names that differ only in
// case, a closed standard output, a file-size limit, a full disk.

#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include "cd_and_bbs.h"
#include "datafiles/file_area_record.h"
#include "doubles/list_entries.h"
#include "output_invariants.h"
#include "process_support.h"

namespace vorn::testing {
namespace {

// A CD on drive D: (cd/), a BBS on drive C: (bbs/) with an empty
// FILECFG.PRO, and outside/, a host directory on neither drive.
class ContainmentTest : public CdAndBbsTest {
 protected:
  ContainmentTest() { tree_.MakeDirectory("outside"); }

  ProcessResult Run() { return RunVorn(kSmallBbsArgs, options_); }
  std::string List(int n) { return tree_.ReadFile("bbs/CDLIST/DISC" + std::to_string(n) + ".BBS"); }
  void Link(const std::string& target, const std::string& link) {
    ASSERT_EQ(symlink(target.c_str(), tree_.Path(link).c_str()), 0) << link;
  }
};

TEST_F(ContainmentTest, LinkToAFileInsideTheDriveIsFollowed) {
  tree_.WriteFile("cd/GAMES/FILES.BBS", CrLf({"LINKED.TXT    a link to another directory"}));
  tree_.MakeFile("cd/OTHER/REAL.TXT", 77, 1999, 5, 6);
  Link("../OTHER/REAL.TXT", "cd/GAMES/LINKED.TXT");
  ProcessResult result = Run();
  EXPECT_EQ(result.status, 0) << result.err;
  EXPECT_EQ(List(0),
            CrLf({EntryLine("LINKED.TXT", "77", "05/06/99", "a link to another directory")}));
}

// A list file that is a link: followed where it stays in the drive, as any
// file; one leading off it is no list. The run opens it through its
// directory, and its path from the drive's root where the link leads up.
TEST_F(ContainmentTest, ListFileLinksAreFollowedOnlyWithinTheDrive) {
  tree_.WriteFile("cd/OTHER/FILES.BBS", CrLf({"REAL.TXT      the real one"}));
  tree_.MakeFile("cd/OTHER/REAL.TXT", 77, 1999, 5, 6);
  tree_.MakeFile("cd/UP/REAL.TXT", 88, 1999, 5, 6);
  Link("../OTHER/FILES.BBS", "cd/UP/FILES.BBS");
  tree_.WriteFile("outside/FILES.BBS", CrLf({"REAL.TXT      a host list"}));
  tree_.MakeFile("cd/ZOUT/REAL.TXT", 99, 1999, 5, 6);
  Link(tree_.Path("outside/FILES.BBS"), "cd/ZOUT/FILES.BBS");
  for (const bool read_ahead : {false, true}) {
    tree_.WriteFile("bbs/FILECFG.PRO", "");
    std::filesystem::remove_all(tree_.Path("bbs/CDLIST"));
    tree_.MakeDirectory("bbs/CDLIST");
    std::vector<std::string> args = kSmallBbsArgs;
    if (!read_ahead) args.push_back("--no-read-ahead");
    ProcessResult result = RunVorn(args, options_);
    // The link leading off the drive is told, and counted as the disc's trouble.
    EXPECT_EQ(result.status, 1) << result.err;
    EXPECT_NE(result.err.find("D:\\ZOUT\\FILES.BBS is left out: a link there leads outside"),
              std::string::npos)
        << result.err;
    EXPECT_EQ(Config().size(), 2 * kFileAreaRecordSize) << result.out;
    EXPECT_EQ(List(0), CrLf({EntryLine("REAL.TXT", "77", "05/06/99", "the real one")}));
    EXPECT_EQ(List(1), CrLf({EntryLine("REAL.TXT", "88", "05/06/99", "the real one")}));
    EXPECT_EQ(result.out.find("AREA: ZOUT"), std::string::npos) << result.out;
  }
}

TEST_F(ContainmentTest, ListedLinkLeadingOffTheDriveIsAbsent) {
  tree_.WriteFile("cd/GAMES/FILES.BBS", CrLf({"SHADOW        a host file", "HOSTNAME      another",
                                              "OK.TXT        fine"}));
  tree_.MakeFile("outside/secret", 4242, 1999, 1, 1);
  tree_.MakeFile("cd/GAMES/OK.TXT", 5, 1999, 1, 1);
  Link(tree_.Path("outside/secret"), "cd/GAMES/SHADOW");
  Link("../../outside/secret", "cd/GAMES/HOSTNAME");
  ProcessResult result = Run();
  EXPECT_EQ(List(0), CrLf({EntryLine("OK.TXT", "5", "01/01/99", "fine")}));
  EXPECT_EQ(List(0).find("4242"), std::string::npos);
}

TEST_F(ContainmentTest, DirectoryLinkLeadingOffTheDriveGivesNoAreas) {
  tree_.WriteFile("cd/GAMES/FILES.BBS", "");
  tree_.WriteFile("outside/HOST/FILES.BBS", "");
  tree_.WriteFile("outside/HOST/BELOW/FILES.BBS", "");
  Link(tree_.Path("outside"), "cd/ROOTLNK");
  Link("../../outside", "cd/GAMES/UPLNK");
  ProcessResult result = Run();
  EXPECT_EQ(Config().size(), kFileAreaRecordSize) << result.out;
  EXPECT_EQ(result.out.find("ROOTLNK"), std::string::npos);
  EXPECT_EQ(result.out.find("UPLNK"), std::string::npos);
}

// A directory left out with a note: the note names it with the bytes that
// could act on a terminal written as \xNN.
struct HostileName {
  const char* label;
  const char* name;
  const char* escaped;
};

// Readable in the test lists (ctest -N) instead of a dump of the pointers.
void PrintTo(const HostileName& name, std::ostream* os) { *os << name.label; }

std::string HostileLabel(const ::testing::TestParamInfo<HostileName>& info) {
  return info.param.label;
}

class HostileNameTest : public ContainmentTest,
                        public ::testing::WithParamInterface<HostileName> {};

TEST_P(HostileNameTest, NoteEscapesTheName) {
  // Four components of 12 and one of 7 fill the 63 characters of a path;
  // one more directory is too deep and is left out with a note.
  std::string fits = "cd";
  for (int i = 0; i < 4; ++i) fits += "/DIR" + std::to_string(i) + "ABCD.EFG";
  fits += "/ABCDEFG";
  tree_.WriteFile(fits + "/FILES.BBS", "");
  tree_.WriteFile(fits + "/" + GetParam().name + "/FILES.BBS", "");
  ProcessResult result = Run();
  EXPECT_NE(result.err.find(GetParam().escaped), std::string::npos) << result.err;
  EXPECT_EQ(result.err.find('\x9b'), std::string::npos) << result.err;
  EXPECT_EQ(result.err.find('\x1b'), std::string::npos) << result.err;
}

INSTANTIATE_TEST_SUITE_P(Names, HostileNameTest,
                         ::testing::Values(HostileName{"CsiAsOneByte",
                                                       "A\x9B"
                                                       "2J",
                                                       "A\\x9B2J"},
                                           HostileName{"CsiInUtf8",
                                                       "B\xC2\x9B"
                                                       "2J",
                                                       "B\\xC2\\x9B2J"}),
                         HostileLabel);

// A disc error other than "absent", made by the fault library on one path.
struct DiscError {
  const char* label;
  const char* call;
  const char* path;  // only calls on a path holding this are failed
  const char* error;
  const char* reason;    // the host's words for it
  const char* named;     // what the note must name
  bool others_imported;  // the other directory of the CD is still reached
};

void PrintTo(const DiscError& fault, std::ostream* os) {
  *os << fault.call << " " << fault.error << " on " << fault.path;
}

class DiscErrorTest : public ContainmentTest, public ::testing::WithParamInterface<DiscError> {};

TEST_P(DiscErrorTest, NamedCountedAndStatusOne) {
  const DiscError& fault = GetParam();
  tree_.WriteFile("cd/GAMES/FILES.BBS",
                  CrLf({"GAME.ZIP      a game", "TOOL.EXE      a tool", "MORE.TXT      more"}));
  tree_.MakeFile("cd/GAMES/GAME.ZIP", 1000, 1999, 1, 1);
  tree_.MakeFile("cd/GAMES/TOOL.EXE", 512, 1999, 1, 1);
  tree_.MakeFile("cd/GAMES/MORE.TXT", 5, 1999, 1, 1);
  tree_.WriteFile("cd/UTILS/FILES.BBS", "");
  PreloadFaultShim(&options_);
  options_.env["VORN_FAULT_CALL"] = fault.call;
  options_.env["VORN_FAULT_PATH"] = fault.path;
  options_.env["VORN_FAULT_ERRNO"] = fault.error;
  options_.env["VORN_FAULT_NTH"] = "1";
  options_.env["VORN_FAULT_COUNT"] = tree_.Path("counts");
  ProcessResult result = Run();
  ASSERT_NE(tree_.ReadFile("counts").find("fired"), std::string::npos) << "the fault never came";
  EXPECT_EQ(result.status, 1) << result.err;
  EXPECT_NE(result.err.find(fault.named), std::string::npos) << result.err;
  EXPECT_NE(result.err.find(fault.reason), std::string::npos) << result.err;
  if (fault.others_imported) {
    EXPECT_NE(result.out.find("AREA: UTILS"), std::string::npos) << result.out;
  }
}

std::string LabelOf(const ::testing::TestParamInfo<DiscError>& info) { return info.param.label; }

INSTANTIATE_TEST_SUITE_P(
    Faults, DiscErrorTest,
    ::testing::Values(DiscError{"ListingEio", "getdents64", "/cd/GAMES", "EIO",
                                "Input/output error", "GAMES", true},
                      DiscError{"ListingOfTheRootEio", "getdents64", "/cd", "EIO",
                                "Input/output error", "D:\\", false},
                      DiscError{"StatOfListedFileEio", "fstatat", "TOOL.EXE", "EIO",
                                "Input/output error", "TOOL.EXE", true},
                      DiscError{"OpenOfListEio", "openat", "FILES.BBS", "EIO", "Input/output error",
                                "FILES.BBS", true},
                      DiscError{"OpenOfListEmfile", "openat", "FILES.BBS", "EMFILE",
                                "Too many open files", "FILES.BBS", true},
                      DiscError{"OpenOfListEnomem", "openat", "FILES.BBS", "ENOMEM",
                                "Cannot allocate memory", "FILES.BBS", true},
                      DiscError{"StatOfListEio", "fstat", "FILES.BBS", "EIO", "Input/output error",
                                "FILES.BBS", true},
                      DiscError{"ReadOfListEio", "pread", "FILES.BBS", "EIO", "Input/output error",
                                "FILES.BBS", true}),
    LabelOf);

// Directories whose host names differ only in case: one area, the one a
// lookup of the name reaches; a note for the others.
struct CaseTwins {
  const char* label;
  std::vector<std::string> dirs;
  std::string reached;
};

void PrintTo(const CaseTwins& twins, std::ostream* os) {
  for (const std::string& dir : twins.dirs) *os << dir << " ";
  *os << "reach " << twins.reached;
}

class CaseTwinsTest : public ContainmentTest, public ::testing::WithParamInterface<CaseTwins> {};

TEST_P(CaseTwinsTest, OneAreaAndANote) {
  for (const std::string& dir : GetParam().dirs) {
    tree_.WriteFile("cd/" + dir + "/FILES.BBS", CrLf({"FROM.TXT      from " + dir}));
    tree_.MakeFile("cd/" + dir + "/FROM.TXT", 1, 1999, 1, 1);
  }
  ProcessResult result = Run();
  EXPECT_EQ(Config().size(), kFileAreaRecordSize);
  EXPECT_EQ(List(0), CrLf({EntryLine("FROM.TXT", "1", "01/01/99", "from " + GetParam().reached)}));
  for (const std::string& dir : GetParam().dirs) {
    if (dir != GetParam().reached) {
      EXPECT_NE(result.err.find(dir), std::string::npos) << dir << "\n" << result.err;
    }
  }
}

std::string TwinsLabel(const ::testing::TestParamInfo<CaseTwins>& info) { return info.param.label; }

INSTANTIATE_TEST_SUITE_P(
    Twins, CaseTwinsTest,
    ::testing::Values(CaseTwins{"ExactNameWins", {"games", "GAMES", "Games"}, "GAMES"},
                      CaseTwins{"FirstInByteOrder", {"games", "Games"}, "Games"}),
    TwinsLabel);

TEST(ClosedOutput, ImportGoesOnToItsEnd) {
  TempTree cd;
  MakeLargeCd(cd, "cd", 300);
  BbsFiles clean;
  {
    TempTree bbs;
    RunOptions options;
    MakeBbs(bbs, cd.Path("cd"), &options);
    ASSERT_EQ(RunVorn(kSmallBbsArgs, options).status, 0);
    clean = ReadBbsFiles(bbs, "bbs/FILECFG.PRO", "bbs/CDLIST");
  }
  TempTree bbs;
  RunOptions options;
  MakeBbs(bbs, cd.Path("cd"), &options);
  options.stdout_reader_bytes = 100;  // vorn ... | head -c 100
  ProcessResult result = RunVorn(kSmallBbsArgs, options);
  EXPECT_NE(result.status, 128 + SIGPIPE);
  EXPECT_EQ(result.out.size(), 100u);
  EXPECT_TRUE(WroteEverything(ReadBbsFiles(bbs, "bbs/FILECFG.PRO", "bbs/CDLIST"), clean));
  EXPECT_NE(result.err, "");
}

TEST_F(ContainmentTest, FileSizeLimitWithItsSignalRollsBack) {
  tree_.WriteFile("cd/A/FILES.BBS", "");
  tree_.WriteFile("cd/B/FILES.BBS", "");
  options_.file_size_limit = 400;  // room for one record and a half
  options_.ignore_sigxfsz = false;
  ProcessResult result = Run();
  EXPECT_EQ(result.status, 5);
  EXPECT_EQ(Config().size(), kFileAreaRecordSize);
  EXPECT_NE(result.err.find("FILECFG.PRO"), std::string::npos) << result.err;
}

// The undo of a partial record fails too: the note says which file now ends
// in a partial record, and from which offset.
TEST_F(ContainmentTest, FailedUndoIsReportedAsDamage) {
  tree_.WriteFile("cd/A/FILES.BBS", "");
  tree_.WriteFile("cd/B/FILES.BBS", "");
  options_.file_size_limit = 400;
  PreloadFaultShim(&options_);
  options_.env["VORN_FAULT_CALL"] = "ftruncate";
  options_.env["VORN_FAULT_NTH"] = "1";
  options_.env["VORN_FAULT_ERRNO"] = "EIO";
  ProcessResult result = Run();
  EXPECT_EQ(result.status, 5);
  EXPECT_NE(result.err.find("FILECFG.PRO"), std::string::npos) << result.err;
  EXPECT_NE(result.err.find(std::to_string(kFileAreaRecordSize)), std::string::npos) << result.err;
  EXPECT_NE(result.err.find("partial"), std::string::npos) << result.err;
}

// A failed write names the host's reason beside the DOS number and text.
struct WriteFailure {
  const char* label;
  const char* error;
  const char* reason;
};

void PrintTo(const WriteFailure& failure, std::ostream* os) { *os << failure.error; }

class WriteFailureTest : public ContainmentTest,
                         public ::testing::WithParamInterface<WriteFailure> {};

TEST_P(WriteFailureTest, NoteCarriesTheHostsReason) {
  tree_.WriteFile("cd/GAMES/FILES.BBS", "");
  PreloadFaultShim(&options_);
  options_.env["VORN_FAULT_CALL"] = "write";
  // The record's write, not the journal's before it.
  options_.env["VORN_FAULT_PATH"] = "FILECFG.PRO";
  options_.env["VORN_FAULT_NTH"] = "1";
  options_.env["VORN_FAULT_ERRNO"] = GetParam().error;
  ProcessResult result = Run();
  EXPECT_EQ(result.status, 5);
  EXPECT_NE(result.err.find("5 - Access Denied"), std::string::npos) << result.err;
  EXPECT_NE(result.err.find(GetParam().reason), std::string::npos) << result.err;
  EXPECT_EQ(Config(), "");
}

std::string WriteLabel(const ::testing::TestParamInfo<WriteFailure>& info) {
  return info.param.label;
}

INSTANTIATE_TEST_SUITE_P(
    Reasons, WriteFailureTest,
    ::testing::Values(WriteFailure{"FullDisk", "ENOSPC", "No space left on device"},
                      WriteFailure{"DeviceError", "EIO", "Input/output error"}),
    WriteLabel);

// The same for an open of the BBS's file that the device refuses.
TEST_F(ContainmentTest, FailedOpenNamesTheHostsReason) {
  tree_.WriteFile("cd/GAMES/FILES.BBS", "");
  PreloadFaultShim(&options_);
  options_.env["VORN_FAULT_CALL"] = "openat";
  options_.env["VORN_FAULT_PATH"] = "FILECFG.PRO";
  // The first open reads what it holds before the tree is walked; the
  // second is the open for writing at the first area.
  options_.env["VORN_FAULT_NTH"] = "2";
  options_.env["VORN_FAULT_ERRNO"] = "EIO";
  ProcessResult result = Run();
  EXPECT_EQ(result.status, 5);
  EXPECT_NE(result.err.find("5 - Access Denied"), std::string::npos) << result.err;
  EXPECT_NE(result.err.find("FILECFG.PRO could not be opened: Input/output error"),
            std::string::npos)
      << result.err;
}

}  // namespace
}  // namespace vorn::testing
