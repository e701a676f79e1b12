/*
 * Runs the reader against real temporary directories and checks which names it delivers, in which
 * order, and with what attributes and identity. A test lays out its files and links first, then
 * lists through the fixture's Read; one reader serves all calls of a test, so troubles() tells of
 * the last call alone. No drive root is handed over, so links are followed wherever they lead. The
 * checks by index rely on the sorted order.
 */
#include "platform/host_files/directory_reader.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>

#include "doubles/host_files.h"
#include "platform/host_files/unique_fd.h"

namespace vorn {
namespace {

namespace fs = std::filesystem;

class DirectoryReaderTest : public ::testing::Test {
 protected:
  void Touch(const fs::path& relative) { WriteHostFile(dir_.path() / relative, ""); }

  // An empty `relative` lists the temporary directory itself. The 7 is an arbitrary mark, looked
  // for on each entry to show that the listing number is passed on.
  std::vector<DirEntry> Read(const fs::path& relative = {}) {
    std::vector<DirEntry> entries;
    UniqueFd fd(::open((dir_.path() / relative).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    EXPECT_TRUE(fd) << relative;
    EXPECT_EQ(reader_.Read(fd.get(), 7, &entries), 0);
    for (const DirEntry& entry : entries) EXPECT_EQ(entry.listing, 7u) << entry.name;
    return entries;
  }

  TempDir dir_;
  DirectoryReader reader_;
};

std::vector<std::string> Names(const std::vector<DirEntry>& entries) {
  std::vector<std::string> names;
  for (const DirEntry& entry : entries) names.push_back(entry.name);
  return names;
}

std::vector<std::string> HostNames(const std::vector<DirEntry>& entries) {
  std::vector<std::string> names;
  for (const DirEntry& entry : entries) names.push_back(entry.host_name);
  return names;
}

TEST_F(DirectoryReaderTest, DeliversTheDosNamesSortedByNameThenHostName) {
  for (const char* name :
       {"game.zip", "README", "a_long_file_name.txt", ".hidden", "two words", "a.b.c", "name.",
        "x.abcd", "ok.tx", "plus+.zip", "\xe4.txt", "Notes.txt", "notes.txt"}) {
    Touch(name);
  }
  ::mkfifo((dir_.path() / "fifo").c_str(), 0600);
  fs::create_directories(dir_.path() / "Sub");

  std::vector<DirEntry> entries = Read();
  // Of the names that differ only in case, the first in byte order: the
  // one a lookup of NOTES.TXT reaches.
  EXPECT_EQ(Names(entries), (std::vector<std::string>{"GAME.ZIP", "NOTES.TXT", "OK.TX", "README",
                                                      "SUB", "\xe4.TXT"}));
  // The host's spelling is kept beside the DOS name. "Notes.txt" wins over "notes.txt" because 'N'
  // (0x4e) sorts before 'n' (0x6e).
  EXPECT_EQ(HostNames(entries), (std::vector<std::string>{"game.zip", "Notes.txt", "ok.tx",
                                                          "README", "Sub", "\xe4.txt"}));
  EXPECT_EQ(entries[0].attributes, 0);
  EXPECT_EQ(entries[4].attributes, kAttrDirectory);
  // Only the case twin is noted: names that are not valid 8.3 are dropped silently, and so is the
  // FIFO, though its name is valid.
  ASSERT_EQ(reader_.troubles().size(), 1u);
  EXPECT_EQ(reader_.troubles()[0].kind, DirectoryReader::Trouble::Kind::kCaseTwin);
  EXPECT_EQ(reader_.troubles()[0].host_name, "notes.txt");
  EXPECT_EQ(reader_.troubles()[0].kept, "Notes.txt");
}

TEST_F(DirectoryReaderTest, ALargeDirectoryIsListedWhole) {
  // More entries than one read of the directory returns.
  std::vector<std::string> expected;
  // On 64-bit Linux each of these names takes a 32-byte record (19 bytes of header, the name and
  // its NUL, rounded up to 8), so 3000 need 96000 bytes: three fills of the reader's 32 KiB
  // buffer.
  for (int i = 0; i < 3000; ++i) {
    std::string name = "f" + std::to_string(i) + ".txt";
    Touch(name);
    expected.push_back(DosUpper(name));
  }
  // The order is by bytes, not by number: F10.TXT comes before F2.TXT.
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(Names(Read()), expected);
}

TEST_F(DirectoryReaderTest, LinksToDirectoriesAreDirectoriesAndBrokenOnesAreLeftOut) {
  Touch("real/file.txt");
  Touch("target.txt");
  fs::create_directory_symlink(dir_.path() / "real", dir_.path() / "linked");
  fs::create_symlink(dir_.path() / "target.txt", dir_.path() / "filelink");
  fs::create_symlink(dir_.path() / "missing", dir_.path() / "broken");
  // A link's target need not exist when the link is made, so the two can point at each other;
  // following either one fails with ELOOP.
  fs::create_symlink(dir_.path() / "loop2", dir_.path() / "loop1");
  fs::create_symlink(dir_.path() / "loop1", dir_.path() / "loop2");

  std::vector<DirEntry> entries = Read();
  ASSERT_EQ(Names(entries), (std::vector<std::string>{"FILELINK", "LINKED", "REAL", "TARGET.TXT"}));
  EXPECT_EQ(entries[0].attributes, 0);
  EXPECT_EQ(entries[1].attributes, kAttrDirectory);
  EXPECT_EQ(entries[2].attributes, kAttrDirectory);
}

TEST_F(DirectoryReaderTest, DirectoriesReachedAgainThroughLinksHaveOneIdentity) {
  // A loop: a link down in the tree leads back up to "games".
  Touch("games/arcade/files.bbs");
  // A relative target is resolved from the directory holding the link: up from arcade, up from
  // games, then down into "games" again.
  fs::create_directory_symlink("../../games", dir_.path() / "games/arcade/back");
  fs::create_directory_symlink(dir_.path() / "games", dir_.path() / "alias");

  std::vector<DirEntry> top = Read();
  std::vector<DirEntry> below = Read("games/arcade");
  ASSERT_EQ(Names(top), (std::vector<std::string>{"ALIAS", "GAMES"}));
  ASSERT_EQ(Names(below), (std::vector<std::string>{"BACK", "FILES.BBS"}));
  // ALIAS, GAMES and BACK are one directory reached three ways, so all must carry the identity of
  // GAMES.
  for (const DirEntry* entry : {&top[0], &top[1], &below[0]}) {
    EXPECT_EQ(entry->attributes, kAttrDirectory) << entry->name;
    EXPECT_EQ(entry->device, top[1].device) << entry->name;
    EXPECT_EQ(entry->inode, top[1].inode) << entry->name;
  }
  std::vector<DirEntry> games = Read("games");
  ASSERT_EQ(Names(games), (std::vector<std::string>{"ARCADE"}));
  struct stat st;
  // stat gives the reference: the identity must match it whether the reader took the inode number
  // from the directory entry or from a stat of its own.
  ASSERT_EQ(::stat((dir_.path() / "games/arcade").c_str(), &st), 0);
  EXPECT_EQ(games[0].device, static_cast<uint64_t>(st.st_dev));
  EXPECT_EQ(games[0].inode, static_cast<uint64_t>(st.st_ino));
  EXPECT_EQ(below[1].inode, 0u);  // a file's identity is not needed
}

}  // namespace
}  // namespace vorn
