#pragma once

// Trouble met on a drive's host directory that the run passes over: a link
// leading outside the drive, host names that differ only in case, a
// directory or file the disc failed to give. Each is told once in a note
// (with the host's reason) and counted for the run's summary.

#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "platform/dos/file_system.h"
#include "platform/host_files/directory_reader.h"
#include "platform/paths/drive_map.h"

namespace vorn {

class DiscTroubleNotes {
 public:
  explicit DiscTroubleNotes(NoteFunction note) : note_(std::move(note)) {}

  const DiscTroubleCounts& problems() const { return problems_; }

  // A failure to reach `what` (a DOS name) with the host's `error`, unless
  // it is its absence: a link leading out (EXDEV) or a disc error.
  void Failure(const std::string& what, int error);
  // What reading the directory `dir` (a DOS name ending in "\") met.
  void Troubles(const std::string& dir, const std::vector<DirectoryReader::Trouble>& troubles);

 private:
  enum class Problem { kLinkOutside, kCaseTwin, kDiscError };
  // Counts `problem` with `what` and tells `line`, the first time it is met.
  void Once(Problem problem, std::string_view what, const std::string& line);

  NoteFunction note_;
  DiscTroubleCounts problems_;
  std::set<std::string> noted_;
};

}  // namespace vorn
