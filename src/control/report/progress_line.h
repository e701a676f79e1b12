#pragma once

// The run's progress on one line of standard error, rewritten in place,
// for a sysop who sent the console texts to a file or a pipe and watches
// the terminal: the directories done out of those found so far, the areas
// made, and, when a call on the disc has been waiting a second or more
// (a slow medium), the path it waits for and how long:
//
//   vorn: 120 of 450 directories, 37 areas; waiting 3 s for D:\GAMES\BIG.ZIP
//
// Only then: with a screen, without a terminal on standard error (cron, a
// log) or with --quiet there is none, and what the run writes is as without
// it. The painter thread asks for the line a few times a second.

#include <cstddef>
#include <cstdint>
#include <string>

#include "control/report/run_position.h"
#include "platform/dos/watched_file_system.h"

namespace vorn {

// How long a call waits before the line names what it waits for.
constexpr int64_t kNamedWaitNs = 1'000'000'000;

// The line for these figures, at most `columns` wide; `waiting_for` empty
// when nothing has waited long, else a path from the disc (escaped here).
std::string ProgressText(const RunPosition::Figures& figures, const std::string& waiting_for,
                         int64_t waited_ns, size_t columns);

// Whether a run shows the line: not quiet, no screen, standard output not a
// terminal, standard error one that takes it.
bool ProgressLineWanted(bool quiet, bool screen);

class ProgressLine {
 public:
  ProgressLine(const RunPosition& position, const WatchedFileSystem& watched)
      : position_(position), watched_(watched) {}

  // The line at `now_ns` (a monotonic clock); what waits is known from
  // having seen the same call in progress before.
  std::string Line(int64_t now_ns, size_t columns);

 private:
  const RunPosition& position_;
  const WatchedFileSystem& watched_;
  uint64_t call_ = 0;  // the call in progress when last asked, 0 for none
  int64_t call_seen_ns_ = 0;
};

}  // namespace vorn
