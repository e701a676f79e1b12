/*
 * Runs the DOS find first / find next search over two file systems and compares what it delivers,
 * order included. An in-memory one serves the tests of attributes, path forms, field matching and
 * number of directory reads; one that hands out a fixed listing serves those where several host
 * names share one DOS name. Helpers drain a search into a list, and for the wide listing the
 * expected list comes from comparing every entry's fields in turn. Within a test one search object
 * takes the patterns one after another, so what it keeps from one pattern is in play for the next,
 * and the order of the patterns matters.
 */
#include "platform/dos/directory_search.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "doubles/memory_file_system.h"
#include "platform/dos/dos_error.h"

namespace vorn {
namespace {

// FindFirst already delivers a match, so the name is taken before FindNext is asked. A search
// without matches gives an empty list.
std::vector<std::string> FindAll(DirectorySearch& search, std::string_view pattern, uint8_t mask) {
  std::vector<std::string> names;
  if (!search.FindFirst(pattern, mask)) return names;
  do {
    names.push_back(search.found().name);
  } while (search.FindNext());
  return names;
}

using Names = std::vector<std::string>;

class DirectorySearchTest : public ::testing::Test {
 protected:
  DirectorySearchTest() {
    // FoundAndExamine relies on this text and date: "read me" is the size of 7 it expects.
    fs_.AddFile("D:\\CD\\README.TXT", "read me", 0x1C65);
    fs_.AddFile("D:\\CD\\GAME.ZIP", "zip");
    fs_.AddFile("D:\\CD\\NOEXT", "");
    fs_.AddFile("D:\\CD\\RO.TXT", "", 0, kAttrReadOnly | kAttrArchive);
    fs_.AddFile("D:\\CD\\HIDDEN.TXT", "", 0, kAttrHidden);
    fs_.AddFile("D:\\CD\\SYSTEM.TXT", "", 0, kAttrSystem);
    // The name has no extension, so "*" with kAttrVolume in the mask fits it in every other way;
    // only the rule that labels are never delivered keeps it out.
    fs_.AddFile("D:\\CD\\LABEL", "", 0, kAttrVolume);
    // Twelve characters stand before the point where a DOS name holds eight, so no search may
    // deliver it, not even one that spells it out.
    fs_.AddFile("D:\\CD\\LONGFILENAME.TXT", "");
    fs_.AddDirectory("D:\\CD\\SUB");
    fs_.AddDirectory("D:\\CD\\SECRET", kAttrHidden);
    fs_.AddDirectory("D:\\CD\\OLD.DIR");
  }

  MemoryFileSystem fs_;
  // Declared after fs_, since it keeps references to the file system and its creation count and
  // must be constructed after them and destroyed before them.
  DirectorySearch search_{fs_, fs_.creations()};
};

// Mask bits add entries to the plain ones and never take plain ones away; read-only and archive
// files need no bit. A pattern without a point has a blank extension field, so "*" gives NOEXT and
// SUB but not OLD.DIR. "D:*.*" looks in the root of D:, where CD is the one entry.
TEST_F(DirectorySearchTest, AttributeMasks) {
  struct Case {
    const char* pattern;
    uint8_t mask;
    Names names;
  } cases[] = {
      {"D:\\CD\\*.*", 0, {"GAME.ZIP", "NOEXT", "README.TXT", "RO.TXT"}},
      {"D:\\CD\\*.*",
       kAttrDirectory,
       {"GAME.ZIP", "NOEXT", "OLD.DIR", "README.TXT", "RO.TXT", "SUB"}},
      {"D:\\CD\\*.TXT", kAttrHidden, {"HIDDEN.TXT", "README.TXT", "RO.TXT"}},
      {"D:\\CD\\*.TXT", kAttrSystem, {"README.TXT", "RO.TXT", "SYSTEM.TXT"}},
      {"D:\\CD\\S*", kAttrDirectory | kAttrHidden, {"SECRET", "SUB"}},
      {"D:\\CD\\*", kAttrVolume | kAttrDirectory, {"NOEXT", "SUB"}},
      {"D:\\CD\\SUB", 0, {}},
      {"D:\\CD\\SUB", kAttrDirectory, {"SUB"}},
      {"D:\\CD\\HIDDEN.TXT", 0, {}},
      {"D:\\CD\\RO.TXT", 0, {"RO.TXT"}},
      {"D:\\CD\\readme.txt", 0, {"README.TXT"}},
      {"D:\\CD\\README.TXTX", 0, {"README.TXT"}},  // the extension field holds 3
      {"D:\\CD\\README.TXT  trailing", 0, {"README.TXT"}},
      {"D:\\CD\\?EADME.*", 0, {"README.TXT"}},
      {"D:\\CD\\LONGFILENAME.TXT", 0, {}},
      {"D:\\CD\\ABSENT.TXT", 0, {}},
      {"D:\\CD\\", 0, {}},
      {"D:\\NONE\\*.*", kAttrDirectory, {}},
      {"D:\\C?\\*.*", kAttrDirectory, {}},
      {"Q:\\*.*", kAttrDirectory, {}},
      {"D:*.*", kAttrDirectory, {"CD"}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(FindAll(search_, c.pattern, c.mask), c.names) << c.pattern;
  }
}

TEST_F(DirectorySearchTest, FoundAndExamine) {
  ASSERT_TRUE(search_.FindFirst("D:\\CD\\README.TXT", 0));
  EXPECT_EQ(search_.found().name, "README.TXT");
  FileInfo info;
  ASSERT_EQ(search_.Examine(&info), kDosOk);
  EXPECT_EQ(info.size, 7u);
  EXPECT_EQ(info.date, 0x1C65);
  // Running out of matches also clears the delivered entry: found() turns empty and Examine
  // reports file not found, instead of both staying at README.TXT.
  EXPECT_FALSE(search_.FindNext());
  EXPECT_EQ(search_.found().name, "");
  EXPECT_EQ(search_.Examine(&info), kDosFileNotFound);

  ASSERT_TRUE(search_.FindFirst("D:\\CD\\SUB", kAttrDirectory));
  EXPECT_EQ(search_.found().attributes & kAttrDirectory, kAttrDirectory);
  EXPECT_NE(search_.found().inode, 0u);
}

TEST_F(DirectorySearchTest, EmptyDirectoryPartIsTheCurrentDirectory) {
  fs_.SetCurrentDirectory("D:\\CD");
  EXPECT_EQ(FindAll(search_, "GAME.ZIP", 0), Names{"GAME.ZIP"});
  EXPECT_EQ(FindAll(search_, "*.ZIP", 0), Names{"GAME.ZIP"});
  EXPECT_EQ(FindAll(search_, "SUB\\*.*", 0), Names{});
}

TEST_F(DirectorySearchTest, ListingIsReadOncePerDirectory) {
  // Fifty rounds of a hit and a miss are 100 searches for one read, so a name that is absent must
  // not cause the directory to be read again.
  for (int i = 0; i < 50; ++i) {
    EXPECT_TRUE(search_.FindFirst("D:\\CD\\GAME.ZIP", 0));
    EXPECT_FALSE(search_.FindFirst("D:\\CD\\ABSENT.ZIP", 0));
  }
  EXPECT_EQ(fs_.list_count(), 1);

  // The kept listing does not hide what was created since, nor what a
  // search in another directory and back would find.
  ASSERT_EQ(fs_.Create("D:\\CD\\NEW.BBS"), kDosOk);
  EXPECT_TRUE(search_.FindFirst("D:\\CD\\NEW.BBS", 0));
  // SUB is empty, so this fails, but its listing takes the place of the one for CD. The searches
  // after it need CD read again and must still see NEW.BBS.
  EXPECT_FALSE(search_.FindFirst("D:\\CD\\SUB\\*.*", kAttrDirectory));
  EXPECT_TRUE(search_.FindFirst("D:\\CD\\GAME.ZIP", 0));
  EXPECT_TRUE(search_.FindFirst("D:\\CD\\NEW.BBS", 0));
  EXPECT_FALSE(search_.FindFirst("D:\\CD\\ABSENT.ZIP", 0));
}

// One search object, patterns in turn: each is looked up in the directory
// read for the one before when it is in that directory, and only then.
TEST_F(DirectorySearchTest, PatternsThatBeginWithTheListedDirectory) {
  fs_.AddFile("D:\\CD\\SUB\\INNER.TXT", "");
  struct Case {
    const char* pattern;
    uint8_t mask;
    Names names;
  } cases[] = {
      {"D:\\CD\\GAME.ZIP", 0, {"GAME.ZIP"}},
      {"D:\\CD\\SUB\\INNER.TXT", 0, {"INNER.TXT"}},
      {"D:\\CD\\GAME.ZIP", 0, {"GAME.ZIP"}},
      {"D:\\CD\\GAME.ZIP \\SUB\\INNER.TXT", 0, {"GAME.ZIP"}},  // the blank ends the name
      {"D:\\CD\\SUB/INNER.TXT", 0, {"INNER.TXT"}},
      {"D:\\CD\\GAME.ZIP?", 0, {"GAME.ZIP"}},  // a wildcard beyond the field is dropped
      {"D:\\CD\\GAME*.ZIP", 0, {"GAME.ZIP"}},
      {"D:\\CD\\*.*", 0, {"GAME.ZIP", "NOEXT", "README.TXT", "RO.TXT"}},
      {"D:*.*", kAttrDirectory, {"CD"}},
      {"D:CD", kAttrDirectory, {"CD"}},
      {"D:CD\\*.ZIP", 0, {"GAME.ZIP"}},
      {"d:\\cd\\game.zip", 0, {"GAME.ZIP"}},
  };
  // The rows build on each other. The second begins with the directory text kept from the first,
  // "D:\CD\", but has another separator after it, so it must be looked up in SUB; the third has to
  // come back to CD. Later rows name the same directory in other spellings.
  for (const Case& c : cases) {
    EXPECT_EQ(FindAll(search_, c.pattern, c.mask), c.names) << c.pattern;
  }
}

TEST(DirectorySearchWildcardTest, NameAndExtensionMatchAsTheirFields) {
  MemoryFileSystem fs;
  for (const char* name : {"D:\\GAME.ZIP", "D:\\README", "D:\\OK.TX", "D:\\\xe4.TXT"}) {
    fs.AddFile(name, "");
  }
  DirectorySearch search(fs, fs.creations());
  struct Case {
    const char* pattern;
    Names names;
  } cases[] = {
      {"D:\\*.*", {"GAME.ZIP", "OK.TX", "README", "\xe4.TXT"}},
      {"D:\\*", {"README"}},
      {"D:\\*.ZIP", {"GAME.ZIP"}},
      {"D:\\?????.*", {"GAME.ZIP", "OK.TX", "\xe4.TXT"}},
      {"D:\\??????", {"README"}},
      {"D:\\??.*", {"OK.TX", "\xe4.TXT"}},
      {"D:\\*.T?", {"OK.TX"}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(FindAll(search, c.pattern, 0), c.names) << c.pattern;
  }
}

// A file system whose listing holds the same DOS name twice, as a host with
// case-sensitive names can.
class FixedListing : public FileSystem {
 public:
  // Entries are handed out in the order given, so they must come sorted by name: the search looks
  // up exact names by binary search.
  explicit FixedListing(std::vector<DirEntry> entries) : entries_(std::move(entries)) {}
  int16_t Open(std::string_view, OpenMode, std::unique_ptr<File>*) override {
    return kDosFileNotFound;
  }
  int16_t Create(std::string_view) override { return kDosAccessDenied; }
  // The path is ignored, so any directory text gives the same entries. They are copied, which lets
  // the listing be read more than once.
  int16_t ListDirectory(std::string_view, std::vector<DirEntry>* entries) override {
    *entries = entries_;
    return kDosOk;
  }
  int16_t Examine(std::string_view, const DirEntry& entry, FileInfo* info) override {
    info->size = static_cast<uint32_t>(entry.host_name.size());
    return kDosOk;
  }
  int16_t IdentifyDirectory(std::string_view, uint64_t*, uint64_t*) override {
    return kDosPathNotFound;
  }
  // It makes no files.
  const CreationCount& creations() const { return creations_; }

 private:
  std::vector<DirEntry> entries_;
  CreationCount creations_;
};

// Equal DOS names lie next to each other, and the search has to walk that whole run. With mask 0
// it passes over the hidden entry at position 1, delivers positions 2 and 3 and stops at C.TXT.
// Only host_name tells the three apart.
TEST(DirectorySearchDuplicatesTest, ExactNameTakesEveryEntryOfThatName) {
  FixedListing fs({{"A.TXT", "A.TXT", 0},
                   {"B.TXT", "B.TXT", kAttrHidden},
                   {"B.TXT", "b.txt", 0},
                   {"B.TXT", "b.txT", 0},
                   {"C.TXT", "c.txt", 0}});
  DirectorySearch search(fs, fs.creations());
  ASSERT_TRUE(search.FindFirst("X:\\B.TXT", 0));
  EXPECT_EQ(search.found().host_name, "b.txt");
  ASSERT_TRUE(search.FindNext());
  EXPECT_EQ(search.found().host_name, "b.txT");
  EXPECT_FALSE(search.FindNext());
  ASSERT_TRUE(search.FindFirst("X:\\B.TXT", kAttrHidden));
  EXPECT_EQ(search.found().host_name, "B.TXT");
}

// Every match of `pattern` in `listing` in its order, found by comparing
// each entry: what the search must deliver, however it looks.
Names MatchesInOrder(const std::vector<DirEntry>& listing, std::string_view pattern, uint8_t mask) {
  Names names;
  for (const DirEntry& entry : listing) {
    // Leaves the bits that the entry has and the mask does not allow; one is enough to skip it. A
    // hidden directory thus needs both bits in the mask. Volume labels are not tested for, as the
    // wide listing holds none.
    if ((entry.attributes & (kAttrHidden | kAttrSystem | kAttrDirectory) & ~mask) != 0) continue;
    if (MatchesFields(ToShortNameFields(pattern), ToShortNameFields(entry.name))) {
      names.push_back(entry.host_name);
    }
  }
  return names;
}

// Collects host names where FindAll collects DOS names, so that case twins delivered in the wrong
// order or left out show up.
Names HostNamesOf(DirectorySearch& search, std::string_view pattern, uint8_t mask) {
  Names names;
  if (!search.FindFirst(pattern, mask)) return names;
  do {
    names.push_back(search.found().host_name);
  } while (search.FindNext());
  return names;
}

// A wide directory: names that sort below the point ("AB!", "AB-1") beside
// names with that start and an extension, full 8-character names, names
// without extension, case twins (one hidden), a high byte. Its listing is
// sorted as a directory read sorts it.
std::vector<DirEntry> WideListing() {
  std::vector<DirEntry> listing;
  // The host name stays as given and the DOS name is its upper-case form, so "dup.zip", "DUP.ZIP"
  // and "Dup.zip" become three entries named DUP.ZIP.
  auto add = [&](std::string host, uint8_t attributes = 0) {
    DirEntry entry;
    entry.host_name = host;
    entry.name = DosUpper(host);
    entry.attributes = attributes;
    listing.push_back(entry);
  };
  // The literal with the high byte is split because the B after it would be read as one more hex
  // digit of the escape.
  for (const char* name :
       {"AB", "AB!", "AB!.ZIP", "AB-1.TXT", "AB.ZIP", "AB.Z", "ABC.ZIP", "ABCDEFGH", "ABCDEFGH.ZIP",
        "ABCDEFGH.Z1", "ZZ.TXT", "DOOM1A.ZIP", "DOOM123.ZIP", "DOOM1.TXT", "X.ZIP", "X",
        "\xe4"
        "B.ZIP",
        "_A.ZIP", "1A.TXT"}) {
    add(name);
  }
  add("dup.zip");
  add("DUP.ZIP", kAttrHidden);
  add("Dup.zip");
  add("SUB.ZIP", kAttrDirectory);
  // 7919 shares no factor with 1000, so the 300 numbers all differ, and they come scattered: F0,
  // F919, F838. They have one to three digits, which gives patterns such as "F?7.ZIP" both hits
  // and near misses.
  for (int i = 0; i < 300; ++i) add("F" + std::to_string(i * 7919 % 1000) + ".ZIP");
  // Orders by DOS name, with the host name deciding between twins so that their order is fixed.
  // The hidden DUP.ZIP comes first of its run, ahead of Dup.zip and dup.zip.
  std::sort(listing.begin(), listing.end(), [](const DirEntry& a, const DirEntry& b) {
    return a.name != b.name ? a.name < b.name : a.host_name < b.host_name;
  });
  return listing;
}

TEST(DirectorySearchWideTest, WildcardsDeliverEveryMatchInListingOrder) {
  const std::vector<DirEntry> listing = WideListing();
  FixedListing fs(listing);
  DirectorySearch search(fs, fs.creations());
  // The patterns vary in what is fixed: the start of the name, the extension, characters after a
  // "?", all of it or nothing. Some differ in text but not in fields: "*." equals "*", and
  // "ABCDEFGHI*" equals "ABCDEFGH", since what follows the eighth character is dropped. "Q*.*" and
  // "*.Q" match nothing.
  const char* patterns[] = {
      "*.*",
      "*",
      "*.ZIP",
      "*.Z",
      "*.Z?",
      "*.?",
      "*.",
      "AB*.*",
      "AB*",
      "AB.*",
      "AB?.*",
      "AB??.ZIP",
      "AB.Z*",
      "ABCDEFGH.*",
      "ABCDEFGH",
      "ABCDEFGHI*",
      "ABCDEFGH.Z?",
      "?B*.ZIP",
      "?A*.*",
      "DOOM1??.ZIP",
      "DOOM*.T*",
      "DUP.*",
      "D*.ZIP",
      "F9*.*",
      "F1?.ZIP",
      "*.TXT",
      "X*",
      "X.*",
      "\xe4*.*",
      "_*.*",
      "1*.T?T",
      "SUB.*",
      "Q*.*",
      "*.Q",
      "????????.???",
      // Fixed characters after a "?": looked up from their place.
      "?B.ZIP",
      "?BCDEFGH.*",
      "?OOM1??.ZIP",
      "?UP.ZIP",
      "F?7.ZIP",
      "F??9.ZIP",
      "?B!.*",
      "?B-1.TXT",
      "?ZZ.*",
      "F?19.ZI?",
      "?A.*",
      "?1?.ZIP",
      "?B*.Z",
  };
  // Each pattern twice, the second time after all the others, and under
  // two masks: a pattern met again must give what it gave the first time.
  for (int round = 0; round < 2; ++round) {
    // First matches are remembered by fields and mask together. "DUP.*" shows why the mask counts:
    // its first match is Dup.zip under mask 0 and the hidden DUP.ZIP under the other.
    for (uint8_t mask : {uint8_t{0}, uint8_t{kAttrHidden | kAttrDirectory}}) {
      for (const char* pattern : patterns) {
        std::string path = std::string("X:\\") + pattern;
        EXPECT_EQ(HostNamesOf(search, path, mask), MatchesInOrder(listing, pattern, mask))
            << pattern << " mask " << int{mask} << " round " << round;
      }
    }
  }
}

// FindNext moves the walk on, and the repeated pattern must still start at its remembered first
// match: AB!.ZIP, then AB.ZIP, both times.
TEST(DirectorySearchWideTest, FirstMatchOfARepeatedPatternAfterItsFindNext) {
  FixedListing fs(WideListing());
  DirectorySearch search(fs, fs.creations());
  ASSERT_TRUE(search.FindFirst("X:\\*.ZIP", 0));
  // Copied, because what found() refers to is valid only until the next FindFirst.
  const std::string first = search.found().host_name;
  ASSERT_TRUE(search.FindNext());
  const std::string second = search.found().host_name;
  ASSERT_TRUE(search.FindFirst("X:\\*.ZIP", 0));
  EXPECT_EQ(search.found().host_name, first);
  ASSERT_TRUE(search.FindNext());
  EXPECT_EQ(search.found().host_name, second);
  EXPECT_FALSE(search.FindFirst("X:\\Q*.ZIP", 0));
  // The miss is remembered as well and must be a miss again. FindNext then has nothing to go on
  // with, although the "*.ZIP" search before had matches left.
  EXPECT_FALSE(search.FindFirst("X:\\Q*.ZIP", 0));
  EXPECT_FALSE(search.FindNext());
}

}  // namespace
}  // namespace vorn
