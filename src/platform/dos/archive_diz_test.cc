/*
 * Checks the extension test against names that must pass and near misses that must not.
 */
#include "platform/dos/archive_diz.h"

#include <gtest/gtest.h>

namespace vorn {
namespace {

TEST(IsArchiveNameTest, ByExtensionInAnyCase) {
  for (std::string_view name :
       {"A.ZIP", "a.zip", "B.ARJ", "C.LZH", "D.LHA", "E.7Z", "F.RAR", "G.CAB", "H.TAR", "I.TGZ"}) {
    EXPECT_TRUE(IsArchiveName(name)) << name;
  }
  // No point at all, then extensions one letter short or long: only a whole match counts.
  for (std::string_view name : {"ZIP", "A.EXE", "A.ZI", "A.ZIPX", "README.TXT", "A.GZ"}) {
    EXPECT_FALSE(IsArchiveName(name)) << name;
  }
}

}  // namespace
}  // namespace vorn
