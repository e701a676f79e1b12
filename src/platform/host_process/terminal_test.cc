/*
 * Checks LocaleIsUtf8 against a table of values for the three locale variables, one test a row,
 * passing them as arguments so the real environment plays no part.
 */
#include "platform/host_process/terminal.h"

#include <gtest/gtest.h>

#include <ostream>

namespace vorn {
namespace {

// nullptr stands for an unset variable and "" for an empty one; both leave the choice to the next.
struct LocaleCase {
  const char* lc_all;
  const char* lc_ctype;
  const char* lang;
  bool utf8;
};

// GoogleTest calls this to show a row; a null `lang` must not reach the stream.
void PrintTo(const LocaleCase& c, std::ostream* os) { *os << (c.lang ? c.lang : "unset"); }

class LocaleTest : public testing::TestWithParam<LocaleCase> {};

TEST_P(LocaleTest, FirstSetVariableDecides) {
  const LocaleCase& c = GetParam();
  EXPECT_EQ(LocaleIsUtf8(c.lc_all, c.lc_ctype, c.lang), c.utf8);
}

// The row with "C" before "en_US.UTF-8" expects false: later variables are not asked.
INSTANTIATE_TEST_SUITE_P(Table, LocaleTest,
                         testing::Values(LocaleCase{nullptr, nullptr, "en_US.UTF-8", true},
                                         LocaleCase{nullptr, nullptr, "C.utf8", true},
                                         LocaleCase{"", "", "de_DE.utf-8", true},
                                         LocaleCase{nullptr, nullptr, "C", false},
                                         LocaleCase{nullptr, nullptr, nullptr, false},
                                         LocaleCase{"C", nullptr, "en_US.UTF-8", false},
                                         LocaleCase{nullptr, "C.UTF-8", "C", true},
                                         LocaleCase{nullptr, nullptr, "en_US.ISO-8859-1", false}));

}  // namespace
}  // namespace vorn
