// Damaged and hostile images: each is a sound image from genisoimage with
// some bytes changed, and each either fails to open with a reason, or opens
// with the damaged directory unreadable; nothing is read out of bounds (the
// sanitizer build runs these too).

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>

#include "doubles/disc_images.h"
#include "doubles/host_files.h"
#include "platform/dos/dos_error.h"
#include "platform/media/iso_image.h"

namespace vorn {
namespace {

namespace fs = std::filesystem;

// Makes a small ISO image with genisoimage before a test, keeps its bytes in memory, and lets the
// tests patch or cut a copy, write it to the temporary directory and open it through
// IsoImage::Open. Offsets to patch are looked up in the sound image, since the places of its
// directories are genisoimage's choice. Rejections are told apart by a piece of the reason text.
// The cue sheet tests write a sheet instead and go through the same opening call.
constexpr size_t kBlock = 2048;

// The byte offset of the record named `name` (as recorded, "NAME;1" for a
// file) in the directory whose records start at block `extent`.
size_t RecordOffset(const std::string& image, uint32_t extent, const std::string& name) {
  size_t at = IsoRecordOffset(image, extent, name);
  // ADD_FAILURE notes the failure and goes on, and the fatal ASSERT macros cannot be used in a
  // function that returns a value. Returning 0 instead of npos keeps a patch made at the result
  // inside the image.
  if (at == std::string::npos) ADD_FAILURE() << name << " not found";
  return at == std::string::npos ? 0 : at;
}

// Fields are reached by their place in a directory record: +2 the extent, +10 the length, +25 the
// flags.
constexpr size_t kRootRecord = kIsoRootRecord;

class DamagedImageTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // A skip in SetUp also keeps the test body from running, so the bodies may rely on good_ being
    // filled.
    if (std::system("command -v genisoimage >/dev/null 2>&1") != 0) {
      GTEST_SKIP() << "genisoimage is missing (scripts/install-deps test)";
    }
    // 3000 bytes take two blocks (2048 + 952), and DOCS holds both a file and a subdirectory,
    // which the cut and loop tests need.
    WriteHostFile(dir_.path() / "tree" / "DOCS" / "A.TXT", std::string(3000, 'a'));
    WriteHostFile(dir_.path() / "tree" / "DOCS" / "INNER" / "B.TXT", "b");
    WriteHostFile(dir_.path() / "tree" / "C.TXT", "c");
    std::string command = "genisoimage -quiet -iso-level 1 -o '" +
                          (dir_.path() / "good.iso").string() + "' '" +
                          (dir_.path() / "tree").string() + "'";
    ASSERT_EQ(std::system(command.c_str()), 0);
    good_ = ReadHostFile(dir_.path() / "good.iso");
    root_ = GetLe32(good_, kRootRecord + 2);
    docs_ = RecordOffset(good_, root_, "DOCS");
    docs_extent_ = GetLe32(good_, docs_ + 2);
  }

  // The ending of `name` decides how the bytes are read: ".cue" as a cue sheet, anything else as
  // an ISO file. A later call with the same name overwrites the file.
  std::unique_ptr<IsoImage> Open(const std::string& bytes, std::string* why,
                                 const std::string& name = "bad.iso") {
    fs::path path = dir_.path() / name;
    WriteHostFile(path, bytes);
    return IsoImage::Open(path.string(), why);
  }

  TempDir dir_;
  std::string good_;
  // Units differ here: root_ and docs_extent_ are block numbers, to be multiplied by kBlock, while
  // docs_ is already the byte offset of the DOCS record within the root.
  uint32_t root_ = 0;
  size_t docs_ = 0;
  uint32_t docs_extent_ = 0;
};

TEST_F(DamagedImageTest, AnImageThatCannotBeReadDoesNotOpen) {
  // The first three reasons expect only the words that libcdio's refusal and the missing
  // descriptor's text share, so either check may reject them. For "512-byte blocks", byte 129 is
  // the high byte of the little-endian block size: 0x0800 (2048) becomes 0x0200 (512).
  struct Case {
    const char* what;
    std::function<void(std::string*)> damage;
    const char* why;
  } cases[] = {
      {"garbage", [](std::string* s) { s->assign(s->size(), '\x5a'); }, "not an ISO 9660 image"},
      {"empty", [](std::string* s) { s->clear(); }, "not an ISO 9660 image"},
      {"cut before the descriptor", [](std::string* s) { s->resize(16 * kBlock + 100); },
       "not an ISO 9660 image"},
      {"cut before the root", [&](std::string* s) { s->resize(root_ * kBlock); },
       "root directory cannot be read"},
      {"root beyond the end", [](std::string* s) { PutLe32(s, kRootRecord + 2, 0x7FFFFFF0); },
       "root directory cannot be read"},
      {"root of absurd length", [](std::string* s) { PutLe32(s, kRootRecord + 10, 0xFFFFFFFF); },
       "root directory cannot be read"},
      {"root a file", [](std::string* s) { s->at(kRootRecord + 25) = 0; },
       "root directory record is damaged"},
      {"512-byte blocks", [](std::string* s) { s->at(16 * kBlock + 129) = 2; },
       "blocks are not 2048 bytes"},
      {"root record overruns its block",
       [&](std::string* s) {
         // Both bytes are needed: a record of 255 bytes still fits in its block, but a 255-byte
         // name after the 33-byte header needs 288.
         s->at(root_ * kBlock) = static_cast<char>(0xFF);
         s->at(root_ * kBlock + 32) = static_cast<char>(0xFF);
       },
       "is damaged"},
  };
  for (const Case& c : cases) {
    std::string bytes = good_;
    c.damage(&bytes);
    std::string why;
    EXPECT_FALSE(Open(bytes, &why)) << c.what;
    EXPECT_NE(why.find(c.why), std::string::npos) << c.what << ": " << why;
  }

  // These two fail on the stat result, before libcdio is asked, so the whole text is known.
  std::string why;
  EXPECT_FALSE(IsoImage::Open((dir_.path() / "none.iso").string(), &why));
  EXPECT_EQ(why, "No such file or directory");
  EXPECT_FALSE(IsoImage::Open(dir_.str(), &why));
  EXPECT_EQ(why, "not a regular file");
}

TEST_F(DamagedImageTest, ADamagedDirectoryIsUnreadableAndTheRestIsThere) {
  // Opening reads only the root directory, so damage in DOCS shows first when DOCS is read. The
  // extent fails the block bound, the length the 16 MiB limit; 20 is below the 33-byte header, and
  // 33 + 200 overruns the record. The cut leaves 100 bytes of DOCS's block, which does not count
  // as a block.
  struct Case {
    const char* what;
    std::function<void(std::string*)> damage;
  } cases[] = {
      {"extent past the end", [&](std::string* s) { PutLe32(s, docs_ + 2, 0xFFFFFFF0); }},
      {"absurd length", [&](std::string* s) { PutLe32(s, docs_ + 10, 0xFFFFFF00); }},
      {"record shorter than its header",
       [&](std::string* s) { s->at(docs_extent_ * kBlock) = 20; }},
      {"name longer than its record",
       [&](std::string* s) { s->at(docs_extent_ * kBlock + 32) = static_cast<char>(200); }},
      {"image cut after the root", [&](std::string* s) { s->resize((docs_extent_)*kBlock + 100); }},
  };
  for (const Case& c : cases) {
    std::string bytes = good_;
    c.damage(&bytes);
    std::string why;
    std::unique_ptr<IsoImage> image = Open(bytes, &why);
    ASSERT_TRUE(image) << c.what << ": " << why;
    IsoEntry docs;
    ASSERT_EQ(image->Find({"DOCS"}, &docs), kDosOk) << c.what;
    std::shared_ptr<const IsoEntries> entries;
    EXPECT_EQ(image->ReadDirectory(docs.AsDirectory(), &entries, &why), kDosPathNotFound) << c.what;
    EXPECT_NE(why.find("the directory at block"), std::string::npos) << c.what << ": " << why;
    IsoEntry entry;
    // The failed read was not cached, so this reads DOCS again. The answer is "path", not "file",
    // not found because the directory on the way is what fails.
    EXPECT_EQ(image->Find({"DOCS", "A.TXT"}, &entry), kDosPathNotFound) << c.what;
    EXPECT_EQ(image->Find({"C.TXT"}, &entry), kDosOk) << c.what;
  }
}

TEST_F(DamagedImageTest, AFileOutsideTheImageCannotBeRead) {
  std::string bytes = good_;
  size_t c_txt = RecordOffset(bytes, root_, "C.TXT;1");
  // Two blocks from 0xFFFFFFFE end at 2^32, which would wrap to 0 in 32 bits; ReadFile and
  // ReadBlocks count in 64 bits, so the range is refused.
  PutLe32(&bytes, c_txt + 2, 0xFFFFFFFE);
  PutLe32(&bytes, c_txt + 10, 0xFFFFFFFF);
  std::string why;
  std::shared_ptr<const IsoImage> image = Open(bytes, &why);
  ASSERT_TRUE(image) << why;
  IsoEntry entry;
  ASSERT_EQ(image->Find({"C.TXT"}, &entry), kDosOk);
  EXPECT_EQ(entry.size, 0xFFFFFFFFu);
  char buffer[4096];
  // A value other than 0, so that the check below shows ReadFile resets it on failure.
  size_t count = 99;
  EXPECT_EQ(image->ReadFile(entry, 0, buffer, sizeof buffer, &count), kDosAccessDenied);
  EXPECT_EQ(count, 0u);
  std::unique_ptr<File> file = IsoImage::OpenFile(image, entry);
  EXPECT_EQ(file->Read(buffer, sizeof buffer, &count), kDosAccessDenied);

  // A cut image: the file's blocks are gone.
  bytes = good_;
  size_t a_txt = RecordOffset(bytes, docs_extent_, "A.TXT;1");
  uint32_t a_extent = GetLe32(bytes, a_txt + 2);
  // Only whole blocks count, so the 1000 bytes left of A.TXT's first block cannot be read, not
  // even the 100 asked for below.
  bytes.resize(a_extent * kBlock + 1000);
  image = Open(bytes, &why);
  ASSERT_TRUE(image) << why;
  ASSERT_EQ(image->Find({"DOCS", "A.TXT"}, &entry), kDosOk);
  EXPECT_EQ(image->ReadFile(entry, 0, buffer, 100, &count), kDosAccessDenied);
}

// A directory record that leads back to its parent: the identity tells a
// walk it has been there.
TEST_F(DamagedImageTest, ALoopOfDirectoriesShowsByItsIdentity) {
  std::string bytes = good_;
  size_t inner = RecordOffset(bytes, docs_extent_, "INNER");
  // INNER now names DOCS's own records, so looking up INNER in it finds INNER again, at any depth.
  // Find still ends, as it takes one step per component.
  PutLe32(&bytes, inner + 2, docs_extent_);
  std::string why;
  std::unique_ptr<IsoImage> image = Open(bytes, &why);
  ASSERT_TRUE(image) << why;
  IsoEntry docs, looped;
  ASSERT_EQ(image->Find({"DOCS"}, &docs), kDosOk);
  ASSERT_EQ(image->Find({"DOCS", "INNER", "INNER", "INNER"}, &looped), kDosOk);
  EXPECT_TRUE(looped.directory);
  EXPECT_EQ(looped.extent, docs.extent);
}

TEST_F(DamagedImageTest, ACueThatCannotBeReadDoesNotOpen) {
  struct Case {
    std::string cue;
    const char* why;
  } cases[] = {
      {"FILE \"none.bin\" BINARY\n  TRACK 01 MODE1/2352\n",
       "the file it names cannot be opened: none.bin"},
      {"FILE \".\" BINARY\n  TRACK 01 MODE1/2352\n", "the file it names cannot be opened: ."},
      {std::string(300, '\x01'), "it is no cue sheet"},
      {std::string(70000, '\n') + "FILE a BINARY\nTRACK 01 MODE1/2048\n",
       "its cue sheet cannot be read: longer than 65536 bytes"},
      {"FILE \"audio.bin\" BINARY\n  TRACK 01 AUDIO\n", "its first track is no data track"},
      {"FILE \"audio.bin\" BINARY\n  TRACK 01 MODE1/2352\n",
       "its data track holds no ISO 9660 file system"},
  };
  // 40 sectors reach past sector 16, where the volume descriptor is looked for, so the last case
  // fails for what the sectors hold and not for a short file.
  WriteHostFile(dir_.path() / "audio.bin", std::string(2352 * 40, '\x11'));
  for (const Case& c : cases) {
    std::string why;
    EXPECT_FALSE(Open(c.cue, &why, "bad.cue")) << c.why;
    EXPECT_NE(why.find(c.why), std::string::npos) << why;
  }
}

// The sheet's FILE, a link beside it, is followed within its directory only.
TEST_F(DamagedImageTest, ACueFileLinkedOutOfItsDirectoryIsNotFollowed) {
  const fs::path disc = dir_.path() / "disc";
  WriteHostFile(disc / "real.iso", good_);
  // The target is a sound image, so only its place outside "disc" can make the opening fail;
  // in.bin shows that a link as such is accepted.
  fs::create_symlink(dir_.path() / "good.iso", disc / "out.bin");
  fs::create_symlink("real.iso", disc / "in.bin");
  std::string why;
  // The sheet is written into "disc" because its FILE name is looked up in the sheet's own
  // directory.
  EXPECT_FALSE(Open("FILE \"out.bin\" BINARY\n  TRACK 01 MODE1/2048\n", &why, "disc/out.cue"));
  EXPECT_NE(why.find("the file it names cannot be opened: out.bin"), std::string::npos) << why;
  EXPECT_TRUE(Open("FILE \"in.bin\" BINARY\n  TRACK 01 MODE1/2048\n", &why, "disc/in.cue")) << why;
}

}  // namespace
}  // namespace vorn
