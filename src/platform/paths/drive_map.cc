/*
 * Turns the drive entries into real host paths once, at construction, and works out from them
 * which drive and components the working directory stands for. Both sides must be real paths,
 * because a drive is found to hold the directory by comparing text. Later calls look letters up
 * and tell the user of trouble, with one flag per letter shared by the three kinds of note, so the
 * first kind met silences the others.
 */
#include "platform/paths/drive_map.h"

#include <map>
#include <vector>

#include "platform/host_files/host_path.h"
#include "platform/host_files/host_path_syntax.h"
#include "platform/host_process/environment.h"

namespace vorn {
namespace {

std::string WithoutTrailingSlashes(std::string path) {
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  return path;
}

// A path that does not resolve is kept as given, less its trailing slashes, so the drive stays
// mapped and a later note can name it.
std::string RealPathOr(const std::string& path) {
  std::string real = RealPathOf(path);
  return real.empty() ? WithoutTrailingSlashes(path) : real;
}

// The components of `path` below `root`, when `root` holds it.
bool Below(const std::string& root, const std::string& path, std::vector<std::string>* components) {
  std::string_view rest(path);
  if (root != "/") {
    if (rest.substr(0, root.size()) != root) return false;
    rest.remove_prefix(root.size());
    // The match must end at a component's end: /mnt/cd is a prefix of /mnt/cdrom, but the rest,
    // "rom", has no slash in front, so it is not below.
    if (!rest.empty() && rest[0] != '/') return false;
  }
  components->clear();
  while (!rest.empty()) {
    size_t start = rest.find_first_not_of('/');
    if (start == std::string_view::npos) break;
    rest.remove_prefix(start);
    size_t end = rest.find('/');
    components->emplace_back(rest.substr(0, end));
    rest.remove_prefix(end == std::string_view::npos ? rest.size() : end);
  }
  return true;
}

bool IsDriveLetter(char letter) { return letter >= 'A' && letter <= 'Z'; }

}  // namespace

DriveMap::DriveMap(const std::map<char, std::string>& entries, const std::string& cwd,
                   NoteFunction note)
    : note_(std::move(note)) {
  const std::string start = cwd.empty() ? std::string("/") : cwd;
  std::string real_cwd = RealPathOr(start);
  // Each path is resolved once: drives often name the working directory
  // (the BBS's) or each other.
  std::map<std::string, std::string> resolved{{start, real_cwd}};
  for (const auto& [letter, path] : entries) {
    if (path.empty()) continue;
    std::string absolute = HostPathFromUser(path);
    if (!IsAbsoluteHostPath(path)) {
      // The root already ends in its slash; adding another would give "//name".
      absolute = (real_cwd == "/" ? real_cwd : real_cwd + "/") + absolute;
    }
    // An empty value is put in for a path not met before, and only then is the path resolved; the
    // working directory is there from the start.
    auto [known, added] = resolved.try_emplace(absolute);
    if (added) known->second = RealPathOr(absolute);
    drives_[DosUpper(letter)] = DriveEntry{known->second};
  }

  // Until a drive is found to hold it, the working directory is kept as drive 0 with its
  // components from the host's root.
  current_.drive = 0;
  Below("/", real_cwd, &current_.components);
  size_t deepest = 0;
  std::vector<std::string> components;
  // A drive that is a file holds no working directory.
  for (const auto& [letter, drive] : drives_) {
    const std::string& root = drive.host_path;
    // With C at /srv and D at /srv/bbs, a working directory of /srv/bbs/files gives D and the one
    // component "files". Of two drives with the same root the first letter stays, as only a longer
    // root replaces it.
    if ((current_.drive == 0 || root.size() > deepest) && Below(root, real_cwd, &components)) {
      deepest = root.size();
      current_.drive = letter;
      current_.components = components;
    }
  }
}

// The flags are not copied, so this map tells of a drive's trouble itself even if the other has
// done so.
DriveMap::DriveMap(const DriveMap& resolved, NoteFunction note)
    : drives_(resolved.drives_), current_(resolved.current_), note_(std::move(note)) {}

std::map<char, std::string> DriveMap::EntriesFromEnvironment() {
  std::map<char, std::string> entries;
  for (char letter = 'A'; letter <= 'Z'; ++letter) {
    std::string variable = std::string("VORN_DRIVE_") + letter;
    std::string value = EnvironmentValue(variable.c_str());
    if (!value.empty()) entries[letter] = std::move(value);
  }
  return entries;
}

std::string DriveMap::WorkingDirectory() {
  // The qualifier is needed: without it the name would mean this member, which would call itself
  // without end.
  std::string cwd = vorn::WorkingDirectory();
  return cwd.empty() ? "/" : cwd;
}

const DriveEntry* DriveMap::Find(char letter) {
  static const DriveEntry kHostRoot{"/"};
  if (letter == 0) return &kHostRoot;
  auto it = drives_.find(letter);
  if (it != drives_.end()) return &it->second;
  if (IsDriveLetter(letter) && !noted_[static_cast<size_t>(letter - 'A')]) {
    noted_[static_cast<size_t>(letter - 'A')] = true;
    if (note_) {
      note_(std::string("drive ") + letter + ": is not mapped; set VORN_DRIVE_" + letter +
            " to the host directory that holds it");
    }
  }
  return nullptr;
}

void DriveMap::NoteUnusable(char letter) {
  if (!IsDriveLetter(letter) || noted_[static_cast<size_t>(letter - 'A')]) return;
  noted_[static_cast<size_t>(letter - 'A')] = true;
  auto it = drives_.find(letter);
  if (note_ && it != drives_.end()) {
    note_(std::string("drive ") + letter + ": is mapped to " + it->second.host_path +
          ", which is not an existing directory");
  }
}

void DriveMap::NoteUnusableImage(char letter, std::string_view why) {
  if (!IsDriveLetter(letter) || noted_[static_cast<size_t>(letter - 'A')]) return;
  noted_[static_cast<size_t>(letter - 'A')] = true;
  auto it = drives_.find(letter);
  if (note_ && it != drives_.end()) {
    note_(std::string("drive ") + letter + ": is mapped to the image " + it->second.host_path +
          ", which cannot be read: " + std::string(why));
  }
}

}  // namespace vorn
