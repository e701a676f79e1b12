/*
 * Runs the directory walk over small trees and compares the collected paths, the visits, the
 * left-out counts and the notes with worked-out results. Most cases build their tree in a file
 * system held in memory and go through a fixture helper, which makes a new queue and tree for each
 * call, so directories seen and limits hit in one walk do not carry into the next. The notes and
 * the count of directory reads do run on through a test, so reads are compared as differences.
 * Links are tried on a real temporary folder, and the early stop drives its own tree because the
 * visit has to call it.
 */
#include "scan/directory_tree.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "doubles/host_files.h"
#include "doubles/memory_file_system.h"
#include "doubles/string_notes.h"
#include "platform/drives/host_file_system.h"

namespace vorn {
namespace {

class DirectoryTreeTest : public ::testing::Test {
 protected:
  DirectoryTreeTest() : search_(fs_, fs_.creations()) {}

  // Walks from start, which needs its closing backslash, and returns the queued paths in order.
  // When visited is given, it receives the paths as the visits saw them, so a caller can compare
  // the two.
  std::vector<std::string> Collect(const std::string& start,
                                   std::vector<std::string>* visited = nullptr) {
    DirQueue queue;
    DirectoryTree tree(search_, queue, notes_);
    size_t expected_position = 0;
    tree.CollectDirectoryTree(start, [&](const DirQueueEntry& entry, size_t k) {
      EXPECT_EQ(k, ++expected_position);
      // The very element of the queue is handed over, not a copy. The scan after the visit may
      // append and so move the elements, so the reference is good only during the visit.
      EXPECT_EQ(&entry, &queue.At(k));
      if (visited) visited->emplace_back(entry.Path.Trimmed());
    });
    // The tree ends with this call, so its counts are kept for the test to read.
    left_out_ = tree.left_out();
    std::vector<std::string> paths;
    for (size_t k = 1; k <= queue.Count(); ++k) {
      EXPECT_EQ(queue.At(k).Path.Trimmed().substr(queue.At(k).Path.Trimmed().size() -
                                                  queue.At(k).Name.Trimmed().size() - 1),
                std::string(queue.At(k).Name.Trimmed()) + "\\");
      paths.emplace_back(queue.At(k).Path.Trimmed());
    }
    return paths;
  }

  // Stands before search_, which is built from it: members are initialised in the order they are
  // declared.
  MemoryFileSystem fs_;
  DirectorySearch search_;
  StringNotes notes_;
  LeftOutDirectories left_out_;
};

TEST_F(DirectoryTreeTest, BreadthFirst) {
  for (const char* dir : {"D:\\R\\A\\A1\\X\\", "D:\\R\\B\\B1\\"}) fs_.AddDirectory(dir);
  fs_.AddFile("D:\\R\\A\\FILE.TXT", "files are never collected");
  fs_.AddDirectory("D:\\R\\GAMES.OLD\\");
  std::vector<std::string> visited;
  // The scan of R queues A, B and GAMES.OLD; A then adds A1, B adds B1, and X comes last, when A1
  // is scanned.
  EXPECT_EQ(Collect("D:\\R\\", &visited),
            (std::vector<std::string>{"D:\\R\\A\\", "D:\\R\\B\\", "D:\\R\\GAMES.OLD\\",
                                      "D:\\R\\A\\A1\\", "D:\\R\\B\\B1\\", "D:\\R\\A\\A1\\X\\"}));
  EXPECT_EQ(visited, Collect("D:\\R\\"));
}

TEST_F(DirectoryTreeTest, LeavesOutWhatCannotBeCollected) {
  fs_.AddDirectory("D:\\HIDDEN\\BELOW\\", 0);
  fs_.AddDirectory("D:\\HIDDEN\\", kAttrHidden);
  fs_.AddDirectory("D:\\SYSTEM\\", kAttrSystem);
  fs_.AddDirectory("D:\\GAMES\\ACTION\\");
  EXPECT_EQ(Collect("D:\\"), (std::vector<std::string>{"D:\\GAMES\\", "D:\\GAMES\\ACTION\\"}));
  // A start that is not there makes the first search fail, which ends as an empty queue, just as a
  // directory without subdirectories does.
  EXPECT_TRUE(Collect("D:\\NOWHERE\\").empty());
  EXPECT_TRUE(Collect("D:\\GAMES\\ACTION\\").empty());
}

TEST_F(DirectoryTreeTest, SameNameInTwoPlaces) {
  fs_.AddDirectory("D:\\A\\DOCS\\");
  fs_.AddDirectory("D:\\B\\DOCS\\");
  EXPECT_EQ(Collect("D:\\"),
            (std::vector<std::string>{"D:\\A\\", "D:\\B\\", "D:\\A\\DOCS\\", "D:\\B\\DOCS\\"}));
}

TEST_F(DirectoryTreeTest, EachDirectoryIsReadOnce) {
  for (const char* dir : {"D:\\R\\A\\A1\\", "D:\\R\\B\\B1\\", "D:\\R\\C\\"}) fs_.AddDirectory(dir);
  int lists_before = fs_.list_count();
  Collect("D:\\R\\");
  // R, A, B, C, A1 and B1.
  EXPECT_EQ(fs_.list_count() - lists_before, 6);
}

// A link back to a directory already collected, the start one included,
// brings nothing in a second time.
TEST(DirectoryTreeOnHostTest, ADirectoryReachedTwiceIsCollectedOnce) {
  TempDir disc;
  std::filesystem::create_directories(disc.path() / "R" / "A");
  std::filesystem::create_directories(disc.path() / "R" / "B");
  // UP leads back to the start, which is never queued but is marked as seen before the first scan.
  std::filesystem::create_directory_symlink(disc.path() / "R", disc.path() / "R" / "A" / "UP");
  std::filesystem::create_directory_symlink(disc.path() / "R" / "A",
                                            disc.path() / "R" / "B" / "TOA");
  HostFileSystem fs({{'D', disc.str()}}, disc.str(), [](std::string_view) {});
  DirectorySearch search(fs, fs.creations());
  DirQueue queue;
  StringNotes notes;
  DirectoryTree(search, queue, notes).CollectDirectoryTree("D:\\R\\");
  std::vector<std::string> paths;
  for (size_t k = 1; k <= queue.Count(); ++k) paths.emplace_back(queue.At(k).Path.Trimmed());
  EXPECT_EQ(paths, (std::vector<std::string>{"D:\\R\\A\\", "D:\\R\\B\\"}));
}

TEST_F(DirectoryTreeTest, DirectoriesPastTheQueueAreLeftOutWithOneNote) {
  // The bound is inclusive, so 65536 directories are made, one more than the queue takes.
  for (size_t i = 0; i <= DirQueue::kMaxEntries; ++i) {
    fs_.AddDirectory("D:\\" + std::to_string(i) + "\\");
  }
  fs_.AddDirectory("D:\\0\\BELOW\\");
  std::vector<std::string> paths = Collect("D:\\");
  EXPECT_EQ(paths.size(), DirQueue::kMaxEntries);
  // One is refused in the scan of the root, and BELOW in the later scan of 0; only the first
  // refusal writes a note.
  EXPECT_EQ(left_out_.queue_full, 2u);
  EXPECT_EQ(notes_.lines,
            (std::vector<std::string>{"more than 65535 directories: the rest are left out"}));
}

TEST_F(DirectoryTreeTest, APathOverTheLimitIsLeftOutWithAllBelowIt) {
  std::string deep = "D:\\";
  for (int i = 0; i < 6; ++i) deep += "DDDDDDDD\\";  // 57 characters
  const std::string fits = deep + "FITS5\\";         // 63
  const std::string over = deep + "OVER64\\";        // 64
  fs_.AddDirectory(fits);
  fs_.AddDirectory(over + "BELOW\\");
  std::vector<std::string> paths = Collect("D:\\");
  // The six nested levels and FITS5.
  ASSERT_EQ(paths.size(), 7u);
  EXPECT_EQ(paths.back(), fits);
  // BELOW is not counted: the directory above it was never queued, so never scanned.
  EXPECT_EQ(left_out_.path_too_long, 1u);
  EXPECT_EQ(left_out_.queue_full, 0u);
  EXPECT_EQ(notes_.lines,
            (std::vector<std::string>{"directory " + over +
                                      " is left out, with all below it: its path is longer "
                                      "than 63 characters"}));
}

// A visit that stops the walk ends the reading there: the directories below
// are neither read nor visited.
TEST_F(DirectoryTreeTest, AStopFromAVisitEndsTheReading) {
  for (const char* dir : {"D:\\R\\A\\A1\\X\\", "D:\\R\\B\\B1\\", "D:\\R\\C\\"}) {
    fs_.AddDirectory(dir);
  }
  const int before = fs_.list_count();
  Collect("D:\\R\\");
  // Seven reads: R, A, B, C, A1, B1 and X.
  const int whole_reads = fs_.list_count() - before;

  DirQueue queue;
  DirectorySearch search(fs_, fs_.creations());
  DirectoryTree tree(search, queue, notes_);
  std::vector<size_t> visited;
  const int stopped_before = fs_.list_count();
  tree.CollectDirectoryTree("D:\\R\\", [&](const DirQueueEntry&, size_t position) {
    visited.push_back(position);
    if (position == 2) tree.Stop();
  });
  EXPECT_EQ(visited, (std::vector<size_t>{1, 2}));
  // The start and A were read; B, the one stopped at, and below it were not.
  EXPECT_EQ(fs_.list_count() - stopped_before, 2);
  EXPECT_LT(fs_.list_count() - stopped_before, whole_reads);
  EXPECT_EQ(queue.Count(), 4u);  // A, B, C, and A1 from A
  EXPECT_TRUE(notes_.lines.empty());
}

}  // namespace
}  // namespace vorn
