// The kinds of file a drive may be, as --help, the manual page, the README
// and the fuzzing in CI name them: every row of the table of file kinds
// (platform/drives/file_kinds.h) in each, so a kind added there is
// documented and fuzzed, or this fails.

#include <gtest/gtest.h>

#include <cctype>
#include <fstream>
#include <sstream>
#include <string>

#include "control/help_text.h"
#include "platform/drives/file_kinds.h"
#include "source_text.h"

namespace vorn::testing {
namespace {

TEST(DriveKindsDocsTest, EveryKindIsNamedWhereDrivesAreDescribed) {
  const std::string help = Between(HelpText(), "Drives:", "\n\n");
  const std::string manual = Between(ReadSource("docs/vorn.1"), ".SH DRIVES", "\n.SH ");
  const std::string readme = ReadSource("README.md");
  const std::string images = Between(readme, "### Disc images", "\n### ");
  const std::string archives = Between(readme, "### Archives", "\n### ");
  ASSERT_FALSE(help.empty());
  ASSERT_FALSE(manual.empty());
  ASSERT_FALSE(images.empty());
  ASSERT_FALSE(archives.empty());
  for (const FileKind& kind : FileKinds()) {
    EXPECT_TRUE(NamesWord(help, kind.format)) << kind.format << " in --help:\n" << help;
    EXPECT_TRUE(NamesWord(manual, kind.format)) << kind.format << " in docs/vorn.1";
    EXPECT_TRUE(NamesWord(kind.image ? images : archives, kind.format))
        << kind.format << " in the README's " << (kind.image ? "Disc images" : "Archives");
  }
}

TEST(DriveKindsDocsTest, CiFuzzesTheReaderOfEveryKind) {
  const std::string ci = ReadSource(".ci/run");
  const std::string harnesses = Between(ci, "for harness in", ";");
  ASSERT_FALSE(harnesses.empty()) << ci;
  for (const FileKind& kind : FileKinds()) {
    // Each walks its input as drive D:, which the table of kinds makes.
    const char* harness = kind.image ? "iso_image_fuzz" : "archive_drive_fuzz";
    EXPECT_TRUE(NamesWord(harnesses, harness)) << kind.format << ": " << harnesses;
  }
}

}  // namespace
}  // namespace vorn::testing
