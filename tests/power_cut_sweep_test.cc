// Power cuts: a run's writes and syncs are recorded (the whole run, in
// memory), and from them the disk states a cut can leave are built: for
// each file, everything up to its last sync is kept, and of its later
// writes, in order, some are kept, the next one dropped or kept in part, and
// the rest dropped, each file apart from the others. A run with
// --skip-imported on each state must give the bytes of one clean run, or
// refuse with 5 and change nothing. Seeded and bounded; scripts/
// journal-sweep runs more states.

#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "control/program.h"
#include "doubles/memory_file_system.h"
#include "doubles/recording_screen.h"
#include "doubles/string_console.h"
#include "doubles/string_notes.h"
#include "platform/dos/dos_error.h"

namespace vorn::testing {
namespace {

using Files = std::map<std::string, std::string>;
using Event = MemoryFileSystem::Event;

constexpr char kBbs[] = "C:\\BBS\\";
constexpr char kJournal[] = "C:\\BBS\\VORNRUN.JNL";

int FromEnvironment(const char* name, int fallback) {
  const char* value = std::getenv(name);
  return value != nullptr && *value != '\0' ? std::atoi(value) : fallback;
}

// A CD of `areas` directories, each with a list, and a BBS with two old
// records and an old list that ends in ^Z bytes.
void LayOut(MemoryFileSystem& fs, int areas, const Files& bbs) {
  fs.SetCurrentDirectory(kBbs);
  fs.AddDirectory("C:\\BBS\\CDLIST\\");
  for (int area = 0; area < areas; ++area) {
    const std::string dir = "D:\\D" + std::to_string(area) + "\\";
    fs.AddFile(dir + "FILES.BBS", "PIC.GIF       A picture of area " + std::to_string(area) +
                                      "\r\nTOOL.EXE      A tool\r\nGONE.GIF      not here\r\n");
    fs.AddFile(dir + "PIC.GIF", std::string(100u + static_cast<unsigned>(area), 'g'));
    fs.AddFile(dir + "TOOL.EXE", "exe");
  }
  for (const auto& [name, bytes] : bbs) fs.AddFile(name, bytes);
}

Files OldBbs() {
  return {{"C:\\BBS\\FILECFG.PRO", std::string(532, 'R')},
          {"C:\\BBS\\CDLIST\\DISC1.BBS", "OLD LINE\r\n\x1a\x1a"}};
}

// The BBS's files, the journal left out (it says when its run started).
Files BbsOf(const MemoryFileSystem& fs) {
  Files bbs;
  for (const auto& [name, bytes] : fs.Files()) {
    if (name.starts_with(kBbs) && name != kJournal) bbs[name] = bytes;
  }
  return bbs;
}

struct MemoryRun {
  int status = -1;
  std::string notes;
};

MemoryRun RunInMemory(MemoryFileSystem& fs, bool skip_imported) {
  CommandLineArguments arguments;
  arguments.options.skip_imported = skip_imported;
  arguments.dos_arguments = {"/A35", "/G1", "/PD:", "/NC:\\BBS\\CDLIST\\DISC"};
  StringConsole console;
  RecordingScreen screen;
  StringNotes notes;
  RunOutcome outcome;
  RunHost host{fs,      fs.creations(), console, screen,  notes,
               nullptr, nullptr,        nullptr, nullptr, nullptr};
  MemoryRun run;
  run.status = RunOnHost(arguments, host, outcome);
  for (const std::string& line : notes.lines) run.notes += line + "\n";
  return run;
}

void Apply(const Event& event, size_t keep, Files* files) {
  switch (event.kind) {
    case Event::Kind::kCreate:
      (*files)[event.name].clear();
      break;
    case Event::Kind::kRemove:
      files->erase(event.name);
      break;
    case Event::Kind::kTruncate:
      (*files)[event.name].resize(event.offset, '\0');
      break;
    case Event::Kind::kWrite: {
      std::string& bytes = (*files)[event.name];
      const size_t size = std::min(keep, event.data.size());
      if (bytes.size() < event.offset + size) bytes.resize(event.offset + size, '\0');
      bytes.replace(event.offset, size, event.data, 0, size);
      break;
    }
    case Event::Kind::kSync:
      break;
  }
}

// The BBS's files as a cut after the first `cut` events may leave them.
Files CutState(const Files& before, const std::vector<Event>& events, size_t cut,
               std::mt19937& random) {
  std::map<std::string, size_t> last_sync;
  size_t every_file = 0;
  for (size_t i = 0; i < cut; ++i) {
    if (events[i].kind != Event::Kind::kSync) continue;
    if (events[i].name == MemoryFileSystem::kEveryFile) {
      every_file = i + 1;
    } else {
      last_sync[events[i].name] = i + 1;
    }
  }
  Files files = before;
  std::map<std::string, bool> stopped;
  for (size_t i = 0; i < cut; ++i) {
    const Event& event = events[i];
    if (!event.name.starts_with(kBbs) || event.kind == Event::Kind::kSync) continue;
    const size_t synced = std::max(every_file, last_sync[event.name]);
    if (i < synced) {
      Apply(event, event.data.size(), &files);
      continue;
    }
    if (stopped[event.name]) continue;
    // Kept, mostly; else this one dropped or kept in part, and what follows
    // of the file dropped.
    const int fate = std::uniform_int_distribution<int>(0, 3)(random);
    if (fate == 0) {
      stopped[event.name] = true;
    } else if (fate == 1) {
      stopped[event.name] = true;
      if (event.kind == Event::Kind::kWrite && !event.data.empty()) {
        Apply(event, std::uniform_int_distribution<size_t>(0, event.data.size() - 1)(random),
              &files);
      }
    } else {
      Apply(event, event.data.size(), &files);
    }
  }
  return files;
}

void SweepPowerCuts(int areas, int states) {
  MemoryFileSystem clean_fs;
  LayOut(clean_fs, areas, OldBbs());
  ASSERT_EQ(RunInMemory(clean_fs, false).status, 0);
  const Files clean = BbsOf(clean_fs);

  MemoryFileSystem recorded;
  LayOut(recorded, areas, OldBbs());
  const Files before = recorded.Files();
  ASSERT_EQ(RunInMemory(recorded, false).status, 0);
  const std::vector<Event> events = recorded.events();

  std::mt19937 random(static_cast<unsigned>(FromEnvironment("VORN_SWEEP_SEED", 19) + areas));
  ASSERT_GT(events.size(), static_cast<size_t>(4 * areas));
  int refused = 0;
  int put_back = 0;  // states the recovery had work in
  std::vector<std::string> findings;
  for (int state = 0; state < states; ++state) {
    const size_t cut = std::uniform_int_distribution<size_t>(0, events.size())(random);
    Files cut_files = CutState(before, events, cut, random);
    MemoryFileSystem disk;
    LayOut(disk, areas, {});
    for (const auto& [name, bytes] : cut_files) disk.AddFile(name, bytes);
    const Files left = BbsOf(disk);
    if (left != clean && left != BbsOf(recorded)) ++put_back;
    const MemoryRun run = RunInMemory(disk, true);
    const Files after = BbsOf(disk);
    if (run.status == 5 && after == left) {
      ++refused;
      continue;
    }
    if (run.status != 0 || after != clean) {
      std::string what = "cut after " + std::to_string(cut) + " of " +
                         std::to_string(events.size()) + " events: status " +
                         std::to_string(run.status) + ";";
      for (const auto& [name, bytes] : clean) {
        auto it = after.find(name);
        if (it == after.end() || it->second != bytes) what += " " + name + " differs;";
      }
      findings.push_back(what + "\n" + run.notes);
    }
  }
  std::printf("%d power-cut states of a run of %d areas (%zu events), %d refused, %zu wrong\n",
              states, areas, events.size(), refused, findings.size());
  // The states fall inside the run, not only after it.
  EXPECT_GT(put_back, states / 2);
  EXPECT_TRUE(findings.empty()) << findings.size() << " of " << states << ":\n"
                                << (findings.empty() ? "" : findings.front());
}

// Few lists: synced one by one before the End.
TEST(PowerCutSweep, AFewAreasAreOneCleanRunAfterAnyCut) {
  SweepPowerCuts(4, FromEnvironment("VORN_POWER_CUTS", 400));
}

// Many lists: their file system synced as a whole before the End.
TEST(PowerCutSweep, ManyAreasAreOneCleanRunAfterAnyCut) {
  SweepPowerCuts(24, FromEnvironment("VORN_POWER_CUTS", 400));
}

}  // namespace
}  // namespace vorn::testing
