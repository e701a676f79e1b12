// --help, the manual page and the README have an entry for every switch and
// option the program reads, and none for one it does not; the entries say
// which switches are required and what an absent one stands for.

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "control/area_listing.h"
#include "control/long_options.h"
#include "control/switches.h"
#include "process_support.h"
#include "source_text.h"

namespace vorn::testing {
namespace {

std::vector<std::string> LinesOf(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// Runs of blanks made one blank, none at either end.
std::string Squeeze(std::string_view text) {
  std::string out;
  for (char c : text) {
    if (c == ' ' || c == '\t') {
      if (!out.empty() && out.back() != ' ') out.push_back(' ');
    } else {
      out.push_back(c);
    }
  }
  if (!out.empty() && out.back() == ' ') out.pop_back();
  return out;
}

std::string Lower(std::string text) {
  for (char& c : text) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return text;
}

bool Has(std::string_view text, std::string_view part) {
  return text.find(part) != std::string_view::npos;
}

std::string SwitchHeading(const SwitchDefinition& entry) {
  return std::string(entry.code) + "<" + std::string(entry.placeholder) + ">";
}

std::string OptionHeading(const OptionDefinition& option) {
  std::string heading;
  if (!option.short_name.empty()) heading = std::string(option.short_name) + ", ";
  heading += option.name;
  if (!option.value_name.empty()) heading += " " + std::string(option.value_name);
  return heading;
}

// What a document says of one switch: "(required)" for a required one, and
// the value an absent one stands for.
void ExpectSwitchSaid(const std::string& where, const SwitchDefinition& entry,
                      const std::string& text) {
  EXPECT_EQ(Has(text, "(required)"), entry.required) << where << " " << entry.code << ": " << text;
  if (!entry.absent_value.empty()) {
    EXPECT_TRUE(Has(text, "(default " + std::string(entry.absent_value)))
        << where << " " << entry.code << ": " << text;
  }
}

std::vector<std::string> Keys(const std::map<std::string, std::string>& entries) {
  std::vector<std::string> keys;
  for (const auto& [key, text] : entries) keys.push_back(key);
  return keys;
}

std::vector<std::string> Sorted(std::vector<std::string> items) {
  std::sort(items.begin(), items.end());
  return items;
}

// --- --help --------------------------------------------------------------

// The entries of the help: a line that starts with two blanks and a slash or
// a dash (six blanks before a long option without a short one), its heading
// up to two blanks, and its text with the more deeply indented lines after it.
std::map<std::string, std::string> HelpEntries(const std::string& help) {
  std::map<std::string, std::string> entries;
  std::string* text = nullptr;
  for (const std::string& line : LinesOf(help)) {
    bool entry =
        line.rfind("  /", 0) == 0 || line.rfind("  -", 0) == 0 || line.rfind("      --", 0) == 0;
    if (entry) {
      std::string rest = line.substr(line.find_first_not_of(' '));
      size_t gap = rest.find("  ");
      std::string heading = rest.substr(0, gap);
      text = &entries[heading];
      if (gap != std::string::npos) *text = Squeeze(rest.substr(gap));
    } else if (text != nullptr && line.rfind("        ", 0) == 0) {
      *text = Squeeze(*text + " " + line);
    } else {
      text = nullptr;
    }
  }
  return entries;
}

TEST(CommandLineDocsTest, HelpHasALineForEverySwitchAndOption) {
  ProcessResult help = RunVorn({"--help"}, RunOptions());
  ASSERT_EQ(help.status, 0) << help.err;
  std::map<std::string, std::string> entries = HelpEntries(help.out);
  const std::vector<std::string> headings = Sorted(Keys(entries));

  std::vector<std::string> expected;
  for (const SwitchDefinition& entry : SwitchTable()) {
    std::string heading = SwitchHeading(entry);
    expected.push_back(heading);
    const std::string& text = entries[heading];
    EXPECT_EQ(text.rfind(entry.help, 0), 0u) << heading << ": " << text;
    ExpectSwitchSaid("--help", entry, text);
  }
  for (const OptionDefinition& option : OptionTable()) {
    std::string heading = OptionHeading(option);
    expected.push_back(heading);
    const std::string& text = entries[heading];
    EXPECT_EQ(text.rfind(option.help, 0), 0u) << heading << ": " << text;
  }
  EXPECT_EQ(headings, Sorted(expected)) << help.out;

  // The synopsis, its lines up to the first empty one, shows the optional
  // switches in brackets.
  std::string usage;
  for (const std::string& line : LinesOf(help.out)) {
    if (line.empty()) break;
    usage += line;
  }
  std::vector<std::string> codes_shown;
  for (size_t at = usage.find('/'); at != std::string::npos; at = usage.find('/', at + 1)) {
    codes_shown.push_back(usage.substr(at, 2));
  }
  std::vector<std::string> codes;
  for (const SwitchDefinition& entry : SwitchTable()) {
    codes.emplace_back(entry.code);
    EXPECT_EQ(Has(usage, "[" + std::string(entry.code) + "<"), !entry.required)
        << entry.code << ": " << usage;
  }
  EXPECT_EQ(Sorted(codes_shown), Sorted(codes)) << usage;
}

// --- the manual page -----------------------------------------------------

std::string Unescape(std::string_view text) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '\\' || i + 1 == text.size()) {
      out.push_back(text[i]);
      continue;
    }
    char next = text[++i];
    if (next == 'f') {
      ++i;  // a font change: \fB, \fI, \fR
    } else if (next == '(') {
      std::string_view name = text.substr(i + 1, 2);
      out += name == "aq" ? "'" : "";
      i += 2;
    } else if (next == 'e') {
      out.push_back('\\');
    } else if (next != '&') {
      out.push_back(next);  // \- and the like
    }
  }
  return out;
}

// The words of a font request: blank-separated, or in double quotes.
std::vector<std::string> RequestArguments(std::string_view rest) {
  std::vector<std::string> words;
  size_t i = 0;
  while (i < rest.size()) {
    if (rest[i] == ' ') {
      ++i;
    } else if (rest[i] == '"') {
      size_t end = rest.find('"', i + 1);
      words.emplace_back(rest.substr(i + 1, end - i - 1));
      i = end == std::string_view::npos ? rest.size() : end + 1;
    } else {
      size_t end = std::min(rest.find(' ', i), rest.size());
      words.emplace_back(rest.substr(i, end - i));
      i = end;
    }
  }
  return words;
}

// A line of the page as it reads: .B and .I set their words apart, .BI, .BR
// and the like run them together, and other requests say nothing.
std::string ManText(const std::string& line) {
  if (line.empty() || line[0] != '.') return Unescape(line);
  size_t space = std::min(line.find(' '), line.size());
  std::string request = line.substr(1, space - 1);
  std::vector<std::string> words = RequestArguments(std::string_view(line).substr(space));
  std::string joint;
  if (request == "B" || request == "I") {
    joint = " ";
  } else if (request.size() != 2 || request.find_first_not_of("BIR") != std::string::npos) {
    return "";
  }
  std::string out;
  for (const std::string& word : words) {
    if (!out.empty()) out += joint;
    out += word;
  }
  return Unescape(out);
}

// The lines of the page's section, from its .SH line to the next.
std::vector<std::string> ManSection(const std::vector<std::string>& page, const std::string& name) {
  std::vector<std::string> lines;
  bool inside = false;
  for (const std::string& line : page) {
    if (line.rfind(".SH ", 0) == 0) {
      inside = line == ".SH " + name;
    } else if (inside) {
      lines.push_back(line);
    }
  }
  return lines;
}

// The .TP entries of a section: heading -> text.
std::map<std::string, std::string> ManEntries(const std::vector<std::string>& section) {
  std::map<std::string, std::string> entries;
  std::string* text = nullptr;
  for (size_t i = 0; i < section.size(); ++i) {
    if (section[i] == ".TP" && i + 1 < section.size()) {
      text = &entries[Squeeze(ManText(section[++i]))];
    } else if (section[i] == ".PP") {
      text = nullptr;
    } else if (text != nullptr) {
      *text = Squeeze(*text + " " + ManText(section[i]));
    }
  }
  return entries;
}

TEST(CommandLineDocsTest, ManualPageHasAnEntryForEverySwitchAndOption) {
  std::vector<std::string> page = LinesOf(ReadSource("docs/vorn.1"));
  ASSERT_FALSE(page.empty());

  std::map<std::string, std::string> switches = ManEntries(ManSection(page, "SWITCHES"));
  const std::vector<std::string> switch_headings = Sorted(Keys(switches));
  std::vector<std::string> expected;
  std::set<std::string> synopsis;
  for (const std::string& line : ManSection(page, "SYNOPSIS")) synopsis.insert(ManText(line));
  for (const SwitchDefinition& entry : SwitchTable()) {
    // .BI /A level reads /Alevel, with the value's name in italics.
    std::string heading = std::string(entry.code) + std::string(entry.placeholder);
    expected.push_back(heading);
    ExpectSwitchSaid("vorn.1", entry, switches[heading]);
    EXPECT_TRUE(synopsis.count(entry.required ? heading : "[" + heading + "]")) << heading;
  }
  EXPECT_EQ(switch_headings, Sorted(expected));

  std::map<std::string, std::string> options = ManEntries(ManSection(page, "OPTIONS"));
  std::vector<std::string> headings;
  for (const std::string& heading : Keys(options)) headings.push_back(Lower(heading));
  expected.clear();
  for (const OptionDefinition& option : OptionTable()) {
    expected.push_back(Lower(OptionHeading(option)));
  }
  EXPECT_EQ(Sorted(headings), Sorted(expected));
}

// --- the README ----------------------------------------------------------

// The rows of the table under a README heading: first cell -> the rest,
// without the code marks.
std::map<std::string, std::string> ReadmeRows(const std::string& readme,
                                              const std::string& heading) {
  std::map<std::string, std::string> rows;
  bool inside = false;
  for (const std::string& line : LinesOf(readme)) {
    if (line.rfind("## ", 0) == 0) {
      inside = line == "## " + heading;
    } else if (inside && line.rfind("| `", 0) == 0) {
      size_t end = line.find(" | ", 2);
      std::string rest = line.substr(end + 3);
      rest.erase(std::remove(rest.begin(), rest.end(), '`'), rest.end());
      rows[line.substr(2, end - 2)] = rest;
    }
  }
  return rows;
}

TEST(CommandLineDocsTest, ReadmeHasARowForEverySwitchAndOption) {
  std::string readme = ReadSource("README.md");
  std::map<std::string, std::string> switches = ReadmeRows(readme, "Switches");
  const std::vector<std::string> switch_cells = Sorted(Keys(switches));
  std::vector<std::string> expected;
  for (const SwitchDefinition& entry : SwitchTable()) {
    std::string cell = "`" + std::string(entry.code) + "`";
    expected.push_back(cell);
    ExpectSwitchSaid("README", entry, switches[cell]);
  }
  EXPECT_EQ(switch_cells, Sorted(expected));

  expected.clear();
  for (const OptionDefinition& option : OptionTable()) {
    std::string cell = "`" + std::string(option.name);
    if (!option.value_name.empty()) cell += " " + std::string(option.value_name);
    cell += "`";
    if (!option.short_name.empty()) cell = "`" + std::string(option.short_name) + "`, " + cell;
    expected.push_back(cell);
  }
  EXPECT_EQ(Sorted(Keys(ReadmeRows(readme, "Options"))), Sorted(expected));
}

// --- an option's value ----------------------------------------------------

// Each document gives the forms of the command line alike: a value after
// its option in both forms, as --report FILE or --report=FILE (the program
// takes both for every option with a value, and refuses a flag given one),
// /? alone, switches joined as DOS read them, and the one-dash spelling
// that is refused.
TEST(CommandLineDocsTest, EveryDocumentGivesTheFormsOfTheCommandLine) {
  std::string help_text = RunVorn({"--help"}, RunOptions()).out;
  std::string page;
  for (const std::string& line : LinesOf(ReadSource("docs/vorn.1"))) page += ManText(line) + " ";
  std::string readme = ReadSource("README.md");
  readme.erase(std::remove(readme.begin(), readme.end(), '`'), readme.end());
  // Across the lines.
  std::replace(help_text.begin(), help_text.end(), '\n', ' ');
  std::replace(readme.begin(), readme.end(), '\n', ' ');
  const std::map<std::string, std::string> documents = {
      {"--help", Squeeze(help_text)}, {"vorn.1", Squeeze(page)}, {"README", Squeeze(readme)}};
  for (const auto& [where, text] : documents) {
    bool said = false;
    for (const OptionDefinition& option : OptionTable()) {
      if (option.value_name.empty()) continue;
      const std::string name(option.name);
      const std::string value(option.value_name);
      said = said || Has(text, name + " " + value + " or " + name + "=" + value);
    }
    EXPECT_TRUE(said) << where;
    for (const std::string form : {"/?", "/A35/G1", "-dry-run for --dry-run", "/A 35"}) {
      EXPECT_TRUE(Has(text, form)) << where << ": " << form;
    }
  }

  for (const OptionDefinition& option : OptionTable()) {
    const std::string name(option.name);
    if (option.value_name.empty()) {
      ProcessResult flag = RunVorn({name + "=1"}, RunOptions());
      EXPECT_EQ(flag.status, 1) << name;
      EXPECT_TRUE(Has(flag.err, "unknown option " + name + "=1")) << flag.err;
      continue;
    }
    // Both forms reach the option: a value it cannot use is refused by it,
    // not as an unknown option.
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{name + "=/nonexistent/dir/x"},
          std::vector<std::string>{name, "/nonexistent/dir/x"}}) {
      ProcessResult given = RunVorn(args, RunOptions());
      EXPECT_FALSE(Has(given.err, "unknown option")) << args[0] << ": " << given.err;
      EXPECT_FALSE(Has(given.err, "needs ")) << args[0] << ": " << given.err;
    }
  }
}

// --- the exit statuses ---------------------------------------------------

// The numbers in a heading such as "129, 130, 131, 143".
std::vector<std::string> StatusNumbers(std::string_view heading) {
  std::vector<std::string> numbers;
  std::string number;
  for (char c : std::string(heading) + " ") {
    if (c >= '0' && c <= '9') {
      number.push_back(c);
    } else if (!number.empty()) {
      numbers.push_back(number);
      number.clear();
    }
  }
  return numbers;
}

// The README's table is the one list of statuses: --help and the manual page
// list the same ones.
TEST(CommandLineDocsTest, HelpAndManualPageListTheReadmesExitStatuses) {
  std::vector<std::string> readme;
  bool inside = false;
  for (const std::string& line : LinesOf(ReadSource("README.md"))) {
    if (line.rfind("## ", 0) == 0) {
      inside = line == "## Exit status";
    } else if (inside && line.size() > 2 && line.rfind("| ", 0) == 0 && line[2] >= '0' &&
               line[2] <= '9') {
      for (const std::string& number : StatusNumbers(line.substr(2, line.find(" | ", 2) - 2))) {
        readme.push_back(number);
      }
    }
  }
  ASSERT_FALSE(readme.empty());

  ProcessResult help = RunVorn({"--help"}, RunOptions());
  ASSERT_EQ(help.status, 0) << help.err;
  std::vector<std::string> in_help;
  inside = false;
  for (const std::string& line : LinesOf(help.out)) {
    if (line == "Exit status:") {
      inside = true;
    } else if (inside && line.size() > 2 && line.rfind("  ", 0) == 0 && line[2] >= '0' &&
               line[2] <= '9') {
      std::string rest = line.substr(2);
      for (const std::string& number : StatusNumbers(rest.substr(0, rest.find("  ")))) {
        in_help.push_back(number);
      }
    }
  }

  std::vector<std::string> in_page;
  for (const std::string& heading :
       Keys(ManEntries(ManSection(LinesOf(ReadSource("docs/vorn.1")), "EXIT STATUS")))) {
    for (const std::string& number : StatusNumbers(heading)) in_page.push_back(number);
  }
  EXPECT_EQ(Sorted(in_help), Sorted(readme)) << help.out;
  EXPECT_EQ(Sorted(in_page), Sorted(readme));
}

// --- --areas --------------------------------------------------------------

// The lines of the README's section `heading` (a "## " heading).
std::vector<std::string> ReadmeSection(const std::string& heading) {
  std::vector<std::string> lines;
  bool inside = false;
  for (const std::string& line : LinesOf(ReadSource("README.md"))) {
    if (line.rfind("## ", 0) == 0) {
      inside = line == "## " + heading;
    } else if (inside) {
      lines.push_back(line);
    }
  }
  return lines;
}

// The README's example of --areas is what the program shows for its two
// areas, and the README and the manual page name every column of its report
// lines.
TEST(CommandLineDocsTest, TheAreasTableAndReportColumnsAreAsDocumented) {
  const std::vector<std::string> section = ReadmeSection("The areas a BBS holds");
  auto example = std::find(section.begin(), section.end(), "$ cd /srv/bbs && vorn --areas");
  ASSERT_NE(example, section.end());
  StoredAreas stored;
  for (const std::string name : {"GAMES", "UTILS"}) {
    StoredArea area;
    area.name = name;
    area.file_dir = "D:\\" + name + "\\";
    area.list_file = std::string("C:\\BBS\\CDLIST\\DISC") + (name == "GAMES" ? "0" : "1") + ".BBS";
    area.level = 35;
    area.group = 1;
    stored.areas.push_back(area);
  }
  const std::vector<std::string> table = AreaTableLines(stored, false);
  EXPECT_EQ(std::vector<std::string>(example + 1, example + 1 + table.size()), table);

  std::string readme;
  for (const std::string& line : section) readme += line + " ";
  const std::map<std::string, std::string> options =
      ManEntries(ManSection(LinesOf(ReadSource("docs/vorn.1")), "OPTIONS"));
  ASSERT_EQ(options.count("--areas"), 1u);
  const std::string& page = options.at("--areas");
  const std::string columns = AreaReportLines(stored).at(0);
  ASSERT_EQ(columns.rfind("#columns\t", 0), 0u);
  std::istringstream names(columns.substr(columns.find('\t') + 1));
  for (std::string name; std::getline(names, name, '\t');) {
    EXPECT_TRUE(Has(readme, "`" + name + "`")) << name;
    EXPECT_TRUE(Has(page, name)) << name << ": " << page;
  }
}

}  // namespace
}  // namespace vorn::testing
