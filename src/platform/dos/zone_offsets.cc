#include "platform/dos/zone_offsets.h"

#include <algorithm>
#include <cctype>

#include "platform/dos/dos_name.h"

namespace vorn {
namespace {

constexpr size_t kHeader = 44;
constexpr int64_t kSecondsPerDay = 86400;
constexpr int64_t kFirstDosSecond = 315532800;      // 1 Jan 1980
constexpr int64_t kPastLastDosSecond = 4354819200;  // 1 Jan 2108

uint32_t Be32(const unsigned char* p) {
  return uint32_t{p[0]} << 24 | uint32_t{p[1]} << 16 | uint32_t{p[2]} << 8 | p[3];
}
int64_t Be64(const unsigned char* p) {
  return static_cast<int64_t>(uint64_t{Be32(p)} << 32 | Be32(p + 4));
}

struct Counts {
  uint32_t ut_flags, std_flags, leaps, changes, types, chars;
};

bool ReadHeader(std::string_view bytes, size_t at, Counts* counts) {
  if (bytes.size() < at + kHeader || bytes.substr(at, 4) != "TZif") return false;
  const auto* p = reinterpret_cast<const unsigned char*>(bytes.data()) + at + 20;
  *counts = {Be32(p), Be32(p + 4), Be32(p + 8), Be32(p + 12), Be32(p + 16), Be32(p + 20)};
  return counts->types > 0 && counts->types <= 256 && counts->changes <= 100000 &&
         counts->leaps <= 100000 && counts->chars <= 100000 && counts->ut_flags <= 256 &&
         counts->std_flags <= 256;
}

// The bytes of one data block whose times take `time_size` bytes.
size_t DataSize(const Counts& c, size_t time_size) {
  return c.changes * (time_size + 1) + c.types * 6 + c.chars + c.leaps * (time_size + 4) +
         c.std_flags + c.ut_flags;
}

// An offset as a rule writes it, "[+-]hh[:mm[:ss]]" (west of UTC positive);
// nothing when it is not one.
std::optional<int32_t> RuleOffset(std::string_view* text) {
  int sign = 1;
  if (!text->empty() && (text->front() == '+' || text->front() == '-')) {
    if (text->front() == '-') sign = -1;
    text->remove_prefix(1);
  }
  int32_t total = 0;
  for (int part = 0; part < 3; ++part) {
    if (part > 0) {
      if (text->empty() || text->front() != ':') break;
      text->remove_prefix(1);
    }
    int value = 0, digits = 0;
    while (!text->empty() && std::isdigit(static_cast<unsigned char>(text->front())) &&
           digits < 3) {
      value = value * 10 + (text->front() - '0');
      text->remove_prefix(1);
      ++digits;
    }
    if (digits == 0) return std::nullopt;
    total += value * (part == 0 ? 3600 : part == 1 ? 60 : 1);
  }
  return sign * total;
}

// The offset east of UTC a closing rule without summer time keeps, as
// "CET-1" or "<+0530>-5:30"; nothing for one with summer time or one not
// read here.
std::optional<int32_t> FixedRuleOffset(std::string_view rule) {
  if (!rule.empty() && rule.front() == '<') {
    size_t close = rule.find('>');
    if (close == std::string_view::npos) return std::nullopt;
    rule.remove_prefix(close + 1);
  } else {
    size_t letters = 0;
    while (letters < rule.size() && std::isalpha(static_cast<unsigned char>(rule[letters]))) {
      ++letters;
    }
    if (letters < 3) return std::nullopt;
    rule.remove_prefix(letters);
  }
  std::optional<int32_t> west = RuleOffset(&rule);
  if (!west || !rule.empty()) return std::nullopt;
  return -*west;
}

}  // namespace

std::optional<ZoneOffsets> ZoneOffsets::FromTzif(std::string_view bytes) {
  Counts first;
  if (!ReadHeader(bytes, 0, &first) || bytes[4] < '2') return std::nullopt;
  const size_t second_at = kHeader + DataSize(first, 4);
  Counts c;
  if (!ReadHeader(bytes, second_at, &c) || c.leaps != 0) return std::nullopt;
  const size_t data_at = second_at + kHeader;
  if (bytes.size() < data_at + DataSize(c, 8)) return std::nullopt;
  const auto* data = reinterpret_cast<const unsigned char*>(bytes.data()) + data_at;
  const unsigned char* indices = data + size_t{c.changes} * 8;
  const unsigned char* types = indices + c.changes;

  ZoneOffsets zone;
  auto type_offset = [&](size_t type) { return static_cast<int32_t>(Be32(types + type * 6)); };
  for (uint32_t i = 0; i < c.changes; ++i) {
    if (indices[i] >= c.types) return std::nullopt;
    int64_t at = Be64(data + size_t{i} * 8);
    if (!zone.changes_.empty() && at <= zone.changes_.back()) return std::nullopt;
    zone.changes_.push_back(at);
    zone.offsets_.push_back(type_offset(indices[i]));
  }
  // Before the first change: the first type that is not summer time, as
  // the C library takes it.
  size_t plain = 0;
  while (plain < c.types && types[plain * 6 + 4] != 0) ++plain;
  zone.before_first_ = type_offset(plain < c.types ? plain : 0);

  const size_t rule_at = data_at + DataSize(c, 8);
  std::string_view rest = bytes.substr(std::min(rule_at, bytes.size()));
  std::string_view rule;
  if (rest.size() >= 2 && rest.front() == '\n') {
    size_t end = rest.find('\n', 1);
    if (end != std::string_view::npos) rule = rest.substr(1, end - 1);
  }
  if (rule.empty()) {
    zone.after_last_ = zone.offsets_.empty() ? zone.before_first_ : zone.offsets_.back();
  } else {
    zone.after_last_ = FixedRuleOffset(rule);
  }
  return zone;
}

ZoneOffsets ZoneOffsets::Utc() {
  ZoneOffsets zone;
  zone.after_last_ = 0;
  return zone;
}

std::optional<int32_t> ZoneOffsets::OffsetAt(int64_t unix_seconds) const {
  if (changes_.empty()) return after_last_;
  if (unix_seconds < changes_.front()) return before_first_;
  if (unix_seconds >= changes_.back()) {
    // The last change listed may be only where the table was cut, with
    // the rule holding on from there.
    if (after_last_) return after_last_;
    return std::nullopt;
  }
  auto next = std::upper_bound(changes_.begin(), changes_.end(), unix_seconds);
  return offsets_[static_cast<size_t>(next - changes_.begin()) - 1];
}

uint16_t DosDateOfLocalSeconds(int64_t local_seconds) {
  // Before 1980 and from 2108 on the date is clamped; that also keeps the
  // sums below in range.
  if (local_seconds < kFirstDosSecond) return DosDate(1980, 1, 1);
  if (local_seconds >= kPastLastDosSecond) return DosDate(2107, 12, 31);
  const CivilDate date = CivilDateOfDays(local_seconds / kSecondsPerDay);
  return DosDate(static_cast<int>(date.year), date.month, date.day);
}

CivilDate CivilDateOfDays(int64_t days) {
  // By eras of 400 years, counted from 1 Mar of year 0.
  const int64_t from_era_start = days + 719468;
  const int64_t era = from_era_start / 146097;
  const int64_t day_of_era = from_era_start - era * 146097;
  const int64_t year_of_era =
      (day_of_era - day_of_era / 1460 + day_of_era / 36524 - day_of_era / 146096) / 365;
  const int64_t day_of_year =
      day_of_era - (365 * year_of_era + year_of_era / 4 - year_of_era / 100);
  const int64_t month_index = (5 * day_of_year + 2) / 153;
  CivilDate date;
  date.day = static_cast<int>(day_of_year - (153 * month_index + 2) / 5 + 1);
  date.month = static_cast<int>(month_index < 10 ? month_index + 3 : month_index - 9);
  date.year = year_of_era + era * 400 + (date.month <= 2 ? 1 : 0);
  return date;
}

}  // namespace vorn
