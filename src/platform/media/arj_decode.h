#pragma once

// Decoding the data of an ARJ member. Methods 1 to 3 share one format: LZ77
// over a 26624-byte window with Huffman-coded blocks, each block beginning
// with its symbol count (16 bits) and three code-length tables:
//   the lengths' own code   count(5) and lengths, 3 bits each, 7 and up
//                           continued in unary; after the third, count(2)
//                           zeros; a count of 0 is followed by the one
//                           symbol (5), which then takes no bits
//   literals and lengths    count(9), each length coded by the table above:
//                           0 one zero, 1 4 bits + 3 zeros, 2 9 bits + 20
//                           zeros, n > 2 a length of n - 2; 510 symbols, the
//                           first 256 bytes, the others match lengths 3 to 256
//   distances               count(5) and lengths as in the first table;
//                           symbol 0 is distance 1, symbol n (n > 0) is
//                           distance 2^(n-1) + 1 + (n - 1 more bits)
// Method 4 has no tables: a value of 0 to 7 ones, a zero unless there were
// 7, and as many more bits (0 for a literal byte of 8 bits, else a match of
// value + 2 bytes), then a distance of 9 to 13 bits likewise prefixed. Bits are taken high bit
// first. The codes are canonical: shorter codes first, and within a length in symbol order.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

namespace vorn {

// Gives up to `size` more bytes of the compressed data; 0 at its end.
using ArjInput = std::function<size_t(uint8_t* buffer, size_t size)>;

// Decodes method `method` (1 to 4) from `input` into *out until it holds
// `limit` bytes. False when the data cannot be decoded: a table that is not a
// whole code, a distance before the start, data that runs out.
bool ArjDecode(uint8_t method, const ArjInput& input, size_t limit, std::string* out);

}  // namespace vorn
