// Runs on image drives: an ISO image, its BIN/CUE form, and damaged copies
// give exactly what the tree extracted from the image gives (with its dates
// set from the records), or that tree with the damaged part missing.

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "datafiles/file_area_record.h"
#include "doubles/disc_images.h"
#include "doubles/host_files.h"
#include "doubles/list_entries.h"
#include "drive_runs.h"
#include "process_support.h"

namespace vorn::testing {
namespace {

namespace fs = std::filesystem;

// Whether one of the run's lists holds `text`.
bool ListsHold(const DriveImport& run, const std::string& text) {
  for (const auto& [name, list] : run.lists) {
    if (list.find(text) != std::string::npos) return true;
  }
  return false;
}

// A name field of 12 characters and a blank, then the description.
std::string ListLine(const std::string& name, const std::string& description) {
  return name + std::string(13 - name.size(), ' ') + description;
}

class ImageDrivesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    REQUIRE_GENISOIMAGE();
    MakeCollection("src");
    ASSERT_TRUE(MakeIsoImage(tree_.Path("src"), Image(), "-iso-level 1"));
  }

  std::string Image() const { return tree_.Path("disc.iso"); }

  // A CD of a few areas: lists that name files there and files missing, a
  // directory without a list, one deep down, a wide one, varied dates.
  void MakeCollection(const std::string& top) const {
    tree_.WriteFile(top + "/GAMES/FILES.BBS",
                    CrLf({ListLine("DOOM.ZIP", "Doom shareware"), ListLine("GONE.ZIP", "not here"),
                          ListLine("README", "no extension"), "              continued"}));
    tree_.MakeFile(top + "/GAMES/DOOM.ZIP", 2400000, 1994, 12, 10);
    tree_.MakeFile(top + "/GAMES/README", 12, 1999, 1, 31);
    tree_.WriteFile(top + "/UTILS/ARC/FILES.BBS", CrLf({ListLine("PKZ204G.EXE", "PKZIP")}));
    tree_.MakeFile(top + "/UTILS/ARC/PKZ204G.EXE", 202574, 1993, 2, 1);
    tree_.MakeFile(top + "/UTILS/NOLIST.TXT", 5, 2001, 7, 4);
    tree_.WriteFile(top + "/A/B/C/D/E/FILES.BBS", CrLf({ListLine("DEEP.TXT", "deep")}));
    tree_.MakeFile(top + "/A/B/C/D/E/DEEP.TXT", 1, 1985, 3, 3);
    std::vector<std::string> lines;
    for (int i = 0; i < 400; ++i) {
      std::string name = "F" + std::to_string(i) + ".DAT";
      tree_.MakeFile(top + "/WIDE/" + name, static_cast<uint64_t>(i * 37), 1990 + i % 30,
                     1 + i % 12, 1 + i % 28);
      if (i % 3 == 0) lines.push_back(ListLine(name, "file " + std::to_string(i)));
    }
    tree_.WriteFile(top + "/WIDE/FILES.BBS", CrLf(lines));
  }

  // Runs an import of drive D: (`drive`) into a BBS of its own, drive C:.
  // With a DOSBox configuration (`conf`, where "@BBS@" stands for the
  // BBS's directory), the drives the variables do not map come from it.
  DriveImport RunOn(const std::string& drive, const std::string& conf = "") {
    std::string bbs = "bbs" + std::to_string(++runs_);
    RunOptions options;
    MakeEmptyBbs(tree_, drive, &options, bbs);
    if (!conf.empty()) {
      std::string text = conf;
      text.replace(text.find("@BBS@"), 5, tree_.Path(bbs));
      tree_.WriteFile("confs/" + bbs + ".conf", text);
      options.env = {{"VORN_DOSBOX_CONF", tree_.Path("confs/" + bbs + ".conf")}};
      if (!drive.empty()) options.env["VORN_DRIVE_D"] = drive;
    }
    return ImportDriveD(tree_, bbs, options);
  }

  // The tree the image holds, as DOS sees it, in `dir`.
  std::string Extract(const std::string& image, const std::string& dir) {
    EXPECT_TRUE(ExtractIsoImage(image, tree_.Path(dir))) << image;
    return tree_.Path(dir);
  }

  TempTree tree_;
  int runs_ = 0;
};

TEST_F(ImageDrivesTest, AnImageGivesWhatItsExtractedTreeGives) {
  DriveImport from_image = RunOn(Image());
  ASSERT_EQ(from_image.result.status, 0) << from_image.result.err;
  EXPECT_EQ(from_image.filecfg.size(), 4 * kFileAreaRecordSize);
  EXPECT_TRUE(ListsHold(from_image, EntryStart("DOOM.ZIP", "2400000", "12/10/94")));
  ExpectSameRun(from_image, RunOn(Extract(Image(), "extracted")), "level 1");

  // The same image as a CD image of raw sectors, Mode 1 and Mode 2 Form 1.
  for (int mode : {1, 2}) {
    std::string cue = tree_.Path("cd" + std::to_string(mode) + "/disc.cue");
    fs::create_directories(fs::path(cue).parent_path());
    MakeBinCue(Image(), cue, mode);
    ExpectSameRun(RunOn(cue), from_image, "mode " + std::to_string(mode));
  }
}

TEST_F(ImageDrivesTest, RockRidgeAndJolietNamesAreNotUsed) {
  tree_.WriteFile("rrj/Long Directory Name/files.bbs",
                  CrLf({ListLine("a.zip", "in a long directory")}));
  tree_.MakeFile("rrj/Long Directory Name/a.zip", 300, 1996, 6, 15);
  tree_.WriteFile("rrj/lower/files.bbs", CrLf({ListLine("Mixed.Txt", "mixed case")}));
  tree_.MakeFile("rrj/lower/Mixed.Txt", 7, 1997, 8, 9);
  std::string image = tree_.Path("rrj.iso");
  ASSERT_TRUE(MakeIsoImage(tree_.Path("rrj"), image, "-r -J"));

  DriveImport from_image = RunOn(image);
  ASSERT_EQ(from_image.result.status, 0) << from_image.result.err;
  ExpectSameRun(from_image, RunOn(Extract(image, "rrj-extracted")), "-r -J");
  // The long directory is there under its ISO 9660 name: a host directory
  // of its Rock Ridge name would not be delivered at all.
  EXPECT_EQ(from_image.filecfg.size(), 2 * kFileAreaRecordSize);
  EXPECT_EQ(from_image.filecfg.find("Long Directory"), std::string::npos);
  EXPECT_NE(from_image.filecfg.find("D:\\LONG_DIR"), std::string::npos);
  EXPECT_TRUE(ListsHold(from_image, EntryStart("A.ZIP", "300", "06/15/96")));
}

TEST_F(ImageDrivesTest, ADamagedImageChangesOnlyWhatItCannotGive) {
  const std::string good = ReadHostFile(Image());
  const uint32_t root = GetLe32(good, kIsoRootRecord + 2);
  const size_t games = IsoRecordOffset(good, root, "GAMES");
  const size_t utils = IsoRecordOffset(good, root, "UTILS");
  ASSERT_NE(games, std::string::npos);
  ASSERT_NE(utils, std::string::npos);
  const uint32_t utils_extent = GetLe32(good, utils + 2);
  const size_t arc = IsoRecordOffset(good, utils_extent, "ARC");
  ASSERT_NE(arc, std::string::npos);

  const std::string extracted = Extract(Image(), "extracted");
  DriveImport unmapped = RunOn(tree_.Path("none"));
  struct Case {
    const char* what;
    std::function<void(std::string*)> damage;
    // What the run equals: the extracted tree with this directory emptied
    // (its records cannot be read, so nothing in it is found) or, for one
    // seen before, removed; with none, a run with the drive unmapped.
    const char* left_out;
    bool removed;
    const char* note;
  } cases[] = {
      {"not an image", [](std::string* s) { s->assign(70000, 'x'); }, "", false, "cannot be read"},
      {"cut before its root", [&](std::string* s) { s->resize(root * 2048u); }, "", false,
       "cannot be read"},
      {"its root at block 0", [](std::string* s) { PutLe32(s, kIsoRootRecord + 2, 0); }, "", false,
       "cannot be read"},
      {"its root at another directory",
       [&](std::string* s) { PutLe32(s, kIsoRootRecord + 2, GetLe32(*s, games + 2)); }, "", false,
       "cannot be read"},
      {"a directory past the end", [&](std::string* s) { PutLe32(s, games + 2, 0x7FFFFFF0); },
       "GAMES", false, "directory D:\\GAMES\\ is left out"},
      {"a directory of absurd length", [&](std::string* s) { PutLe32(s, games + 10, 0xFFFFFF00); },
       "GAMES", false, "directory D:\\GAMES\\ is left out"},
      {"a loop of extents", [&](std::string* s) { PutLe32(s, arc + 2, utils_extent); }, "UTILS/ARC",
       true, ""},
  };
  for (const Case& c : cases) {
    std::string bytes = good;
    c.damage(&bytes);
    WriteHostFile(Image(), bytes);
    DriveImport damaged = RunOn(Image());
    if (std::string(c.left_out).empty()) {
      ExpectSameRun(damaged, unmapped, c.what);
    } else {
      fs::path removed = fs::path(extracted) / c.left_out;
      fs::path aside = tree_.Path("aside");
      fs::rename(removed, aside);
      if (!c.removed) fs::create_directory(removed);
      DriveImport want = RunOn(extracted);
      // A directory whose records cannot be read is a disc error: the run
      // completed, but not all of it.
      if (!c.removed) want.result.status = 1;
      ExpectSameRun(damaged, want, c.what);
      fs::remove_all(removed);
      fs::rename(aside, removed);
    }
    EXPECT_NE(damaged.result.err.find(c.note), std::string::npos) << c.what << "\n"
                                                                  << damaged.result.err;
  }

  // A file whose data is gone: its list is read as far as the image holds.
  std::string bytes = good;
  bytes.resize(bytes.size() / 2);
  WriteHostFile(Image(), bytes);
  DriveImport cut = RunOn(Image());
  EXPECT_LT(cut.result.status, 128) << cut.result.err;
}

// A cue sheet that misstates its track's sectors reads the image askew: no
// directory comes out of it, so its drive cannot be read.
TEST_F(ImageDrivesTest, ACueSheetThatMisstatesItsTrackIsADriveThatCannotBeRead) {
  DriveImport unmapped = RunOn(tree_.Path("none"));
  const struct {
    int mode;
    const char* stated;
  } cases[] = {{1, "MODE2/2336"}, {1, "MODE1/2048"}, {2, "MODE2/2336"}};
  for (const auto& c : cases) {
    std::string cue = tree_.Path("askew/disc.cue");
    fs::create_directories(fs::path(cue).parent_path());
    MakeBinCue(Image(), cue, c.mode);
    std::string sheet = ReadHostFile(cue);
    size_t track = sheet.find("MODE");
    sheet.replace(track, sheet.find_first_of("\r\n", track) - track, c.stated);
    WriteHostFile(cue, sheet);
    std::string what = "mode " + std::to_string(c.mode) + " as " + c.stated;
    DriveImport askew = RunOn(cue);
    ExpectSameRun(askew, unmapped, what);
    EXPECT_NE(askew.result.err.find("cannot be read"), std::string::npos) << what << "\n"
                                                                          << askew.result.err;
    fs::remove_all(fs::path(cue).parent_path());
  }
}

// A cue sheet's file is read only in the sheet's directory: one it names
// elsewhere is refused, as a CD's list names only the files beside it.
TEST_F(ImageDrivesTest, ACueSheetNamesOnlyAFileInItsDirectory) {
  DriveImport unmapped = RunOn(tree_.Path("none"));
  MakeBinCue(Image(), tree_.Path("discs/disc.cue"), 1);
  std::string sheet = ReadHostFile(tree_.Path("discs/disc.cue"));
  const size_t open = sheet.find('"') + 1;
  const std::string bin = sheet.substr(open, sheet.find('"', open) - open);
  // Each way of naming the one .bin from a cue sheet in discs/sub/.
  for (const std::string& name :
       {"../" + bin, "./../" + bin, tree_.Path("discs/" + bin), "x/../../" + bin}) {
    std::string named = sheet;
    named.replace(open, bin.size(), name);
    tree_.WriteFile("discs/sub/disc.cue", named);
    DriveImport refused = RunOn(tree_.Path("discs/sub/disc.cue"));
    ExpectSameRun(refused, unmapped, name);
    EXPECT_NE(refused.result.err.find("the file it names lies outside its directory: " + name),
              std::string::npos)
        << refused.result.err;
  }
  // Below the sheet's directory is in it.
  std::string below = sheet;
  below.replace(open, bin.size(), "sub/../" + bin);
  tree_.WriteFile("discs/disc.cue", below);
  EXPECT_EQ(RunOn(tree_.Path("discs/disc.cue")).result.status, 0);
}

TEST_F(ImageDrivesTest, TheDrivesOfADosboxConfiguration) {
  DriveImport from_variables = RunOn(Image());
  // Relative paths are taken from the configuration's directory.
  const std::string conf =
      "[sdl]\nfullscreen=false\n[autoexec]\n@echo off\nMOUNT C \"@BBS@\"\n"
      "imgmount d ../disc.iso -t iso\nimgmount a floppy.img -t floppy\n";
  DriveImport from_conf = RunOn("", conf);
  ExpectSameRun(from_conf, from_variables, "configuration");
  EXPECT_NE(from_conf.result.err.find("line 7 (imgmount a floppy.img -t floppy): drive A: a floppy "
                                      "image is not mapped"),
            std::string::npos)
      << from_conf.result.err;

  // A variable wins for its drive: D: the extracted tree, C: from the file.
  DriveImport overridden = RunOn(Extract(Image(), "extracted"), conf);
  ExpectSameRun(overridden, from_variables, "variable over configuration");

  // Saved by an editor that puts a byte-order mark first.
  ExpectSameRun(RunOn("", "\xEF\xBB\xBF" + conf), from_variables, "byte-order mark");

  // One that maps nothing says so, by its name.
  DriveImport nothing = RunOn(Image(), "# the BBS is in @BBS@\n[autoexec]\nmount\n");
  EXPECT_NE(nothing.result.status, 0);
  EXPECT_NE(nothing.result.err.find("the DOSBox configuration " +
                                    tree_.Path("confs/bbs" + std::to_string(runs_) + ".conf") +
                                    " maps no drive"),
            std::string::npos)
      << nothing.result.err;
}

}  // namespace
}  // namespace vorn::testing
