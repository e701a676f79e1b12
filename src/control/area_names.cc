/*
 * Turns the --area-names value into a rule, then names directories by it one at a time.
 * ReadAreaNameRule loads a names file at once, so a bad one is refused before any area is named.
 * AreaNamer keeps references to the rule, file system and notes, which must outlive it. SetStart
 * has to come before NameFor, because the path and file kinds take paths relative to that start.
 * AreaMade counts the names handed to it, and NoteSharedNames reports from those counts once the
 * areas are made.
 */
#include "control/area_names.h"

#include <memory>

#include "control/area_names_file.h"
#include "datafiles/fields.h"
#include "import/file_descriptions.h"
#include "platform/dos/dos_error.h"
#include "platform/dos/dos_name.h"
#include "platform/host_files/whole_host_file.h"

namespace vorn {
namespace {

constexpr std::string_view kFileKind = "file:";
// A names file is a small text: one line per area.
constexpr size_t kMaxNamesFile = 16 * 1024 * 1024;

}  // namespace

bool ReadAreaNameRule(std::string_view value, AreaNameRule* rule, std::string* problem) {
  *rule = AreaNameRule();
  if (value.empty() || value == "name") return true;
  if (value == "path") {
    rule->kind = AreaNameRule::Kind::kPath;
    return true;
  }
  if (value == "described") {
    rule->kind = AreaNameRule::Kind::kDescribed;
    return true;
  }
  // A bare "file:" fails the size test and ends at the message below, so an empty path is not
  // opened.
  if (value.starts_with(kFileKind) && value.size() > kFileKind.size()) {
    rule->kind = AreaNameRule::Kind::kFile;
    std::string path(value.substr(kFileKind.size()));
    std::string bytes;
    std::string why;
    if (!ReadWholeHostFile(path, kMaxNamesFile, &bytes, &why)) {
      *problem =
          "the area names file " + path + " cannot be read (" + why + "): nothing was written";
      return false;
    }
    return ParseAreaNamesFile(bytes, path, &rule->names, problem);
  }
  *problem = "--area-names takes name, path, described or file:FILE, not " + std::string(value);
  return false;
}

// The view returned points into name_, which the next call clears, so a caller that keeps the name
// must copy it first.
std::string_view AreaNamer::NameFor(std::string_view dir_name, std::string_view path) {
  name_.clear();
  switch (rule_.kind) {
    case AreaNameRule::Kind::kName:
      return {};
    case AreaNameRule::Kind::kPath: {
      std::string_view below = path;
      // With the start "D:\CD\", "D:\CD\WIN\UTILS\" gives "WIN\UTILS". The match is by exact case.
      // The start directory itself leaves nothing, and the empty answer means it keeps its own
      // name.
      if (below.starts_with(start_)) below.remove_prefix(start_.size());
      if (!below.empty() && below.back() == '\\') below.remove_suffix(1);
      name_.assign(below);
      break;
    }
    case AreaNameRule::Kind::kDescribed: {
      // "D:\CD\WIN\UTILS\" loses its last backslash, then all after the one before it, which
      // leaves the parent "D:\CD\WIN\".
      std::string_view parent = path.substr(0, path.size() - 1);
      parent = parent.substr(0, parent.find_last_of('\\') + 1);
      if (const std::string* found = ParentDescriptIon(parent).Find(dir_name)) {
        // Of a description of several lines, the first.
        name_ = PrintableName(found->substr(0, found->find('\n')));
        name_.resize(TrimTrailingBlanks(name_).size());
      }
      break;
    }
    case AreaNameRule::Kind::kFile:
      name_ = NameFromFile(path);
      break;
  }
  // The note is made before the cut, so it shows the name in full.
  if (name_.size() > kMaxAreaName) {
    notes_.Note("the area name of " + std::string(path) + " is cut to " +
                std::to_string(kMaxAreaName) + " characters: " + name_);
    name_.resize(kMaxAreaName);
  }
  return name_;
}

std::string AreaNamer::NameFromFile(std::string_view path) const {
  const std::string key = AreaPathKey(path);
  // The path as it is, below /P, and from the disc's root with its backslash
  // and without.
  std::string_view tries[4] = {key};
  // For "D:\CD\WIN\GAMES\" and the start "D:\CD\" the four tries are the whole key, "WIN\GAMES\",
  // "\CD\WIN\GAMES\" and "CD\WIN\GAMES\". The first hit wins, so a path without a drive or leading
  // backslash is taken as one below /P before it is taken from the root.
  if (key.starts_with(start_key_)) tries[1] = std::string_view(key).substr(start_key_.size());
  if (size_t root = key.find(":\\"); root != std::string::npos) {
    tries[2] = std::string_view(key).substr(root + 1);
    tries[3] = std::string_view(key).substr(root + 2);
  }
  for (std::string_view tried : tries) {
    // Slots that were not filled are empty, and so is the second for the start directory itself.
    if (tried.empty()) continue;
    if (auto found = rule_.names.find(std::string(tried)); found != rule_.names.end()) {
      return found->second;
    }
  }
  return {};
}

void AreaNamer::AreaMade(std::string_view name, std::string_view path) {
  auto [it, first] = made_.try_emplace(DosUpper(name));
  Named& named = it->second;
  if (first) named.name.assign(name);
  // A name joins shared_ just as its count reaches 2, so it is listed once however many areas
  // follow.
  if (++named.count == 2) shared_.push_back(it->first);
  if (named.paths.size() < kPathsNamed) named.paths.emplace_back(path);
}

void AreaNamer::NoteSharedNames() {
  for (size_t i = 0; i < shared_.size() && i < kSharedNamed; ++i) {
    const Named& named = made_.at(shared_[i]);
    std::string paths;
    for (size_t p = 0; p < named.paths.size(); ++p) {
      // " and " goes before the last path only when all the paths are listed; otherwise commas
      // join them and the count of the rest ends the list.
      if (p > 0)
        paths += p + 1 == named.paths.size() && named.count == named.paths.size() ? " and " : ", ";
      paths += named.paths[p];
    }
    if (named.count > named.paths.size()) {
      paths += " and " + std::to_string(named.count - named.paths.size()) + " more";
    }
    std::string note =
        std::to_string(named.count) + " areas share the name " + named.name + ": " + paths;
    // The hint is left out where the path kind is already in use.
    if (rule_.kind != AreaNameRule::Kind::kPath) {
      note += " (--area-names=path names each area after its path below /P)";
    }
    notes_.Note(note);
  }
  if (shared_.size() > kSharedNamed) {
    notes_.Note(std::to_string(shared_.size() - kSharedNamed) +
                " more names are shared by several areas");
  }
}

void AreaNamer::SetStart(std::string_view start) {
  start_.assign(start);
  start_key_ = AreaPathKey(start);
}

const DescriptIon& AreaNamer::ParentDescriptIon(std::string_view parent) {
  // parent_ starts out empty, so parent_read_ tells "nothing read yet" from an empty parent. A
  // parent whose read failed counts as read too, and is not tried again for its next sibling.
  if (parent_read_ && parent == parent_) return parent_descriptions_;
  parent_.assign(parent);
  parent_read_ = true;
  // One that cannot be read names nothing: the directories keep their names.
  (void)ReadDescriptIonOf(fs_, parent_, &parent_descriptions_);
  return parent_descriptions_;
}

}  // namespace vorn
