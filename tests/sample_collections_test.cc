// Runs on two real collections, laid out from their manifests: checks what
// must hold for any input rather than bytes someone wrote down.

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "cd_and_bbs.h"
#include "datafiles/file_area_record.h"
#include "doubles/list_entries.h"
#include "process_support.h"

namespace vorn::testing {
namespace {

std::string Upper(std::string text) {
  for (char& c : text) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return text;
}

bool IsShortName(const std::string& name) {
  size_t dot = name.find('.');
  std::string base = name.substr(0, dot);
  std::string ext = dot == std::string::npos ? "" : name.substr(dot + 1);
  auto valid = [](const std::string& part, size_t most) {
    if (part.empty() || part.size() > most) return false;
    for (unsigned char c : part) {
      bool ok = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                c >= 0x80 ||
                std::string("!#$%&'()-@^_`{}~").find(static_cast<char>(c)) != std::string::npos;
      if (!ok) return false;
    }
    return true;
  };
  return valid(base, 8) && (dot == std::string::npos || valid(ext, 3));
}

std::vector<std::string> Lines(const std::string& text, const std::string& end) {
  std::vector<std::string> lines;
  for (size_t at = 0; at < text.size();) {
    size_t stop = text.find(end, at);
    if (stop == std::string::npos) stop = text.size();
    lines.push_back(text.substr(at, stop - at));
    at = stop + end.size();
  }
  return lines;
}

// Lays the collection out under cd/TOP: every manifest file as a sparse file,
// the real FILES.BBS at the top. Returns the manifest: path -> size.
std::map<std::string, uint64_t> LayOut(const TempTree& tree, const std::string& sample,
                                       const std::string& top) {
  std::string dir = std::string(VORN_SOURCE_DIR) + "/tests/data/" + sample;
  std::ifstream manifest(dir + "/manifest.tsv");
  std::map<std::string, uint64_t> files;
  std::string line;
  while (std::getline(manifest, line)) {
    size_t tab = line.find('\t');
    if (tab == std::string::npos) continue;
    std::string path = line.substr(tab + 1);
    uint64_t size = std::stoull(line.substr(0, tab));
    files[path] = size;
    if (path == "FILES.BBS") continue;
    tree.MakeFile("cd/" + top + "/" + path, size, 1996, 6, 15);
  }
  tree.WriteFile("cd/" + top + "/FILES.BBS", ReadHostFile(dir + "/FILES.BBS"));
  return files;
}

using SampleCollectionsTest = CdAndBbsTest;

// Every written line: at most 80 characters, no trailing blank, CR LF.
void ExpectWellFormed(const std::string& list) {
  ASSERT_TRUE(list.empty() || list.substr(list.size() - 2) == "\r\n");
  for (const std::string& line : Lines(list, "\r\n")) {
    EXPECT_LE(line.size(), 80u) << line;
    EXPECT_TRUE(line.empty() || line.back() != ' ') << line;
    EXPECT_EQ(line.find('\r'), std::string::npos) << line;
  }
}

TEST_F(SampleCollectionsTest, UtilitiesCollectionInOneDirectory) {
  std::map<std::string, uint64_t> files = LayOut(tree_, "bfds", "BFDS");
  ProcessResult result = RunVorn({"/A10", "/G2", "/PD:", "/NC:\\CDLIST\\B"}, options_);
  ASSERT_EQ(result.status, 0) << result.err;
  EXPECT_EQ(tree_.ReadFile("bbs/FILECFG.PRO").size(), kFileAreaRecordSize);
  std::string list = tree_.ReadFile("bbs/CDLIST/B0.BBS");
  ExpectWellFormed(list);

  // Each entry line of the CD's list whose file is there gives one first line,
  // with the file's own size; its 33-column continuation lines follow.
  std::map<std::string, uint64_t> by_dos_name;
  for (const auto& [path, size] : files) by_dos_name[Upper(path)] = size;
  size_t expected_entries = 0;
  for (const std::string& line : Lines(tree_.ReadFile("cd/BFDS/FILES.BBS"), "\r\n")) {
    if (line.empty() || line[0] == ' ' || line.size() < 14) continue;
    std::string field = line.substr(0, 12);
    std::string name = Upper(field.substr(0, field.find(' ')));
    if (by_dos_name.count(name) && line.find_first_not_of(' ', 13) != std::string::npos) {
      ++expected_entries;
    }
  }
  size_t entries = 0;
  for (const std::string& line : Lines(list, "\r\n")) {
    if (line.substr(0, 2) == " +") continue;
    ++entries;
    std::string name = line.substr(0, line.find(' '));
    ASSERT_TRUE(by_dos_name.count(name)) << line;
    uint64_t size = by_dos_name[name];
    const std::string start = EntryStart(name, size == 0 ? "" : std::to_string(size), "06/15/96");
    EXPECT_EQ(line.substr(0, kDescriptionAt), start) << line;
  }
  EXPECT_GT(entries, 800u);
  EXPECT_EQ(entries, expected_entries);
  EXPECT_NE(list.find("\r\n +2all v1.00\r\n"), std::string::npos);
}

// Read by its own columns, each entry's date, time and size are no part of
// its description: the text below the line is.
TEST_F(SampleCollectionsTest, UtilitiesCollectionReadByItsColumns) {
  LayOut(tree_, "bfds", "BFDS");
  ProcessResult result =
      RunVorn({"--columns=auto", "/A10", "/G2", "/PD:", "/NC:\\CDLIST\\B"}, options_);
  ASSERT_EQ(result.status, 0) << result.err;
  std::string list = tree_.ReadFile("bbs/CDLIST/B0.BBS");
  ExpectWellFormed(list);
  size_t entries = 0;
  for (const std::string& line : Lines(list, "\r\n")) {
    if (line.substr(0, 2) == " +") continue;
    ++entries;
    EXPECT_EQ(line.find("Bytes"), std::string::npos) << line;
  }
  EXPECT_GT(entries, 800u);
  EXPECT_EQ(list.substr(0, 48), "2ALL.ZIP        11258 06/15/96 [00] 2all v1.00\r\n");
}

TEST_F(SampleCollectionsTest, DocumentationCdWithLongAndNonAsciiNames) {
  std::map<std::string, uint64_t> files = LayOut(tree_, "superhacker", "SH");
  ProcessResult result = RunVorn({"/A10", "/G2", "/PD:", "/NC:\\CDLIST\\S"}, options_);
  ASSERT_EQ(result.status, 0) << result.err;

  // Every directory whose path is all 8.3 names is collected, and only those.
  std::set<std::string> expected = {"D:\\SH\\"};
  for (const auto& [path, size] : files) {
    std::string dos = "D:\\SH\\";
    std::vector<std::string> parts = Lines(path, "/");
    for (size_t i = 0; i + 1 < parts.size(); ++i) {
      if (!IsShortName(parts[i])) break;
      dos += Upper(parts[i]) + "\\";
      expected.insert(dos);
    }
  }
  std::set<std::string> processed;
  for (const std::string& piece : Lines(result.out, "\r")) {
    size_t at = piece.find("Processing Directory: ");
    if (at == std::string::npos) continue;
    std::string path = piece.substr(at + 22);
    processed.insert(path.substr(0, path.find_last_not_of(' ') + 1));
  }
  EXPECT_EQ(processed, expected);
  // Only SH has a list, and its lines end in LF alone, each a line of its
  // own. All but the last name subdirectories, which are not files; the last
  // names the list itself.
  EXPECT_EQ(tree_.ReadFile("bbs/FILECFG.PRO").size(), kFileAreaRecordSize);
  std::string list = tree_.ReadFile("bbs/CDLIST/S0.BBS");
  ExpectWellFormed(list);
  EXPECT_EQ(Lines(list, "\r\n").size(), 1u) << list;
  EXPECT_EQ(list.substr(0, kDateAt), EntryStart("FILES.BBS", "5927", "").substr(0, kDateAt))
      << list;
  EXPECT_EQ(list.substr(kCounterAt),
            std::string(ListLineColumns::kCounter) + "Description File\r\n")
      << list;
}

}  // namespace
}  // namespace vorn::testing
