/*
 * Breaks a report into window lines in a single pass: line ends close the line being built, blanks
 * are skipped, and each word joins that line or starts the next.
 */
#include "ui/report_lines.h"

namespace vorn {
namespace {

bool IsSeparator(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

}  // namespace

std::vector<std::string> SplitReportLines(std::string_view report) {
  std::vector<std::string> lines;
  std::string line;
  auto end_line = [&] {
    if (!line.empty()) lines.push_back(std::move(line));
    line.clear();
  };

  size_t i = 0;
  while (i < report.size()) {
    char c = report[i];
    if (c == '\r' || c == '\n') {
      end_line();
      ++i;
      continue;
    }
    if (IsSeparator(c)) {
      ++i;
      continue;
    }
    size_t start = i;
    while (i < report.size() && !IsSeparator(report[i])) ++i;
    std::string_view word = report.substr(start, i - start);

    // With >=, joined words fill at most 44 characters; only a word alone, or a piece of one,
    // reaches 45.
    if (!line.empty() && line.size() + 1 + word.size() >= kReportLineWidth) end_line();
    if (!line.empty()) {
      line.push_back(' ');
      line.append(word);
      continue;
    }
    // The line is empty here, so the pieces keep their order.
    while (word.size() > kReportLineWidth) {
      lines.emplace_back(word.substr(0, kReportLineWidth));
      word.remove_prefix(kReportLineWidth);
    }
    line.assign(word);
  }
  end_line();
  return lines;
}

}  // namespace vorn
