#include "platform/media/arj_decode.h"

#include <array>

namespace vorn {
namespace {

constexpr int kMaxCodeLength = 16;
constexpr unsigned kThreshold = 3;     // the shortest match
constexpr unsigned kCodeCount = 510;   // 256 bytes and 254 match lengths
constexpr unsigned kLengthCodes = 19;  // the code-length table's own code
constexpr unsigned kDistanceCodes = 17;
constexpr unsigned kMaxSymbols = kCodeCount;
// Zero bytes given past the end of the data: up to a 16-bit look-ahead is
// taken in by a sound decoder too, more means the data ran out.
constexpr unsigned kOverrunBytes = 4;

// High bit first, zeros past the end of the input.
class BitReader {
 public:
  explicit BitReader(const ArjInput& input) : input_(input) {}

  // The next `n` bits (at most 16) as a number.
  uint32_t Take(int n) {
    if (n == 0) return 0;
    while (count_ < n) {
      bits_ = (bits_ << 8) | NextByte();
      count_ += 8;
    }
    count_ -= n;
    return static_cast<uint32_t>(bits_ >> count_) & ((1u << n) - 1);
  }
  bool overrun() const { return overrun_ > kOverrunBytes; }

 private:
  uint8_t NextByte() {
    if (pos_ == end_) {
      pos_ = 0;
      end_ = overrun_ == 0 ? input_(buffer_.data(), buffer_.size()) : 0;
      if (end_ == 0) {
        ++overrun_;
        return 0;
      }
    }
    return buffer_[pos_++];
  }

  const ArjInput& input_;
  std::array<uint8_t, 4096> buffer_{};
  size_t pos_ = 0;
  size_t end_ = 0;
  unsigned overrun_ = 0;
  uint64_t bits_ = 0;
  int count_ = 0;
};

// A canonical Huffman code read one bit at a time: count[n] codes of length
// n, their symbols in code order.
class Huffman {
 public:
  // Every symbol is `symbol`, at no bits.
  void SetSingle(unsigned symbol) {
    single_ = true;
    only_ = static_cast<uint16_t>(symbol);
  }
  // False unless the lengths make a whole code, as the encoder writes them.
  bool Build(const uint8_t* lengths, unsigned n) {
    single_ = false;
    count_.fill(0);
    for (unsigned i = 0; i < n; ++i) ++count_[lengths[i]];
    count_[0] = 0;
    uint32_t left = 1;
    for (int len = 1; len <= kMaxCodeLength; ++len) {
      left <<= 1;
      if (count_[len] > left) return false;
      left -= count_[len];
    }
    if (left != 0) return false;
    std::array<uint16_t, kMaxCodeLength + 2> offsets{};
    for (int len = 1; len <= kMaxCodeLength; ++len) {
      offsets[len + 1] = static_cast<uint16_t>(offsets[len] + count_[len]);
    }
    for (unsigned i = 0; i < n; ++i) {
      if (lengths[i] != 0) symbols_[offsets[lengths[i]]++] = static_cast<uint16_t>(i);
    }
    return true;
  }
  unsigned Decode(BitReader& bits) const {
    if (single_) return only_;
    uint32_t code = 0;
    uint32_t first = 0;
    uint32_t index = 0;
    for (int len = 1; len <= kMaxCodeLength; ++len) {
      code |= bits.Take(1);
      if (code - first < count_[len]) return symbols_[index + code - first];
      index += count_[len];
      first = (first + count_[len]) << 1;
      code <<= 1;
    }
    return 0;  // unreachable for a whole code
  }

 private:
  bool single_ = true;
  uint16_t only_ = 0;
  std::array<uint16_t, kMaxCodeLength + 1> count_{};
  std::array<uint16_t, kMaxSymbols> symbols_{};
};

// Copies a match of `length` bytes from `distance` back, up to `limit`.
bool CopyMatch(std::string* out, size_t distance, size_t length, size_t limit) {
  if (distance == 0 || distance > out->size()) return false;
  for (size_t i = 0; i < length && out->size() < limit; ++i) {
    out->push_back((*out)[out->size() - distance]);
  }
  return true;
}

class BlockDecoder {
 public:
  explicit BlockDecoder(BitReader& bits) : bits_(bits) {}

  bool Run(size_t limit, std::string* out) {
    uint16_t block_left = 0;
    while (out->size() < limit) {
      if (block_left == 0) {
        block_left = static_cast<uint16_t>(bits_.Take(16));
        if (!ReadLengthCode(kLengthCodes, 3, &length_code_) || !ReadLiteralCode() ||
            !ReadLengthCode(kDistanceCodes, -1, &distances_)) {
          return false;
        }
      }
      // A block that says 0 symbols holds 65536, as the count wraps.
      --block_left;
      unsigned c = literals_.Decode(bits_);
      if (c < 256) {
        out->push_back(static_cast<char>(c));
      } else {
        unsigned d = distances_.Decode(bits_);
        size_t distance =
            d == 0 ? 1 : (size_t{1} << (d - 1)) + bits_.Take(static_cast<int>(d - 1)) + 1;
        if (!CopyMatch(out, distance, c - 256 + kThreshold, limit)) return false;
      }
      if (bits_.overrun()) return false;
    }
    return true;
  }

 private:
  // A code of `n` symbols given by 3-bit lengths: the code of the literal
  // table's lengths (`special` 3: a run of zeros after the third length) or
  // the distance code (none).
  bool ReadLengthCode(unsigned n, int special, Huffman* code) {
    unsigned count = bits_.Take(5);
    if (count == 0) {
      unsigned symbol = bits_.Take(5);
      if (symbol >= n) return false;
      code->SetSingle(symbol);
      return true;
    }
    if (count > n) return false;
    std::array<uint8_t, kLengthCodes> lengths{};
    unsigned i = 0;
    while (i < count) {
      unsigned len = bits_.Take(3);
      if (len == 7) {
        while (bits_.Take(1) == 1) {
          if (++len > kMaxCodeLength) return false;
        }
      }
      lengths[i++] = static_cast<uint8_t>(len);
      if (static_cast<int>(i) == special) {
        unsigned zeros = bits_.Take(2);
        if (i + zeros > n) return false;
        i += zeros;  // already zero
      }
    }
    return code->Build(lengths.data(), n);
  }

  bool ReadLiteralCode() {
    unsigned count = bits_.Take(9);
    if (count == 0) {
      unsigned symbol = bits_.Take(9);
      if (symbol >= kCodeCount) return false;
      literals_.SetSingle(symbol);
      return true;
    }
    if (count > kCodeCount) return false;
    std::array<uint8_t, kCodeCount> lengths{};
    unsigned i = 0;
    while (i < count) {
      unsigned c = length_code_.Decode(bits_);
      if (c > 2) {
        lengths[i++] = static_cast<uint8_t>(c - 2);
        continue;
      }
      unsigned zeros = c == 0 ? 1 : c == 1 ? bits_.Take(4) + 3 : bits_.Take(9) + 20;
      if (i + zeros > kCodeCount) return false;
      i += zeros;
    }
    return literals_.Build(lengths.data(), kCodeCount);
  }

  BitReader& bits_;
  Huffman length_code_;  // codes the lengths of literals_
  Huffman literals_;
  Huffman distances_;
};

// A value of `first` to `last` bits: each one before a zero (no zero after
// the last) widens it by a bit, and the value counts on from what the
// narrower widths cover.
unsigned TakePrefixed(BitReader& bits, int first, int last) {
  unsigned plus = 0;
  int width = first;
  for (; width < last; ++width) {
    if (bits.Take(1) == 0) break;
    plus += 1u << width;
  }
  return plus + bits.Take(width);
}

bool DecodeFastest(BitReader& bits, size_t limit, std::string* out) {
  while (out->size() < limit) {
    unsigned length = TakePrefixed(bits, 0, 7);
    if (length == 0) {
      out->push_back(static_cast<char>(bits.Take(8)));
    } else {
      size_t distance = TakePrefixed(bits, 9, 13) + 1;
      if (!CopyMatch(out, distance, length + 2, limit)) return false;
    }
    if (bits.overrun()) return false;
  }
  return true;
}

}  // namespace

bool ArjDecode(uint8_t method, const ArjInput& input, size_t limit, std::string* out) {
  out->clear();
  BitReader bits(input);
  if (method >= 1 && method <= 3) return BlockDecoder(bits).Run(limit, out);
  if (method == 4) return DecodeFastest(bits, limit, out);
  return false;
}

}  // namespace vorn
