/*
 * Judges what a run did to the BBS by comparing its files as plain bytes, and builds the trees
 * such runs work on. One snapshot is taken before the run and one after; the bytes past the old
 * contents are cut into records or lines and looked for, in order, in what an undisturbed run
 * added. That clean snapshot must come from a run over the same starting files, because the old
 * lengths are used to cut both.
 */
#include "output_invariants.h"

#include <dirent.h>

#include <cstdio>
#include <cstring>

#include "datafiles/file_area_record.h"

namespace vorn::testing {
namespace {

// A remainder shorter than a record is dropped without a word: 300 bytes give one record of 266
// and lose 34. The caller therefore checks the added length before it relies on this.
std::vector<std::string> Records(const std::string& bytes) {
  std::vector<std::string> records;
  for (size_t at = 0; at + kFileAreaRecordSize <= bytes.size(); at += kFileAreaRecordSize) {
    records.push_back(bytes.substr(at, kFileAreaRecordSize));
  }
  return records;
}

// Each line keeps its CR LF, and a tail without one is left out.
std::vector<std::string> Lines(const std::string& bytes) {
  std::vector<std::string> lines;
  for (size_t at = 0; at < bytes.size();) {
    size_t end = bytes.find("\r\n", at);
    if (end == std::string::npos) break;
    lines.push_back(bytes.substr(at, end + 2 - at));
    at = end + 2;
  }
  return lines;
}

// Greedy search that never steps back: A, C is found in A, B, C, but C, A is not. An empty part
// passes.
bool IsSubsequence(const std::vector<std::string>& part, const std::vector<std::string>& whole) {
  size_t next = 0;
  for (const std::string& item : part) {
    while (next < whole.size() && whole[next] != item) ++next;
    if (next == whole.size()) return false;
    // Steps past the match, so an item that occurs twice in the part needs two occurrences in the
    // whole.
    ++next;
  }
  return true;
}

// The bytes added after `old`, or why there are none to speak of.
bool Added(const std::string& old, const std::string& now, const std::string& what,
           std::string* added, std::vector<std::string>* problems) {
  // On failure `added` keeps its earlier value, so callers must not use it after false.
  if (now.size() < old.size() || now.compare(0, old.size(), old) != 0) {
    problems->push_back(what + ": old bytes lost (was " + std::to_string(old.size()) +
                        " bytes, now " + std::to_string(now.size()) + ")");
    return false;
  }
  *added = now.substr(old.size());
  return true;
}

}  // namespace

BbsFiles ReadBbsFiles(const TempTree& tree, const std::string& config,
                      const std::string& list_dir) {
  BbsFiles files;
  files.config = tree.ReadFile(config);
  // A list directory that cannot be opened gives no lists, the same as an empty one.
  if (DIR* dir = opendir(tree.Path(list_dir).c_str())) {
    while (dirent* entry = readdir(dir)) {
      std::string name = entry->d_name;
      if (name == "." || name == "..") continue;
      files.lists[name] = tree.ReadFile(list_dir + "/" + name);
    }
    closedir(dir);
  }
  return files;
}

// Collects the problems instead of stopping at the first, so damage to FILECFG.PRO does not hide
// damage to a list.
std::vector<std::string> BrokenInvariants(const BbsFiles& before, const BbsFiles& after,
                                          const BbsFiles* clean) {
  std::vector<std::string> problems;
  std::string added;
  if (Added(before.config, after.config, "FILECFG.PRO", &added, &problems)) {
    if (added.size() % kFileAreaRecordSize != 0) {
      problems.push_back("FILECFG.PRO: " + std::to_string(added.size()) +
                         " bytes added, a partial record");
    } else if (clean != nullptr) {
      // substr throws when the clean FILECFG.PRO is shorter than the old one, so the clean run
      // must have started from `before`.
      if (!IsSubsequence(Records(added), Records(clean->config.substr(before.config.size())))) {
        problems.push_back("FILECFG.PRO: records that a clean run does not write, or out of order");
      }
    }
  }
  for (const auto& [name, bytes] : after.lists) {
    auto old = before.lists.find(name);
    // A list that was not there before counts as empty, which makes all its bytes added ones.
    std::string old_bytes = old == before.lists.end() ? std::string() : old->second;
    if (!Added(old_bytes, bytes, name, &added, &problems)) continue;
    // A single byte needs its own test: size() - 2 would wrap around below and compare would
    // throw.
    if (!added.empty() && added.size() < 2) {
      problems.push_back(name + ": ends in a partial line");
    } else if (!added.empty() && added.compare(added.size() - 2, 2, "\r\n") != 0) {
      problems.push_back(name + ": ends in a partial line");
    } else if (clean != nullptr) {
      auto clean_list = clean->lists.find(name);
      if (clean_list == clean->lists.end()) {
        problems.push_back(name + ": a list file that a clean run does not write");
      } else if (!IsSubsequence(Lines(added), Lines(clean_list->second.substr(old_bytes.size())))) {
        problems.push_back(name + ": lines that a clean run does not write, or out of order");
      }
    }
  }
  // The loop above walks the lists that are there after the run, so a deleted one shows up only
  // from this side.
  for (const auto& [name, bytes] : before.lists) {
    if (after.lists.count(name) == 0) problems.push_back(name + ": removed");
  }
  return problems;
}

// Exact equality: bytes or list files beyond the clean run's also make it false.
bool WroteEverything(const BbsFiles& after, const BbsFiles& clean) {
  return after.config == clean.config && after.lists == clean.lists;
}

std::string Joined(const std::vector<std::string>& problems) {
  std::string text;
  for (const std::string& problem : problems) text += problem + "\n";
  return text;
}

const std::vector<std::string> kSmallBbsArgs = {"/A35", "/G1", "/PD:", "/NC:\\CDLIST\\DISC"};

void MakeSmallBbs(const TempTree& tree, RunOptions* options) {
  for (std::string dir : {"cd/A", "cd/B", "cd/A/C"}) {
    // NOTHERE.ZIP is listed but not made below, so each list has an entry whose file is absent.
    tree.WriteFile(dir + "/FILES.BBS",
                   CrLf({"GAME.ZIP      A game with a description long enough to be wrapped onto "
                         "a second line",
                         "              | and a continuation line", "NOTHERE.ZIP   absent",
                         "TOOL.EXE      A tool"}));
    tree.MakeFile(dir + "/GAME.ZIP", 123456, 1994, 3, 5);
    tree.MakeFile(dir + "/TOOL.EXE", 512, 2003, 7, 4);
  }
  MakeBbs(tree, tree.Path("cd"), options);
}

void MakeBbs(const TempTree& tree, const std::string& cd, RunOptions* options) {
  // Must come first: it writes an empty FILECFG.PRO, which the old records then replace.
  MakeEmptyBbs(tree, cd, options);
  std::string old_records(2 * kFileAreaRecordSize, '\0');
  // The letters repeat every 26 bytes and 266 is not a multiple of 26, so the two records differ:
  // the first starts with a, the second with g (266 % 26 = 6).
  for (size_t i = 0; i < old_records.size(); ++i) old_records[i] = static_cast<char>('a' + i % 26);
  tree.WriteFile("bbs/FILECFG.PRO", old_records);
  tree.WriteFile("bbs/CDLIST/DISC1.BBS", CrLf({"OLD LINE ONE", "OLD LINE TWO"}));
}

void MakeLargeCd(const TempTree& tree, const std::string& dir, int areas) {
  for (int area = 0; area < areas; ++area) {
    char name[32];
    // Spreads the areas over at most 20 parent directories: area 23 becomes /T03/S023.
    snprintf(name, sizeof name, "/T%02d/S%03d", area % 20, area);
    std::string path = dir + name;
    std::vector<std::string> lines;
    for (int entry = 0; entry < 40; ++entry) {
      char file[16];
      snprintf(file, sizeof file, "F%04d.ZIP", entry);
      // Pads the name to 14 characters, so the description starts in the same column throughout:
      // F0007.ZIP has 9 and gets 5 blanks.
      lines.push_back(std::string(file) + std::string(14 - strlen(file), ' ') + "Entry " +
                      std::to_string(entry) + " of area " + std::to_string(area) +
                      ", a description that is long enough to take two lines of the list");
      // Entries 0, 4, up to 36 get a file, 10 of the 40; their months come out as 1, 5 or 9.
      if (entry % 4 == 0) tree.MakeFile(path + "/" + file, 1000u + entry, 1995, 1 + entry % 12, 1);
    }
    tree.WriteFile(path + "/FILES.BBS", CrLf(lines));
  }
}

}  // namespace vorn::testing
