/*
 * Checks when a kept file changes owner and when it is closed, using a stub File whose destructor
 * sets a flag in the test, so a close is seen the moment it happens.
 */
#include "platform/dos/created_file_hand_off.h"

#include <gtest/gtest.h>

#include "platform/dos/dos_error.h"

namespace vorn {
namespace {

// Tells the test when it is closed.
class Watched : public File {
 public:
  // The flag is written from the destructor, so it has to outlive the stub.
  explicit Watched(bool* closed) : closed_(closed) {}
  ~Watched() override { *closed_ = true; }
  int16_t Read(char*, size_t, size_t* count) override {
    *count = 0;
    return kDosOk;
  }
  int16_t Write(const char*, size_t) override { return kDosOk; }
  int16_t Seek(uint64_t) override { return kDosOk; }
  int16_t Size(uint64_t* size) override {
    *size = 0;
    return kDosOk;
  }
  int16_t Truncate(uint64_t) override { return kDosOk; }

 private:
  bool* closed_;
};

TEST(CreatedFileHandOffTest, OnlyTheSamePathTakesTheFileAndOnlyOnce) {
  const DosPath list = NormalizeDosName("C:\\BBS\\LIST0.BBS", DosPath{});
  // After the exact path, each case differs from the kept one in a single respect: file name,
  // directory, then drive.
  struct Case {
    const char* open;
    bool taken;
  } cases[] = {
      {"C:\\BBS\\LIST0.BBS", true},
      {"C:\\BBS\\LIST1.BBS", false},
      {"C:\\LIST0.BBS", false},
      {"E:\\BBS\\LIST0.BBS", false},
  };
  for (const Case& c : cases) {
    CreatedFileHandOff hand_off;
    bool closed = false;
    hand_off.Keep(list, std::make_unique<Watched>(&closed));
    std::unique_ptr<File> file;
    EXPECT_EQ(hand_off.Take(NormalizeDosName(c.open, DosPath{}), &file), c.taken) << c.open;
    // On a mismatch Take leaves the caller's pointer alone, so it is still null.
    EXPECT_EQ(file != nullptr, c.taken) << c.open;
    // Not taken, it is closed at once: its lock must not outlast the open.
    EXPECT_EQ(closed, !c.taken) << c.open;
    // Even the right path finds nothing now: the first Take either moved the file out or closed
    // it.
    EXPECT_FALSE(hand_off.Take(list, &file)) << c.open;
  }
}

TEST(CreatedFileHandOffTest, ANewCreateOrADropClosesTheKeptFile) {
  const DosPath path = NormalizeDosName("C:\\A.BBS", DosPath{});
  CreatedFileHandOff hand_off;
  bool first = false;
  bool second = false;
  hand_off.Keep(path, std::make_unique<Watched>(&first));
  // The path is the same, yet the second file replaces the first, which closes as its owner is
  // overwritten.
  hand_off.Keep(path, std::make_unique<Watched>(&second));
  EXPECT_TRUE(first);
  EXPECT_FALSE(second);
  hand_off.Drop();
  EXPECT_TRUE(second);
}

}  // namespace
}  // namespace vorn
