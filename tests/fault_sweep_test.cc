// Every call of a small run made to fail in turn, through the preloaded
// fault library: after each run the BBS's files hold their old bytes and
// whole records and lines only, and a run that wrote less than a clean run
// says so with a non-zero status and a message.

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "output_invariants.h"
#include "process_support.h"

namespace vorn::testing {
namespace {

struct FaultKind {
  const char* call;
  const char* error;
  const char* mode;  // "fail", "short" or "persist" (see tests/fault/fault_shim.c)
};

// Readable in the test lists (ctest -N) instead of a dump of the pointers.
void PrintTo(const FaultKind& kind, std::ostream* os) {
  *os << kind.call << " " << kind.error << " " << kind.mode;
}

std::string NameOf(const ::testing::TestParamInfo<FaultKind>& info) {
  return std::string(info.param.call) + "_" + info.param.error + "_" + info.param.mode;
}

// The shim's count file: "NAME COUNT" lines, and "fired NAME N".
struct Counts {
  std::map<std::string, long> calls;
  bool fired = false;
};

Counts ReadCounts(const std::string& path) {
  Counts counts;
  std::ifstream in(path);
  std::string word;
  while (in >> word) {
    if (word == "fired") {
      std::string call;
      long n;
      in >> call >> n;
      counts.fired = true;
    } else {
      long n;
      in >> n;
      counts.calls[word] = n;
    }
  }
  return counts;
}

// Which files hold less than the clean run's, and how many bytes they hold.
std::string Shortfall(const BbsFiles& after, const BbsFiles& clean) {
  std::string text;
  auto add = [&](const std::string& name, size_t now, size_t whole) {
    if (!text.empty()) text += ", ";
    text += name + " " + std::to_string(now) + " of " + std::to_string(whole) + " bytes";
  };
  if (after.config != clean.config) add("FILECFG.PRO", after.config.size(), clean.config.size());
  for (const auto& [name, bytes] : clean.lists) {
    auto it = after.lists.find(name);
    if (it == after.lists.end()) {
      if (!text.empty()) text += ", ";
      text += name + " missing";
    } else if (it->second != bytes) {
      add(name, it->second.size(), bytes.size());
    }
  }
  return text;
}

class FaultSweep : public ::testing::TestWithParam<FaultKind> {};

TEST_P(FaultSweep, EveryCallInTurn) {
  const FaultKind& kind = GetParam();
  BbsFiles before;
  BbsFiles clean;
  long calls = 0;
  {
    TempTree tree;
    RunOptions options;
    MakeSmallBbs(tree, &options);
    before = ReadBbsFiles(tree, "bbs/FILECFG.PRO", "bbs/CDLIST");
    PreloadFaultShim(&options);
    options.env["VORN_FAULT_COUNT"] = tree.Path("counts");
    ProcessResult result = RunVorn(kSmallBbsArgs, options);
    ASSERT_EQ(result.status, 0) << result.err;
    clean = ReadBbsFiles(tree, "bbs/FILECFG.PRO", "bbs/CDLIST");
    calls = ReadCounts(tree.Path("counts")).calls[kind.call];
  }
  ASSERT_GT(clean.config.size(), before.config.size());

  std::vector<std::string> findings;
  for (long n = 1; n <= calls; ++n) {
    TempTree tree;
    RunOptions options;
    MakeSmallBbs(tree, &options);
    PreloadFaultShim(&options);
    options.env["VORN_FAULT_COUNT"] = tree.Path("counts");
    options.env["VORN_FAULT_CALL"] = kind.call;
    options.env["VORN_FAULT_NTH"] = std::to_string(n);
    options.env["VORN_FAULT_ERRNO"] = kind.error;
    options.env["VORN_FAULT_MODE"] = kind.mode;
    ProcessResult result = RunVorn(kSmallBbsArgs, options);
    if (!ReadCounts(tree.Path("counts")).fired) continue;
    BbsFiles after = ReadBbsFiles(tree, "bbs/FILECFG.PRO", "bbs/CDLIST");

    std::string run = std::string(kind.call) + " #" + std::to_string(n) + " " + kind.error +
                      " (status " + std::to_string(result.status) + "): ";
    for (const std::string& problem : BrokenInvariants(before, after, &clean)) {
      findings.push_back(run + problem);
    }
    if (!WroteEverything(after, clean) && (result.status == 0 || result.err.empty())) {
      findings.push_back(run + "wrote less than a clean run (" + Shortfall(after, clean) +
                         ") and " + (result.status == 0 ? "ended with status 0" : "said nothing"));
    }
    if (result.status != 0 && result.err.empty()) {
      findings.push_back(run + "a non-zero status without a message");
    }
  }
  EXPECT_TRUE(findings.empty()) << calls << " calls, " << findings.size() << " findings:\n"
                                << Joined(findings);
}

// Each kind of call with the errors the host gives for it; the writes also
// short (half the bytes, then ENOSPC, as a disk that fills up does).
INSTANTIATE_TEST_SUITE_P(
    Holds, FaultSweep,
    ::testing::Values(FaultKind{"pwrite", "EIO", "fail"}, FaultKind{"pwrite", "ENOSPC", "fail"},
                      FaultKind{"pwrite", "EFBIG", "fail"}, FaultKind{"pwrite", "ENOSPC", "short"},
                      FaultKind{"write", "EIO", "fail"}, FaultKind{"write", "ENOSPC", "short"},
                      FaultKind{"read", "EIO", "fail"}, FaultKind{"pread", "EIO", "fail"},
                      FaultKind{"open", "EIO", "fail"}, FaultKind{"open", "EMFILE", "fail"},
                      FaultKind{"close", "EIO", "fail"}, FaultKind{"stat", "EIO", "fail"},
                      FaultKind{"statx", "EIO", "fail"}, FaultKind{"ftruncate", "EIO", "fail"},
                      FaultKind{"flock", "EIO", "fail"}, FaultKind{"opendir", "EIO", "fail"},
                      FaultKind{"readdir", "EIO", "fail"}),
    NameOf);

// Failures on the disc: an open of a list or a directory, the stat of a
// listed file or of a list, a directory listing cut short.
INSTANTIATE_TEST_SUITE_P(
    DiscErrors, FaultSweep,
    ::testing::Values(FaultKind{"openat", "EIO", "fail"}, FaultKind{"openat", "EMFILE", "fail"},
                      FaultKind{"openat", "EMFILE", "persist"}, FaultKind{"fstat", "EIO", "fail"},
                      FaultKind{"fstatat", "EIO", "fail"}, FaultKind{"getdents64", "EIO", "fail"}),
    NameOf);

// The list directory's names, read to find an existing list file in any
// case, cannot be read: an interrupted read is made again, and any other
// failure is told as the host gave it, not as a directory that is missing.
TEST(ListDirectoryNames, AFailedReadIsToldAsTheHostGaveIt) {
  const struct {
    const char* error;
    int status;
    const char* told;  // on standard error, besides the window's number
  } cases[] = {
      {"EINTR", 0, ""},
      {"EIO", 5, "C:\\CDLIST\\DISC0.BBS could not be opened: Input/output error"},
      {"EACCES", 5, "Error: 5 - Access Denied"},
      {"ENOMEM", 8, "C:\\CDLIST\\DISC0.BBS could not be opened: "},
  };
  for (const auto& c : cases) {
    TempTree tree;
    RunOptions options;
    MakeSmallBbs(tree, &options);
    PreloadFaultShim(&options);
    options.env["VORN_FAULT_COUNT"] = tree.Path("counts");
    options.env["VORN_FAULT_CALL"] = "opendir";
    options.env["VORN_FAULT_PATH"] = "CDLIST";
    options.env["VORN_FAULT_NTH"] = "1";
    options.env["VORN_FAULT_ERRNO"] = c.error;
    // The journal's look at the lists reads the directory first: a failure
    // that stays reaches the run's own open of the list too.
    if (c.status != 0) options.env["VORN_FAULT_MODE"] = "persist";
    ProcessResult result = RunVorn(kSmallBbsArgs, options);
    ASSERT_TRUE(ReadCounts(tree.Path("counts")).fired) << c.error;
    EXPECT_EQ(result.status, c.status) << c.error << "\n" << result.err;
    EXPECT_NE(result.err.find(c.told), std::string::npos) << c.error << "\n" << result.err;
    EXPECT_EQ(result.err.find("Path Not Found"), std::string::npos) << c.error << "\n"
                                                                    << result.err;
  }
}

}  // namespace
}  // namespace vorn::testing
