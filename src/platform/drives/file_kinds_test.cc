#include "platform/drives/file_kinds.h"

#include <gtest/gtest.h>

#include <set>

namespace vorn {
namespace {

// The first row that takes `head`; empty when none does.
std::string_view KindOf(const FileHead& head) {
  for (const FileKind& kind : FileKinds()) {
    if (kind.recognises(head)) return kind.format;
  }
  return {};
}

std::string At(size_t offset, std::string_view mark) {
  std::string start(offset, '\0');
  start += mark;
  return start;
}

// Each kind by the smallest file that carries its mark: no row before it
// takes that file from it. A row without a case here fails the test.
TEST(FileKindsTest, EachKindIsTakenByItsOwnRow) {
  struct Case {
    std::string_view format;
    std::string path;
    std::string start;
    bool volume_mark = false;
  } cases[] = {
      {"ISO 9660", "disc.iso", At(257, "ustar"), true},  // a tar's mark in its first blocks
      {"ZIP", "a.zip", "PK\3\4"},
      {"ZIP", "empty.zip", "PK\5\6"},
      {"7z", "a.7z", "7z\xBC\xAF\x27\x1C"},
      {"RAR", "a.rar", "Rar!\x1A\x07\x01"},
      {"CAB", "a.cab", std::string("MSCF\0\0\0\0", 8)},
      {"gzip", "a.tgz", "\x1F\x8B\x08"},
      {"bzip2", "a.tbz", "BZh9"},
      {"xz", "a.txz",
       std::string("\xFD"
                   "7zXZ\0",
                   6)},
      {"tar", "a.tar", At(257, "ustar")},
      {"LZH", "a.lzh", At(2, "-lh5-")},
      {"LZH", "b.lzh", At(2, "-lz4-")},
      {"ARJ", "a.arj", "\x60\xEA\x26\x00"},
      {"CUE", "disc.CUE", "FILE \"disc.bin\" BINARY"},
      {"ZIP", "zip.cue", "PK\3\4"},  // the name is asked last
      {"", "plain.txt", "hello"},
      {"", "short.lzh", At(2, "-lh")},
      {"", "empty", ""},
  };
  std::set<std::string_view> covered;
  for (const Case& c : cases) {
    EXPECT_EQ(KindOf({c.path, c.start, c.volume_mark}), c.format) << c.path;
    covered.insert(c.format);
  }
  for (const FileKind& kind : FileKinds()) {
    EXPECT_TRUE(covered.count(kind.format)) << kind.format << " has no case";
  }
}

}  // namespace
}  // namespace vorn
