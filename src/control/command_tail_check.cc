#include "control/command_tail_check.h"

#include <algorithm>
#include <map>
#include <optional>

#include "control/long_options.h"
#include "control/switch_checks.h"
#include "control/switches.h"
#include "platform/dos/dos_name.h"

namespace vorn {
namespace {

constexpr std::string_view kNothingWritten = "; nothing was written";

// One word of the tail: what a blank ends.
struct Word {
  std::string_view typed;
  std::string upper;
};

// One switch of a word: its code and its value up to the next switch code
// in the same word (or the word's end).
struct Piece {
  const SwitchDefinition* entry;
  std::string value;
  bool joined;  // another switch follows it directly, in the same word
};

std::vector<Word> WordsOf(std::string_view tail) {
  std::vector<Word> words;
  size_t at = 0;
  while ((at = tail.find_first_not_of(' ', at)) != std::string_view::npos) {
    size_t end = std::min(tail.find(' ', at), tail.size());
    words.push_back({tail.substr(at, end - at), DosUpper(tail.substr(at, end - at))});
    at = end;
  }
  return words;
}

// The switch whose code stands at `at` of an upper-cased text, or null.
const SwitchDefinition* SwitchAt(std::string_view upper, size_t at) {
  for (const SwitchDefinition& entry : SwitchTable()) {
    if (upper.substr(at, entry.code.size()) == entry.code) return &entry;
  }
  return nullptr;
}

// A word that begins with a switch code, split at every code in it.
std::vector<Piece> PiecesOf(std::string_view upper) {
  std::vector<Piece> pieces;
  size_t start = 0;
  const SwitchDefinition* entry = SwitchAt(upper, 0);
  for (size_t at = 1; at <= upper.size(); ++at) {
    const SwitchDefinition* next = at < upper.size() ? SwitchAt(upper, at) : nullptr;
    if (next == nullptr && at < upper.size()) continue;
    const size_t value_start = start + entry->code.size();
    pieces.push_back(
        {entry, std::string(upper.substr(value_start, at - value_start)), next != nullptr});
    entry = next;
    start = at;
    if (next != nullptr) ++at;  // past the slash; the letter is not a code's start
  }
  return pieces;
}

std::string SwitchNames() {
  std::string names;
  const auto table = SwitchTable();
  for (size_t i = 0; i < table.size(); ++i) {
    if (i > 0) names += i + 1 == table.size() ? " and " : ", ";
    names += table[i].code;
  }
  return names;
}

std::string EveryWordIsASwitch() {
  return "every word of the command line is one of the switches " + SwitchNames() +
         " with its value (see vorn --help)" + std::string(kNothingWritten);
}

// The long option a word with dashes stands for, as --name or --name=value;
// empty when it names none.
std::string LongOptionMeant(std::string_view word) {
  const size_t dashes = word.find_first_not_of('-');
  if (dashes == std::string_view::npos) return "";
  std::string_view bare = word.substr(dashes);
  std::string_view name = bare.substr(0, bare.find('='));
  for (const OptionDefinition& option : OptionTable()) {
    if (option.name.substr(2) == name) return "--" + std::string(bare);
  }
  return "";
}

std::string DashedWordProblem(std::string_view word) {
  const std::string meant = LongOptionMeant(word);
  if (word.starts_with("--")) {
    return meant.empty()
               ? std::string(word) + " is no switch: " + EveryWordIsASwitch()
               : std::string(word) +
                     " is no switch: it comes after a lone --, which ends the options; put it "
                     "before the --" +
                     std::string(kNothingWritten);
  }
  if (!meant.empty()) {
    return std::string(word) + " is no switch: VORN's own options begin with two dashes, as in " +
           meant + std::string(kNothingWritten);
  }
  return std::string(word) +
         " is no switch: DOS switches begin with a slash (/A35), VORN's own options with two "
         "dashes (--dry-run; see vorn --help)" +
         std::string(kNothingWritten);
}

// The message for a word that begins with no switch code. `before` is the
// last switch of the word before it, or null.
std::string NotASwitchProblem(const Word& word, const Piece* before) {
  const std::string typed(word.typed);
  if (word.upper == "/?") {
    return "/? shows the help only when it is the whole command line; among switches it is "
           "none: " +
           EveryWordIsASwitch();
  }
  if (word.upper[0] == '-') return DashedWordProblem(word.typed);
  if (word.upper[0] == '/') {
    return typed + " is no switch VORN knows: " + EveryWordIsASwitch();
  }
  std::string text = "the word " + typed + " is no switch";
  if (before != nullptr && before->entry->kind == SwitchValueKind::kNumber &&
      before->value.empty() && SwitchNumberLength(word.upper) > 0) {
    const std::string code(before->entry->code);
    return text + ": if it is the " + code + " value, write it right after the letter, as in " +
           code + word.upper + std::string(kNothingWritten);
  }
  if (before != nullptr && before->entry->kind != SwitchValueKind::kNumber) {
    text += ": a value ends at the first blank, so if it is the rest of the " +
            std::string(before->entry->code) + " value " + before->value +
            ", that value cannot hold a blank (DOS names have none); otherwise " +
            EveryWordIsASwitch();
    return text;
  }
  return text + ": " + EveryWordIsASwitch();
}

// A switch code inside a path or a name: DOS would have taken both, the
// value with the code in it, which names no place that was meant.
std::string InsideProblem(const Piece& outer, const Piece& inner) {
  std::string value = outer.value + std::string(inner.entry->code) + inner.value;
  std::string line = "the switch " + std::string(inner.entry->code) + " is read from inside the " +
                     std::string(outer.entry->code) + " value " + value;
  if (outer.entry->kind == SwitchValueKind::kPath) {
    std::replace(value.begin(), value.end(), '/', '\\');
    return line + ": DOS paths take backslashes, as in " + std::string(outer.entry->code) + value +
           " (in a Unix shell, put it in single quotes or double each backslash)" +
           std::string(kNothingWritten);
  }
  return line + ": put a blank between the switches" + std::string(kNothingWritten);
}

// An /A or /G that has no value: "/A 35" stored level 0.
std::string EmptyNumberProblem(const Piece& piece, const Word* next) {
  const std::string code(piece.entry->code);
  const std::string example = code + (piece.entry->field_bits == 8 ? "1" : "35");
  std::string text = "the " + code + " value is empty: write the number right after the letter, " +
                     "as in " + example;
  if (next != nullptr && !next->upper.empty() && SwitchNumberLength(next->upper) > 0) {
    text += " (" + code + " " + std::string(next->typed) + " has a blank between them)";
  }
  return text + std::string(kNothingWritten);
}

// What a value of /N or /P cannot be: empty when it is fine.
std::string PathProblem(const Piece& piece) {
  const std::string& value = piece.value;
  const std::string code(piece.entry->code);
  if (code == "/N" && value.size() >= 2 && value[1] == ':' &&
      (value.size() == 2 || (value[2] != '\\' && value[2] != '/'))) {
    std::string hint = BackslashesRemovedHint(code, value);
    return "the /N value " + value +
           " has a drive and no backslash after it, so the BBS would look for its lists in its "
           "own current directory on " +
           value.substr(0, 2) + ", not where VORN writes them" +
           (hint.empty() ? ": give the path from the root, as in /N" + value.substr(0, 2) + "\\" +
                               value.substr(2)
                         : hint) +
           std::string(kNothingWritten);
  }
  if (code == "/P" && !value.empty() && value.back() == '\\') {
    const std::string bare = value.substr(0, value.find_last_not_of('\\') + 1);
    std::string doubled = value + "\\";
    return "the /P value " + value +
           " ends in a backslash and one is always added, so every area's file directory would "
           "hold a doubled one (" +
           doubled + "GAMES\\): give " +
           (bare.empty() ? std::string("/P with no value for the root of the current drive")
                         : "/P" + bare + (bare.back() == ':' ? ", which is the whole disc" : "")) +
           std::string(kNothingWritten);
  }
  return "";
}

}  // namespace

TailCheck CheckCommandTail(std::string_view tail) {
  TailCheck check;
  const std::vector<Word> words = WordsOf(tail);
  std::map<std::string_view, std::string> seen;  // code -> the word it came in
  std::optional<Piece> before;
  for (size_t w = 0; w < words.size(); ++w) {
    const Word& word = words[w];
    if (SwitchAt(word.upper, 0) == nullptr) {
      check.problem = NotASwitchProblem(word, before ? &*before : nullptr);
      return check;
    }
    const std::vector<Piece> pieces = PiecesOf(word.upper);
    std::string read_as;
    for (size_t p = 0; p < pieces.size(); ++p) {
      const Piece& piece = pieces[p];
      const std::string code(piece.entry->code);
      if (auto earlier = seen.find(piece.entry->code); earlier != seen.end()) {
        check.problem = "the switch " + code + " is given twice (" + earlier->second + " and " +
                        std::string(word.typed) + "): give each switch once" +
                        std::string(kNothingWritten);
        return check;
      }
      seen.emplace(piece.entry->code, std::string(word.typed));
      const bool number = piece.entry->kind == SwitchValueKind::kNumber;
      if (number && piece.value.empty() && piece.entry->required) {
        check.problem = EmptyNumberProblem(piece, w + 1 < words.size() ? &words[w + 1] : nullptr);
        return check;
      }
      if (piece.joined && !number) {
        check.problem = InsideProblem(piece, pieces[p + 1]);
        return check;
      }
      if (std::string problem = PathProblem(piece); !problem.empty()) {
        check.problem = problem;
        return check;
      }
      read_as += (p == 0 ? "" : " ") + code + piece.value;
    }
    if (pieces.size() > 1) {
      check.warnings.push_back(word.upper + " is read as " + read_as +
                               ", as DOS reads it: put a blank between the switches");
    }
    before = pieces.back();
  }
  return check;
}

}  // namespace vorn
