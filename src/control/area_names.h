#pragma once

// What each area is named (--area-names KIND): its directory's name (name,
// the default), its path below /P (path: WIN\UTILS), its line in the parent
// directory's DESCRIPT.ION (described; its name where it has none), or the
// name a file of the operator's or the disc's gives its DOS path (file:FILE,
// control/area_names_file.h; a directory it does not name keeps its name).
// A name is at most the record's 79 characters; a longer one is cut, with a
// note. Areas that share a name are told at the end of the run.

#include <cstddef>
#include <map>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "datafiles/descript_ion.h"
#include "platform/dos/file_system.h"
#include "platform/dos/notes.h"

namespace vorn {

struct AreaNameRule {
  enum class Kind { kName, kPath, kDescribed, kFile };
  Kind kind = Kind::kName;
  // kFile: the upper-cased DOS path with its backslash -> the name. A path
  // without a drive is one below /P.
  std::map<std::string, std::string> names;
};

// The rule an --area-names value gives (empty: the default). False, with a
// message in *problem, for an unknown kind, or a file that cannot be read
// or holds a line that is no DOS path, TAB and name. The file is a host file.
bool ReadAreaNameRule(std::string_view value, AreaNameRule* rule, std::string* problem);

class AreaNamer {
 public:
  // The longest area name the record holds.
  static constexpr size_t kMaxAreaName = 79;

  AreaNamer(const AreaNameRule& rule, FileSystem& fs, Notes& notes)
      : rule_(rule), fs_(fs), notes_(notes) {}

  // The /P directory, with its backslash, below which paths are taken.
  void SetStart(std::string_view start);

  // The name of the area of directory `path` (ending in a backslash) named
  // `dir_name`; empty when it is the directory's name.
  std::string_view NameFor(std::string_view dir_name, std::string_view path);

  // The area of directory `path` was made, named `name`.
  void AreaMade(std::string_view name, std::string_view path);
  // Notes naming the names that several areas of the run share.
  void NoteSharedNames();

 private:
  // Of a shared name, this many paths are named, and this many names.
  static constexpr size_t kPathsNamed = 5;
  static constexpr size_t kSharedNamed = 10;

  struct Named {
    std::string name;  // as the first area had it
    size_t count = 0;
    std::vector<std::string> paths;  // the first kPathsNamed
  };

  std::string NameFromFile(std::string_view path) const;
  const DescriptIon& ParentDescriptIon(std::string_view parent);

  const AreaNameRule& rule_;
  FileSystem& fs_;
  Notes& notes_;
  std::string start_;
  std::string start_key_;  // start_ as the names file's keys spell it
  std::string name_;
  // The DESCRIPT.ION of the parent last asked for: the siblings of one
  // parent come one after another.
  std::string parent_;
  bool parent_read_ = false;
  DescriptIon parent_descriptions_;
  std::unordered_map<std::string, Named> made_;  // by the name in upper case
  std::vector<std::string> shared_;              // names shared, in the order they were
};

}  // namespace vorn
