/*
 * Turns host trees into ISO 9660 images with genisoimage at run time and checks that IsoImage
 * lists, finds and reads them as DOS would. The fixture makes a level 1 image of a small tree; its
 * tests open that with OpenOrFail, list it through List and Names, and compare file data with
 * Pattern. Further images carry Rock Ridge and Joliet names, wrap the level 1 image in BIN/CUE
 * form, or hold a large tree that is walked from the root.
 */
#include "platform/media/iso_image.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <utime.h>

#include <cstdlib>
#include <cstring>
#include <ctime>
#include <set>

#include "doubles/disc_images.h"
#include "doubles/host_files.h"
#include "platform/dos/dos_error.h"
#include "platform/dos/dos_name.h"

namespace vorn {
namespace {

namespace fs = std::filesystem;

// Sets a file's modification time to noon of the given day, local time.
void SetDate(const fs::path& path, int year, int month, int day) {
  ASSERT_TRUE(SetNoonDate(path, year, month, day)) << path;
}

// Steps of 7 run through the 26 letters, and i / 2048 adds one more per block, so the blocks of a
// file start differently: bytes 0, 2048 and 4096 are 'A', 'L' and 'W'. One block read in another's
// place would not compare equal.
std::string Pattern(size_t size) {
  std::string data(size, 0);
  for (size_t i = 0; i < size; ++i) data[i] = static_cast<char>('A' + (i * 7 + i / 2048) % 26);
  return data;
}

// A small tree with mixed-case and long names, a file over two blocks long,
// a name without extension and a hidden file.
void MakeSmallTree(const fs::path& root) {
  WriteHostFile(root / "Games" / "readme.txt", "hi\r\n");
  WriteHostFile(root / "Games" / "sub" / "FILES.BBS", "X.ZIP  a file\r\n");
  WriteHostFile(root / "docs" / "Long Name File.txt", "long");
  WriteHostFile(root / "docs" / "noext", "n");
  WriteHostFile(root / "docs" / "big.dat", Pattern(5000));
  WriteHostFile(root / "secret.txt", "s");
  SetDate(root / "Games" / "readme.txt", 1995, 6, 15);
  SetDate(root / "docs" / "big.dat", 2001, 12, 31);
}

// Runs genisoimage over `tree` with `options`; the image's path.
fs::path MakeImage(const fs::path& tree, const fs::path& image, const std::string& options) {
  EXPECT_TRUE(MakeIsoImage(tree, image, options)) << tree;
  return image;
}

// Null when the image does not open, with the reason in the test's output, so callers assert on
// the pointer before using it.
std::unique_ptr<IsoImage> OpenOrFail(const fs::path& path) {
  std::string why;
  std::unique_ptr<IsoImage> image = IsoImage::Open(path.string(), &why);
  EXPECT_TRUE(image) << path << ": " << why;
  return image;
}

// An empty path lists the root. Returns a copy of the shared list, or an empty list when the read
// left no entries, so a failure does not end the test here.
IsoEntries List(const IsoImage& image, const std::vector<std::string>& path) {
  IsoEntry dir;
  EXPECT_EQ(image.Find(path, &dir), kDosOk);
  EXPECT_TRUE(dir.directory);
  std::shared_ptr<const IsoEntries> entries;
  std::string why;
  EXPECT_EQ(image.ReadDirectory(dir.AsDirectory(), &entries, &why), kDosOk) << why;
  return entries ? *entries : IsoEntries{};
}

std::vector<std::string> Names(const IsoEntries& entries) {
  std::vector<std::string> names;
  for (const IsoEntry& entry : entries) names.push_back(entry.name);
  return names;
}

std::string ReadWhole(std::shared_ptr<const IsoImage> image, const IsoEntry& entry) {
  std::unique_ptr<File> file = IsoImage::OpenFile(std::move(image), entry);
  std::string data;
  // 700 does not divide 2048, so full reads cross a block's edge: the third covers bytes 1400 to
  // 2099. An error ends the loop just as the end of the file does, and then shows as data that is
  // too short.
  char buffer[700];
  size_t count = 0;
  while (file->Read(buffer, sizeof buffer, &count) == kDosOk && count > 0) {
    data.append(buffer, count);
  }
  return data;
}

// Without genisoimage SetUp returns early and level1_ stays empty, which is why a test states
// REQUIRE_GENISOIMAGE before opening it. The tree is left in place, so a test can make another
// image of it with other options.
class IsoImageTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!HaveGenisoimage()) return;
    MakeSmallTree(dir_.path() / "tree");
    // -hidden sets the existence bit of the record.
    level1_ = MakeImage(dir_.path() / "tree", dir_.path() / "level1.iso",
                        "-iso-level 1 -hidden secret.txt");
  }
  TempDir dir_;
  fs::path level1_;
};

TEST_F(IsoImageTest, ShowsTheRecordsAsDosShowsThem) {
  REQUIRE_GENISOIMAGE();
  std::shared_ptr<const IsoImage> image = OpenOrFail(level1_);
  ASSERT_TRUE(image);
  IsoEntries root = List(*image, {});
  EXPECT_EQ(Names(root), (std::vector<std::string>{"DOCS", "GAMES", "SECRET.TXT"}));
  EXPECT_TRUE(root[0].directory);
  EXPECT_FALSE(root[0].hidden);
  EXPECT_FALSE(root[2].directory);
  EXPECT_TRUE(root[2].hidden);

  // The version and a trailing point dropped: "NOEXT.;1" is NOEXT.
  IsoEntries docs = List(*image, {"DOCS"});
  EXPECT_EQ(Names(docs), (std::vector<std::string>{"BIG.DAT", "LONG_NAM.TXT", "NOEXT"}));
  EXPECT_EQ(docs[0].size, 5000u);
  EXPECT_EQ(docs[2].size, 1u);
  // A DOS date packs the years since 1980, the month and the day: 21 << 9, 12 << 5 and 31 here,
  // together 11167.
  EXPECT_EQ(docs[0].DosDateWord(), DosDate(2001, 12, 31));

  IsoEntries games = List(*image, {"GAMES"});
  ASSERT_EQ(Names(games), (std::vector<std::string>{"README.TXT", "SUB"}));
  EXPECT_EQ(games[0].year, 1995);
  EXPECT_EQ(games[0].month, 6);
  EXPECT_EQ(games[0].day, 15);
  EXPECT_TRUE(games[1].directory);
  // Every directory has an identity of its own.
  EXPECT_NE(games[1].extent, image->root().extent);
  EXPECT_NE(games[1].extent, root[1].extent);
}

TEST_F(IsoImageTest, RockRidgeAndJolietNamesAreNotUsed) {
  REQUIRE_GENISOIMAGE();
  // Without -iso-level genisoimage keeps to level 1, so the plain names must equal those of
  // level1_. Nothing is hidden in this image; the comparison is of names alone.
  fs::path extended = MakeImage(dir_.path() / "tree", dir_.path() / "rrj.iso", "-r -J");
  std::unique_ptr<IsoImage> plain = OpenOrFail(level1_);
  std::unique_ptr<IsoImage> image = OpenOrFail(extended);
  ASSERT_TRUE(plain && image);
  for (std::vector<std::string> path :
       std::vector<std::vector<std::string>>{{}, {"GAMES"}, {"DOCS"}, {"GAMES", "SUB"}}) {
    EXPECT_EQ(Names(List(*image, path)), Names(List(*plain, path)));
  }
  IsoEntry entry;
  EXPECT_EQ(image->Find({"DOCS", "Long Name File.txt"}, &entry), kDosFileNotFound);
}

TEST_F(IsoImageTest, FindsNamesWithoutRegardToCase) {
  REQUIRE_GENISOIMAGE();
  std::unique_ptr<IsoImage> image = OpenOrFail(level1_);
  ASSERT_TRUE(image);
  // The error tells where the search stopped. A missing last part is file not found; a missing
  // earlier part, or a file where a directory is needed (X below SECRET.TXT), is path not found.
  struct Case {
    std::vector<std::string> path;
    int16_t error;
  } cases[] = {
      {{"games", "Readme.Txt"}, kDosOk},         {{"GAMES", "SUB", "FILES.BBS"}, kDosOk},
      {{"GAMES", "NONE.TXT"}, kDosFileNotFound}, {{"NONE", "README.TXT"}, kDosPathNotFound},
      {{"SECRET.TXT", "X"}, kDosPathNotFound},
  };
  for (const Case& c : cases) {
    IsoEntry entry;
    EXPECT_EQ(image->Find(c.path, &entry), c.error) << c.path.back();
  }
  IsoEntry dir;
  ASSERT_EQ(image->Find({"SECRET.TXT"}, &dir), kDosOk);
  EXPECT_FALSE(dir.directory);
  ASSERT_EQ(image->Find({}, &dir), kDosOk);
  EXPECT_TRUE(dir.directory);
  EXPECT_EQ(dir.extent, image->root().extent);

  // An exact match wins even though an earlier entry matches without regard to case. With no exact
  // match, as for "rEAD.me", the lowest name in byte order is taken: "READ.ME", since capitals
  // sort before small letters.
  IsoEntries entries = {{"read.me"}, {"READ.ME"}, {"Read.Me"}};
  EXPECT_EQ(FindIsoName(entries, "READ.ME"), &entries[1]);
  EXPECT_EQ(FindIsoName(entries, "rEAD.me"), &entries[1]);
  entries.erase(entries.begin() + 1);
  EXPECT_EQ(FindIsoName(entries, "READ.ME"), &entries[1]);  // "Read.Me" < "read.me"
}

TEST_F(IsoImageTest, ReadsFilesByOffsetAndOnlyForReading) {
  REQUIRE_GENISOIMAGE();
  std::shared_ptr<const IsoImage> image = OpenOrFail(level1_);
  ASSERT_TRUE(image);
  IsoEntry big;
  ASSERT_EQ(image->Find({"DOCS", "BIG.DAT"}, &big), kDosOk);
  EXPECT_EQ(ReadWhole(image, big), Pattern(5000));

  // Bytes 2000 to 4999 touch all three blocks of the file, starting inside the first and stopping
  // exactly at the file's end.
  std::string part(3000, '\0');
  size_t count = 0;
  ASSERT_EQ(image->ReadFile(big, 2000, part.data(), part.size(), &count), kDosOk);
  EXPECT_EQ(count, 3000u);
  EXPECT_EQ(part, Pattern(5000).substr(2000, 3000));
  // Ten bytes are left at 4990, so asking for 3000 gives a short count and no error. At 5000 the
  // count is zero, still with kDosOk.
  ASSERT_EQ(image->ReadFile(big, 4990, part.data(), part.size(), &count), kDosOk);
  EXPECT_EQ(count, 10u);
  ASSERT_EQ(image->ReadFile(big, 5000, part.data(), part.size(), &count), kDosOk);
  EXPECT_EQ(count, 0u);

  std::unique_ptr<File> file = IsoImage::OpenFile(image, big);
  uint64_t size = 0;
  EXPECT_EQ(file->Size(&size), kDosOk);
  EXPECT_EQ(size, 5000u);
  EXPECT_EQ(file->Write("x", 1), kDosAccessDenied);
  EXPECT_EQ(file->Truncate(0), kDosAccessDenied);
  // The third block starts here; of the 2000 bytes asked for below, the last 904 of the file
  // arrive.
  ASSERT_EQ(file->Seek(4096), kDosOk);
  char tail[2000];
  ASSERT_EQ(file->Read(tail, sizeof tail, &count), kDosOk);
  EXPECT_EQ(std::string(tail, count), Pattern(5000).substr(4096));
}

TEST_F(IsoImageTest, CdImagesInBinCueFormShowTheSameTree) {
  REQUIRE_GENISOIMAGE();
  std::unique_ptr<IsoImage> plain = OpenOrFail(level1_);
  ASSERT_TRUE(plain);
  // A raw CD sector holds more than its user data, and where that data lies in it depends on the
  // mode, so both modes are tried.
  for (int mode : {1, 2}) {
    SCOPED_TRACE("mode " + std::to_string(mode));
    fs::path cue = dir_.path() / ("disc" + std::to_string(mode) + ".cue");
    MakeBinCue(level1_, cue, mode);
    std::shared_ptr<const IsoImage> image = OpenOrFail(cue);
    ASSERT_TRUE(image);
    EXPECT_EQ(image->blocks(), plain->blocks());
    EXPECT_EQ(Names(List(*image, {"DOCS"})), Names(List(*plain, {"DOCS"})));
    IsoEntry big;
    ASSERT_EQ(image->Find({"DOCS", "BIG.DAT"}, &big), kDosOk);
    EXPECT_EQ(ReadWhole(image, big), Pattern(5000));
    // Reads of whole blocks at once: each one is a sector of its own in
    // the raw file.
    std::string whole(8192, '\0');
    size_t count = 0;
    ASSERT_EQ(image->ReadFile(big, 0, whole.data(), whole.size(), &count), kDosOk);
    EXPECT_EQ(whole.substr(0, count), Pattern(5000));
  }
}

// A wide and deep tree: every directory and file is found once, with the
// date it was given, and every directory has an identity of its own.
TEST(IsoImageLargeTest, WalksThousandsOfEntries) {
  REQUIRE_GENISOIMAGE();
  TempDir dir;
  fs::path tree = dir.path() / "tree";
  // These make 30 + 300 + 300 = 630 directories, the DEEP ones being empty, and 3600 files.
  constexpr int kTop = 30, kInner = 10, kFiles = 12;
  for (int a = 0; a < kTop; ++a) {
    for (int b = 0; b < kInner; ++b) {
      fs::path inner = tree / ("A" + std::to_string(a)) / ("B" + std::to_string(b)) / "DEEP";
      fs::create_directories(inner);
      for (int f = 0; f < kFiles; ++f) {
        fs::path file = tree / ("A" + std::to_string(a)) / ("B" + std::to_string(b)) /
                        ("F" + std::to_string(f) + ".TXT");
        // Size and year both follow from f: F0.TXT is empty and from 1981, F11.TXT has 11 bytes
        // and is from 1992. The walk can thus check a file by its name alone.
        WriteHostFile(file, std::string(static_cast<size_t>(f), 'x'));
        SetDate(file, 1981 + f, 1 + b, 1 + a);
      }
    }
  }
  fs::path iso = MakeImage(tree, dir.path() / "large.iso", "-iso-level 1");
  std::unique_ptr<IsoImage> image = OpenOrFail(iso);
  ASSERT_TRUE(image);

  std::set<uint32_t> identities = {image->root().extent};
  int files = 0, directories = 0, wrong = 0;
  std::vector<std::pair<IsoDirectory, int>> pending = {{image->root(), 0}};
  while (!pending.empty()) {
    // Copied out by value, because pop_back destroys the element and the loop below pushes onto
    // the same vector.
    auto [here, depth] = pending.back();
    pending.pop_back();
    std::shared_ptr<const IsoEntries> entries;
    std::string why;
    ASSERT_EQ(image->ReadDirectory(here, &entries, &why), kDosOk) << why;
    for (const IsoEntry& entry : *entries) {
      if (entry.directory) {
        ++directories;
        EXPECT_TRUE(identities.insert(entry.extent).second) << entry.name;
        pending.push_back({entry.AsDirectory(), depth + 1});
        continue;
      }
      ++files;
      int f = std::atoi(entry.name.c_str() + 1);
      // Mismatches are counted and checked once after the walk, so a bad image does not report
      // thousands of failures.
      if (entry.size != static_cast<uint32_t>(f) || entry.year != 1981 + f) ++wrong;
    }
  }
  EXPECT_EQ(directories, kTop + kTop * kInner * 2);
  EXPECT_EQ(files, kTop * kInner * kFiles);
  EXPECT_EQ(wrong, 0);
  IsoEntry entry;
  // The last file made: a = 29, b = 9 and f = 11 give 30 October 1992.
  ASSERT_EQ(image->Find({"A29", "B9", "F11.TXT"}, &entry), kDosOk);
  EXPECT_EQ(entry.DosDateWord(), DosDate(1992, 10, 30));
}

}  // namespace
}  // namespace vorn
