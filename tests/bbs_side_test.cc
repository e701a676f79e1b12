// The BBS's own files as other programs leave them: held with any kind of
// lock, or made links and devices. The built program on real files.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <string>
#include <vector>

#include "doubles/host_locks.h"
#include "output_invariants.h"
#include "process_support.h"

namespace vorn::testing {
namespace {

class BbsSideTest : public ::testing::Test {
 protected:
  BbsSideTest() { MakeSmallBbs(tree_, &options_); }

  BbsFiles Files() const { return ReadBbsFiles(tree_, "bbs/FILECFG.PRO", "bbs/CDLIST"); }

  TempTree tree_;
  RunOptions options_;
};

// FILECFG.PRO or a list held by another program, with whichever lock it
// takes: the run ends with 32 and the file keeps its bytes.
TEST_F(BbsSideTest, AFileHeldWithAnyLockIsLocked) {
  const struct {
    const char* file;
    LockKind kind;
    const char* kind_name;
  } cases[] = {
      {"bbs/FILECFG.PRO", LockKind::kFlock, "flock"},
      {"bbs/FILECFG.PRO", LockKind::kFcntl, "fcntl"},
      {"bbs/FILECFG.PRO", LockKind::kLockf, "lockf"},
      {"bbs/FILECFG.PRO", LockKind::kOfd, "OFD"},
      {"bbs/CDLIST/DISC1.BBS", LockKind::kFlock, "flock"},
      {"bbs/CDLIST/DISC1.BBS", LockKind::kFcntl, "fcntl"},
      {"bbs/CDLIST/DISC1.BBS", LockKind::kLockf, "lockf"},
      {"bbs/CDLIST/DISC1.BBS", LockKind::kOfd, "OFD"},
  };
  const BbsFiles before = Files();
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.file) + " held with " + c.kind_name);
    BbsFiles held_before;
    ProcessResult result;
    {
      LockHolder holder(tree_.Path(c.file), c.kind);
      ASSERT_TRUE(holder.locked());
      result = RunVorn(kSmallBbsArgs, options_);
    }
    EXPECT_EQ(result.status, 32) << result.err;
    EXPECT_NE(result.err.find("Error: 32 - File Is Alrea"), std::string::npos) << result.err;
    // Nothing of the run stays: the area met at the lock is taken back.
    EXPECT_TRUE(Files().lists.at("DISC1.BBS") == before.lists.at("DISC1.BBS"));
    // The next run completes what this one did.
    ProcessResult completed =
        RunVorn({"--skip-imported", "/A35", "/G1", "/PD:", "/NC:\\CDLIST\\DISC"}, options_);
    EXPECT_EQ(completed.status, 0) << completed.err;
    // Back to how the BBS stood, for the next case.
    MakeSmallBbs(tree_, &options_);
    unlink(tree_.Path("bbs/VORNRUN.JNL").c_str());
    for (int k : {0, 2}) unlink(tree_.Path("bbs/CDLIST/DISC" + std::to_string(k) + ".BBS").c_str());
  }
}

// Links among the BBS's files: the journal is never followed, a list or
// FILECFG.PRO only within the BBS's drive, and no device is written.
TEST_F(BbsSideTest, LinksOnTheBbsSide) {
  const BbsFiles before = Files();
  tree_.WriteFile("outside.txt", "keep");
  const std::string outside = tree_.Path("outside.txt");
  const struct {
    const char* name;
    const char* link;    // in bbs/
    std::string target;  // what it leads to
    int status;
    const char* named;  // in what the run says
  } cases[] = {
      // Not read through a link that leads out: moved aside, it is replaced.
      {"a journal linked out", "VORNRUN.JNL", outside, 5, "VORNRUN.JNL"},
      // What it leads to is no journal.
      {"a journal linked in", "VORNRUN.JNL", "CDLIST/DISC1.BBS", 5, "VORNRUN.JNL"},
      {"a list linked out", "CDLIST/DISC0.BBS", outside, 5, "DISC0.BBS"},
      {"a list linked to a device", "CDLIST/DISC0.BBS", "/dev/null", 5, "DISC0.BBS"},
      {"FILECFG.PRO linked out", "FILECFG.PRO", outside, 5, "FILECFG.PRO"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    MakeSmallBbs(tree_, &options_);
    for (int k : {0, 2}) unlink(tree_.Path("bbs/CDLIST/DISC" + std::to_string(k) + ".BBS").c_str());
    unlink(tree_.Path("bbs/VORNRUN.JNL").c_str());
    const std::string link = tree_.Path(std::string("bbs/") + c.link);
    unlink(link.c_str());
    ASSERT_EQ(symlink(c.target.c_str(), link.c_str()), 0);
    ProcessResult result = RunVorn(kSmallBbsArgs, options_);
    EXPECT_EQ(result.status, c.status) << result.err;
    EXPECT_NE((result.out + result.err).find(c.named), std::string::npos) << result.err;
    EXPECT_EQ(tree_.ReadFile("outside.txt"), "keep");
    struct stat st;
    if (std::string(c.link) == "VORNRUN.JNL") {
      // Nothing written through it; moved aside, the next run makes its own.
      EXPECT_TRUE(Files().lists.at("DISC1.BBS") == before.lists.at("DISC1.BBS"));
      unlink(link.c_str());
      ProcessResult next = RunVorn(kSmallBbsArgs, options_);
      EXPECT_EQ(next.status, 0) << next.err;
      ASSERT_EQ(lstat(link.c_str(), &st), 0);
      EXPECT_TRUE(S_ISREG(st.st_mode));
    } else if (std::string(c.link) != "FILECFG.PRO") {
      EXPECT_EQ(Files().config.size(), before.config.size());
    }
    unlink(link.c_str());
  }
}

// FILECFG.PRO linked to a file within the BBS's drive is followed: the
// records go there.
TEST_F(BbsSideTest, AConfigLinkedWithinTheDriveIsFollowed) {
  const BbsFiles before = Files();
  ASSERT_EQ(rename(tree_.Path("bbs/FILECFG.PRO").c_str(), tree_.Path("bbs/CONF.PRO").c_str()), 0);
  ASSERT_EQ(symlink("CONF.PRO", tree_.Path("bbs/FILECFG.PRO").c_str()), 0);
  ProcessResult result = RunVorn(kSmallBbsArgs, options_);
  EXPECT_EQ(result.status, 0) << result.err;
  EXPECT_EQ(tree_.ReadFile("bbs/CONF.PRO").size(), before.config.size() + 3 * 266);
}

// While a run goes on, another program asking for FILECFG.PRO's lock (as
// the BBS does, with an fcntl lock) finds it free between records: the run
// holds it for a few records at a time, not for the run. The CD is made
// slow, so the run lasts long enough to be looked at; the look itself
// (F_OFD_GETLK) takes no lock, and so cannot make the run fail.
TEST(ConfigLockTest, ItIsLetGoBetweenRecordsWhileTheRunGoesOn) {
  TempTree tree;
  RunOptions options;
  constexpr int kAreas = 40;
  for (int area = 0; area < kAreas; ++area) {
    const std::string dir = "cd/D" + std::to_string(area);
    tree.WriteFile(dir + "/FILES.BBS", "PIC.GIF       A picture\r\n");
    tree.WriteFile(dir + "/PIC.GIF", "gif");
  }
  MakeEmptyBbs(tree, tree.Path("cd"), &options);
  PreloadFaultShim(&options);
  options.env["VORN_FAULT_PATH"] = tree.Path("cd");
  options.env["VORN_FAULT_DELAY_US"] = "3000";
  const std::string config = tree.Path("bbs/FILECFG.PRO");
  const int fd = open(config.c_str(), O_RDWR | O_CLOEXEC);
  ASSERT_GE(fd, 0);
  StartedRun run =
      StartVorn({"--no-read-ahead", "/A35", "/G1", "/PD:", "/NC:\\CDLIST\\DISC"}, options);
  // Records seen in the file each time it was found free.
  std::vector<off_t> free_at;
  for (;;) {
    siginfo_t info = {};
    if (waitid(P_PID, static_cast<id_t>(run.pid), &info, WEXITED | WNOHANG | WNOWAIT) == 0 &&
        info.si_pid == run.pid) {
      break;
    }
    struct flock asked = {};
    asked.l_type = F_WRLCK;
    asked.l_whence = SEEK_SET;
    ASSERT_EQ(fcntl(fd, F_OFD_GETLK, &asked), 0);
    if (asked.l_type == F_UNLCK) free_at.push_back(SizeOf(config) / 266);
    usleep(1000);
  }
  close(fd);
  const ProcessResult result = WaitVorn(run);
  ASSERT_EQ(result.status, 0) << result.err;
  ASSERT_EQ(SizeOf(config), kAreas * 266);
  const bool free_midway = std::any_of(free_at.begin(), free_at.end(), [](off_t records) {
    return records > 0 && records < kAreas;
  });
  EXPECT_TRUE(free_midway) << free_at.size() << " looks found it free";
}

}  // namespace
}  // namespace vorn::testing
