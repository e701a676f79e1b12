/*
 * Checks the key decoder with a table of byte strings, then the reader built on it with scripted
 * input. Each table row makes one DecodeKey call and checks the number of bytes used as well as
 * the key. The reader tests drain a KeyReader until the input ends, which covers what a single
 * call cannot: bytes kept between reads, and the second decoding once a wait has brought nothing.
 */
#include "ui/keyboard.h"

#include <gtest/gtest.h>

#include <deque>
#include <ostream>
#include <string>
#include <vector>

namespace vorn {
namespace {

struct DecodeCase {
  const char* name;
  std::string bytes;
  bool more_may_follow;
  Key key;
  size_t length;
};

// GoogleTest finds this by argument-dependent lookup and shows a failing case by name, not by its
// raw control bytes.
void PrintTo(const DecodeCase& c, std::ostream* os) { *os << c.name; }

class DecodeKeyTest : public testing::TestWithParam<DecodeCase> {};

TEST_P(DecodeKeyTest, DecodesTheFirstKey) {
  const DecodeCase& c = GetParam();
  DecodedKey decoded = DecodeKey(c.bytes, c.more_may_follow);
  EXPECT_EQ(decoded.length, c.length);
  // Length 0 asks for more bytes, and the reader then ignores the key, so it is not compared.
  if (c.length > 0) {
    EXPECT_EQ(decoded.key.code, c.key.code);
    EXPECT_EQ(decoded.key.letter, c.key.letter);
  }
}

constexpr bool kMore = true;
constexpr bool kTimedOut = false;
// Fills the key column of the rows with length 0.
const Key kNeedMore{KeyCode::kOther, 0};

// A length below the input size leaves the rest for the next call: ESC O CR uses 2 bytes as Alt+O
// and keeps the CR, which then decodes as Enter. ESC [ 1 ; 5 P q uses 6 of its 7 bytes. The names
// become test names, so they must be unique and free of blanks and punctuation. AltC is written as
// two literals because c is a hex digit and would otherwise become part of the \x escape.
INSTANTIATE_TEST_SUITE_P(
    Table, DecodeKeyTest,
    testing::Values(
        DecodeCase{"CarriageReturnIsEnter", "\r", kMore, {KeyCode::kEnter}, 1},
        DecodeCase{"LineFeedIsEnter", "\n", kMore, {KeyCode::kEnter}, 1},
        DecodeCase{"KeypadEnter", "\x1bOM", kMore, {KeyCode::kEnter}, 3},
        DecodeCase{"Space", " ", kMore, {KeyCode::kSpace}, 1},
        DecodeCase{"Tab", "\t", kMore, {KeyCode::kTab}, 1},
        DecodeCase{"ShiftTab", "\x1b[Z", kMore, {KeyCode::kShiftTab}, 3},
        DecodeCase{"Up", "\x1b[A", kMore, {KeyCode::kUp}, 3},
        DecodeCase{"Down", "\x1b[B", kMore, {KeyCode::kDown}, 3},
        DecodeCase{"Right", "\x1b[C", kMore, {KeyCode::kRight}, 3},
        DecodeCase{"Left", "\x1b[D", kMore, {KeyCode::kLeft}, 3},
        DecodeCase{"UpApplicationMode", "\x1bOA", kMore, {KeyCode::kUp}, 3},
        DecodeCase{"DownApplicationMode", "\x1bOB", kMore, {KeyCode::kDown}, 3},
        DecodeCase{"RightApplicationMode", "\x1bOC", kMore, {KeyCode::kRight}, 3},
        DecodeCase{"LeftApplicationMode", "\x1bOD", kMore, {KeyCode::kLeft}, 3},
        DecodeCase{"ShiftUpIsStillUp", "\x1b[1;2A", kMore, {KeyCode::kUp}, 6},
        DecodeCase{"PageUp", "\x1b[5~", kMore, {KeyCode::kPageUp}, 4},
        DecodeCase{"PageDown", "\x1b[6~", kMore, {KeyCode::kPageDown}, 4},
        DecodeCase{"OtherTildeKey", "\x1b[3~", kMore, {KeyCode::kOther}, 4},
        DecodeCase{"FunctionKeyIsOther", "\x1b[15~", kMore, {KeyCode::kOther}, 5},
        DecodeCase{"UnknownCsiIsOneKey", "\x1b[1;5Pq", kMore, {KeyCode::kOther}, 6},
        DecodeCase{"AltLowerO", "\x1bo", kMore, {KeyCode::kAltLetter, 'o'}, 2},
        DecodeCase{"AltC",
                   "\x1b"
                   "c",
                   kMore,
                   {KeyCode::kAltLetter, 'c'},
                   2},
        DecodeCase{"AltUpperH", "\x1bH", kMore, {KeyCode::kAltLetter, 'H'}, 2},
        // "ESC O" is also the start of an arrow: Alt+O only once nothing follows.
        DecodeCase{"EscOWaitsForMore", "\x1bO", kMore, kNeedMore, 0},
        DecodeCase{"AltUpperOAfterTimeout", "\x1bO", kTimedOut, {KeyCode::kAltLetter, 'O'}, 2},
        DecodeCase{"AltUpperOThenEnter", "\x1bO\r", kMore, {KeyCode::kAltLetter, 'O'}, 2},
        DecodeCase{"LoneEscWaitsForMore", "\x1b", kMore, kNeedMore, 0},
        DecodeCase{"LoneEscAfterTimeout", "\x1b", kTimedOut, {KeyCode::kEscape}, 1},
        DecodeCase{"EscThenEsc", "\x1b\x1b", kMore, {KeyCode::kEscape}, 1},
        DecodeCase{"EscBracketWaitsForMore", "\x1b[", kMore, kNeedMore, 0},
        DecodeCase{"PartialCsiWaitsForMore", "\x1b[1;", kMore, kNeedMore, 0},
        DecodeCase{"PartialCsiAfterTimeout", "\x1b[1;", kTimedOut, {KeyCode::kOther}, 4},
        DecodeCase{"BrokenCsiLeavesTheRest", "\x1b[\r", kMore, {KeyCode::kOther}, 2},
        DecodeCase{"AltEnterIsOther", "\x1b\r", kMore, {KeyCode::kOther}, 2},
        DecodeCase{"LetterLower", "o", kMore, {KeyCode::kLetter, 'o'}, 1},
        DecodeCase{"LetterUpper", "O", kMore, {KeyCode::kLetter, 'O'}, 1},
        DecodeCase{"CtrlC", "\x03", kMore, {KeyCode::kInterrupt}, 1},
        DecodeCase{"Digit", "5", kMore, {KeyCode::kOther}, 1},
        DecodeCase{"Backspace", "\x7f", kMore, {KeyCode::kOther}, 1},
        DecodeCase{"HighByte", "\xc3", kMore, {KeyCode::kOther}, 1},
        DecodeCase{"OnlyTheFirstKey", "ab", kMore, {KeyCode::kLetter, 'a'}, 1},
        DecodeCase{"Nothing", "", kMore, kNeedMore, 0}),
    [](const testing::TestParamInfo<DecodeCase>& case_info) { return case_info.param.name; });

// Bytes arriving in chunks; an empty chunk is a wait that times out.
class ScriptedBytes : public KeyBytes {
 public:
  explicit ScriptedBytes(std::vector<std::string> chunks) : chunks_(chunks.begin(), chunks.end()) {}
  int Read(std::string* bytes, int timeout_ms) override {
    // Recorded before the check for the end, so the waits that find the input ended are listed
    // too.
    timeouts_.push_back(timeout_ms);
    // Keeps returning -1 once the chunks are used up: a reader still holding an ESC meets the end
    // twice, first to deliver the Esc and then to report the end.
    if (chunks_.empty()) return -1;
    std::string chunk = chunks_.front();
    chunks_.pop_front();
    bytes->append(chunk);
    return static_cast<int>(chunk.size());
  }
  std::vector<int> timeouts_;

 private:
  std::deque<std::string> chunks_;
};

// Ends because the script is finite and the reader reports the end once it has no bytes left. That
// last key is returned too, so every expected list closes with kEndOfInput.
std::vector<Key> ReadAll(ScriptedBytes& bytes) {
  KeyReader reader(bytes);
  std::vector<Key> keys;
  while (true) {
    Key key = reader.Read();
    keys.push_back(key);
    if (key.code == KeyCode::kEndOfInput) return keys;
  }
}

TEST(KeyReaderTest, EscFollowedByNothingInTimeIsEsc) {
  // The first read brings the ESC, the second nothing, so the held byte is decoded again as final
  // and gives Esc. The x then comes from a new wait without limit.
  ScriptedBytes bytes({"\x1b", "", "x"});
  EXPECT_EQ(
      ReadAll(bytes),
      (std::vector<Key>{{KeyCode::kEscape}, {KeyCode::kLetter, 'x'}, {KeyCode::kEndOfInput}}));
  // It waits for the first byte, then only briefly for the rest.
  EXPECT_EQ(bytes.timeouts_[0], -1);
  EXPECT_EQ(bytes.timeouts_[1], kEscapeTimeoutMs);
}

TEST(KeyReaderTest, SequenceSplitAcrossReadsIsOneKey) {
  // The first two chunks are only prefixes and make the reader ask again. The third completes ESC
  // [ Z, which uses 3 bytes; ESC h stays pending and is decoded without another read.
  ScriptedBytes bytes({"\x1b", "[", "Z\x1bh"});
  EXPECT_EQ(
      ReadAll(bytes),
      (std::vector<Key>{{KeyCode::kShiftTab}, {KeyCode::kAltLetter, 'h'}, {KeyCode::kEndOfInput}}));
}

TEST(KeyReaderTest, InputEndingAfterAnEscStillDeliversIt) {
  // After Enter the ESC is still pending when the source reports its end. The reader gives up only
  // with nothing pending, so it delivers Esc first and the end on the next call.
  ScriptedBytes bytes({"\r\x1b"});
  EXPECT_EQ(ReadAll(bytes),
            (std::vector<Key>{{KeyCode::kEnter}, {KeyCode::kEscape}, {KeyCode::kEndOfInput}}));
}

}  // namespace
}  // namespace vorn
