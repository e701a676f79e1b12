#include "platform/dos/crc32.h"

#include <gtest/gtest.h>

#include <string>

namespace vorn {
namespace {

TEST(Crc32Test, KnownValuesAndPieces) {
  EXPECT_EQ(Crc32Of(""), 0u);
  EXPECT_EQ(Crc32Of("123456789"), 0xCBF43926u);
  EXPECT_EQ(Crc32Of("The quick brown fox jumps over the lazy dog"), 0x414FA339u);
  // Any split gives the CRC of the whole, across the eight-byte steps.
  const std::string text = "The quick brown fox jumps over the lazy dog";
  for (size_t cut = 0; cut <= text.size(); ++cut) {
    EXPECT_EQ(Crc32().Add(text.substr(0, cut)).Add(text.substr(cut)).value(), 0x414FA339u) << cut;
  }
}

}  // namespace
}  // namespace vorn
