// vorn.exe under wine on the real collections of tests/data, against the
// Linux build: the same FILECFG.PRO, lists, standard output and status on
// a utilities collection in one directory, a documentation CD with long and
// non-ASCII names, and parts of a CP/M CD with lists and DESCRIPT.ION files.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "windows/wine_run.h"

namespace vorn::testing {
namespace {

const std::string kData = std::string(VORN_SOURCE_DIR) + "/tests/data/";

// A collection of a manifest (size TAB path a line) in the CD's directory
// `top`: each file as a sparse file, its real FILES.BBS at the top.
void LayOutManifest(const TempTree& tree, const std::string& sample, const std::string& top) {
  std::ifstream manifest(kData + sample + "/manifest.tsv");
  std::string line;
  while (std::getline(manifest, line)) {
    const size_t tab = line.find('\t');
    if (tab == std::string::npos || line.substr(tab + 1) == "FILES.BBS") continue;
    tree.MakeFile("cd/" + top + "/" + line.substr(tab + 1), std::stoull(line.substr(0, tab)), 1996,
                  6, 15);
  }
  tree.WriteFile("cd/" + top + "/FILES.BBS", ReadHostFile(kData + sample + "/FILES.BBS"));
}

void Bfds(const TempTree& tree) { LayOutManifest(tree, "bfds", "BFDS"); }
void Superhacker(const TempTree& tree) { LayOutManifest(tree, "superhacker", "SH"); }

// A top directory of the CP/M CD: its lists where they are on the disc, and
// every file the disc's index names there ("path: \\DIR" heads a
// directory's block, whose file lines are name, size, mm-dd-yy and the
// description) of its size and date.
std::function<void(const TempTree&)> Wccpm(const std::string& top) {
  return [top](const TempTree& tree) {
    std::filesystem::create_directories(tree.Path("cd/" + top));
    std::filesystem::copy(kData + "wccpm/disc/" + top, tree.Path("cd/" + top),
                          std::filesystem::copy_options::recursive);
    std::istringstream index(ReadHostFile(kData + "wccpm/00-INDEX.TXT"));
    std::string dir;
    std::string line;
    while (std::getline(index, line)) {
      if (!line.empty() && line.back() == '\r') line.pop_back();
      if (line.starts_with("path: \\")) {
        dir = line.substr(7);
        for (char& c : dir) c = c == '\\' ? '/' : static_cast<char>(toupper(c));
        continue;
      }
      std::istringstream words(line);
      std::string name;
      std::string size;
      std::string date;
      if (!(dir == top || dir.starts_with(top + "/")) || line.empty() || line[0] == ' ' ||
          !(words >> name >> size >> date)) {
        continue;
      }
      if (size.find_first_not_of("0123456789") != std::string::npos || date.size() != 8 ||
          date[2] != '-' || date[5] != '-') {
        continue;
      }
      for (char& c : name) c = static_cast<char>(toupper(c));
      const std::string path = "cd/" + dir + "/" + name;
      if (tree.Exists(path)) continue;
      tree.MakeFile(path, std::stoull(size), 1900 + std::stoi(date.substr(6)),
                    std::stoi(date.substr(0, 2)), std::stoi(date.substr(3, 2)));
    }
  };
}

struct Collection {
  const char* name;
  std::function<void(const TempTree&)> lay_out;
  std::vector<std::string> args;
};

void PrintTo(const Collection& c, std::ostream* out) { *out << c.name; }

class ReferenceTreesTest : public ::testing::TestWithParam<Collection> {};

TEST_P(ReferenceTreesTest, AsTheLinuxBuild) {
  REQUIRE_WINDOWS_BUILD();
  const Collection& c = GetParam();
  BothRuns runs;
  LayOutBoth(c.lay_out, "cd", &runs);
  RunBoth(c.args, &runs);
  ExpectSameBytes(runs);
  EXPECT_LE(runs.linux_result.status, 1) << runs.linux_result.err;
  EXPECT_FALSE(FilesBelow(runs.linux_tree, "bbs/CDLIST").empty());
}

INSTANTIATE_TEST_SUITE_P(
    Windows, ReferenceTreesTest,
    ::testing::Values(
        Collection{"Utilities", Bfds, {"/A10", "/G2", "/PD:", "/NC:\\CDLIST\\B"}},
        Collection{"UtilitiesByColumns",
                   Bfds,
                   {"--columns=auto", "/A10", "/G2", "/PD:", "/NC:\\CDLIST\\B"}},
        Collection{"LongAndNonAsciiNames", Superhacker, {"/A10", "/G2", "/PD:", "/NC:\\CDLIST\\S"}},
        // Parts of the CP/M CD, one with a DESCRIPT.ION beside each list.
        Collection{"CpmDiscDescribed",
                   Wccpm("JSAGE"),
                   {"--describe", "/A10", "/G2", "/PD:\\JSAGE", "/NC:\\CDLIST\\W"}},
        Collection{
            "CpmDiscPlain", Wccpm("BEEHIVE"), {"/A10", "/G2", "/PD:\\BEEHIVE", "/NC:\\CDLIST\\W"}}),
    [](const auto& param_info) { return std::string(param_info.param.name); });

}  // namespace
}  // namespace vorn::testing
