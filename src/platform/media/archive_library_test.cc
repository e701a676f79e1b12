#include "platform/media/archive_library.h"

#include <archive.h>
#include <gtest/gtest.h>

namespace vorn {
namespace {

// A reason stands inside a note ("...: why; it is listed without ..."), so
// libarchive's full stop at its end is dropped.
TEST(ArchiveLibraryTest, LibrarysWordsAreAReasonWithoutAFullStop) {
  ArchiveHandle a(archive_read_new());
  ASSERT_TRUE(a);
  EXPECT_EQ(ArchiveWhy(a.get(), "it is damaged"), "it is damaged");
  struct Case {
    const char* said;
    const char* why;
  } cases[] = {
      {"RAR solid archive support unavailable.", "RAR solid archive support unavailable"},
      {"Truncated input file (needed 512 bytes, only 0 available)",
       "Truncated input file (needed 512 bytes, only 0 available)"},
      {".", "it is damaged"},
  };
  for (const Case& c : cases) {
    archive_set_error(a.get(), -1, "%s", c.said);
    EXPECT_EQ(ArchiveWhy(a.get(), "it is damaged"), c.why) << c.said;
  }
}

}  // namespace
}  // namespace vorn
