#pragma once

// Lines of the report (--report) as the tests expect them, built from the
// report's own list of columns: a test names the fields it means, and the
// columns' order and number come from ReportColumns. One test keeps a
// directory's line byte for byte.

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <string_view>

#include "control/report/report_file.h"

namespace vorn {

// A directory's line from its fields by column name ("directory",
// "outcome"); a column not named holds "-", the report's word for none.
inline std::string ReportRow(const std::map<std::string_view, std::string>& fields) {
  std::string row;
  size_t named = 0;
  for (std::string_view column : ReportColumns()) {
    if (column != ReportColumns().front()) row.push_back('\t');
    auto found = fields.find(column);
    row.append(found == fields.end() ? "-" : found->second);
    if (found != fields.end()) ++named;
  }
  EXPECT_EQ(named, fields.size()) << "a field names no column of the report";
  return row;
}

// Where the column of that name stands in a directory's line, from 0.
inline size_t ReportColumn(std::string_view name) {
  for (size_t i = 0; i < ReportColumns().size(); ++i) {
    if (ReportColumns()[i] == name) return i;
  }
  ADD_FAILURE() << "no column " << name;
  return ReportColumns().size();
}

// The "#columns" line.
inline std::string ReportColumnsLine() {
  std::string line = "#columns";
  for (std::string_view column : ReportColumns()) line.append("\t").append(column);
  return line;
}

}  // namespace vorn
