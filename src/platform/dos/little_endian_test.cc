/*
 * Checks the little-endian loads and stores against byte patterns written out by hand, then checks
 * that a store stays within its own width.
 */
#include "platform/dos/little_endian.h"

#include <gtest/gtest.h>

#include <array>

namespace vorn {
namespace {

TEST(LittleEndianTest, SixteenBitsLowByteFirst) {
  struct Case {
    uint16_t value;
    std::array<uint8_t, 2> bytes;
  };
  const Case cases[] = {
      {0x1234, {0x34, 0x12}},
      {0x00FF, {0xFF, 0x00}},
      {0xFF00, {0x00, 0xFF}},
      {0xFFFF, {0xFF, 0xFF}},
  };
  for (const Case& c : cases) {
    std::array<uint8_t, 2> stored{};
    StoreLe16(stored.data(), c.value);
    EXPECT_EQ(stored, c.bytes) << c.value;
    // Loads from the expected bytes rather than from `stored`, so a store and a load that are
    // wrong in the same way cannot cancel out.
    EXPECT_EQ(LoadLe16(c.bytes.data()), c.value) << c.value;
  }
}

TEST(LittleEndianTest, ThirtyTwoBitsLowByteFirst) {
  // High bits set in each byte: a byte taken as signed would spill into the
  // bytes above it.
  struct Case {
    uint32_t value;
    std::array<uint8_t, 4> bytes;
  };
  const Case cases[] = {
      {0x12345678, {0x78, 0x56, 0x34, 0x12}}, {0x80000000, {0x00, 0x00, 0x00, 0x80}},
      {0x000000F0, {0xF0, 0x00, 0x00, 0x00}}, {0xF0E0D0C0, {0xC0, 0xD0, 0xE0, 0xF0}},
      {0xFFFFFFFF, {0xFF, 0xFF, 0xFF, 0xFF}},
  };
  for (const Case& c : cases) {
    std::array<uint8_t, 4> stored{};
    StoreLe32(stored.data(), c.value);
    EXPECT_EQ(stored, c.bytes) << c.value;
    EXPECT_EQ(LoadLe32(c.bytes.data()), c.value) << c.value;
  }
}

TEST(LittleEndianTest, StoresTouchOnlyTheirOwnBytes) {
  std::array<uint8_t, 8> bytes;
  // The fill differs from the zeros stored, so a stray write shows. The stores cover bytes 1 to 2
  // and 3 to 6; bytes 0 and 7 must keep 0xAA.
  bytes.fill(0xAA);
  StoreLe16(bytes.data() + 1, 0);
  StoreLe32(bytes.data() + 3, 0);
  EXPECT_EQ(bytes, (std::array<uint8_t, 8>{0xAA, 0, 0, 0, 0, 0, 0, 0xAA}));
}

}  // namespace
}  // namespace vorn
