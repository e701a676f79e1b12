#include "control/run_main.h"

#include <memory>
#include <string>
#include <vector>

#include "control/bbs_files/journal_put_back.h"
#include "control/bbs_files/lists_ahead.h"
#include "control/command_tail_check.h"
#include "control/journal_slots.h"
#include "control/lock_the_bbs.h"
#include "control/report/report_file.h"
#include "control/report/run_tally.h"
#include "control/run_checks.h"
#include "control/skip_imported.h"
#include "control/switch_checks.h"
#include "control/switches.h"
#include "datafiles/file_error_state.h"
#include "datafiles/run_journal.h"
#include "datafiles/run_state.h"
#include "platform/dos/dos_error.h"
#include "platform/dos/dos_name.h"
#include "platform/host_files/host_error.h"
#include "platform/host_process/wall_clock.h"
#include "scan/dir_queue.h"
#include "scan/directory_tree.h"
#include "ui/end_run.h"
#include "ui/run_ending.h"

namespace vorn {
namespace {

// How long the end by a signal waits for the journal's call in progress.
constexpr int kJournalExitMs = 500;

void WriteLine(Console& console, std::string_view text) {
  ConsoleWrite(console, text);
  ConsoleWrite(console, "\r\n");
}

// One run from its command tail to "Done!!!", step by step. Each step before
// the first write that can fail returns the run's exit status (0: go on);
// only a failure met while the areas are written ends the run where it is
// (EndRun, in the processing of a directory).
class ImportRun : public EndableRun {
 public:
  ImportRun(const LongOptions& options, RunParts& parts, RunOutcome& outcome)
      : options_(options),
        parts_(parts),
        outcome_(outcome),
        checks_(parts.fs, parts.data, parts.search, parts.screen, parts.notes, options),
        namer_(parts.area_names, parts.fs, parts.notes),
        upcoming_([this](size_t i) { return queue_.At(i).Path.Trimmed(); }),
        ending_(std::make_shared<RunEnding>()) {}
  ImportRun(const ImportRun&) = delete;
  ImportRun& operator=(const ImportRun&) = delete;
  ~ImportRun() override { ending_->Set(nullptr); }

  // The checks that need an area at all are made at the first one, after
  // its "AREA:" line (RunChecks): the console shows what it would have
  // shown up to there, then the failure.
  int Run(std::string_view command_tail) {
    if (int status = ReadTheSwitches(command_tail); status != 0) return status;
    if (int status = LockTheBbs(parts_, options_); status != 0) return status;
    if (options_.no_journal) {
      // The journal is left as it is, for a run with it to put back.
      if (options_.undo) {
        parts_.notes.Note("--undo takes back what the journal says, and --no-journal reads none");
        return 1;
      }
      outcome_.counts.without_journal = true;
    } else if (int status = PutBackUnfinishedRun(parts_.fs, parts_.notes, options_.dry_run);
               status != 0) {
      // A run that did not end is put back before anything else.
      return status;
    }
    if (options_.undo) return UndoLastRun(parts_.fs, parts_.notes, options_.dry_run);
    WriteLine(parts_.console, "Getting Directory Tree stucture from CD-Rom...");
    if (int status = checks_.CheckStartDirectory(state_); status != 0) return status;
    PlanTheAreas();
    if (int status = CollectAndProcess(); status != 0) return status;
    outcome_.checked = true;
    return Finish();
  }

  // EndRun while the areas are written: the journal's end.
  void EndedEarly() override;
  // From the thread that ends the run on a signal.
  void EndedBySignal(int signal_number) override;

 private:
  int ReadTheSwitches(std::string_view command_tail);
  void PlanTheAreas();
  // The checks at the first area; once they pass, the journal is started.
  int CheckBeforeFirstArea();
  int StartJournal();
  // From the first area on, the lists of the coming directories are made
  // by the read-ahead's workers before the run comes there, the journal
  // having announced their slots; with no more to come, those not taken
  // go (StopListsAhead).
  void MakeListsAhead();
  void StopListsAhead();
  int CollectAndProcess();
  DirectoryVisit VisitDirectory(const DirQueueEntry& entry, size_t position);
  void NumberDirectory(const DirQueueEntry& entry);
  // The next batch of coming directories announced to the journal, when
  // the one at `position` is past the last.
  void AnnounceComing(size_t position);
  // The line of the directory just visited, when there is a report.
  void ReportVisit(const DirectoryVisit& visit);
  bool PassOverImported(AreaValues* area);
  int Finish();

  const LongOptions& options_;
  RunParts& parts_;
  RunOutcome& outcome_;
  RunState state_;
  RunChecks checks_;
  std::string start_;  // the /P directory with its backslash
  AreaNamer namer_;
  // The name --area-names gave the directory being visited; empty for its own.
  std::string_view area_name_;
  // The areas an earlier run made (--skip-imported).
  SkipImported imported_;
  DirQueue queue_;
  ReadAhead::DirectoryAt upcoming_;
  std::string base_;  // reused from directory to directory
  // The run's journal, from its first write on; none in a dry run.
  std::unique_ptr<RunJournal> journal_;
  std::shared_ptr<RunEnding> ending_;
  size_t position_ = 0;  // of the directory being visited, in the queue
};

int ImportRun::ReadTheSwitches(std::string_view command_tail) {
  Notes& notes = parts_.notes;
  ReadCommandLine(state_, command_tail);
  SetCursor(parts_.screen, 1, 1);
  ConsoleWrite(parts_.console, BannerText());
  // A switch the cut drops or shortens would be read otherwise than typed.
  if (std::string cut = CutTailProblem(command_tail); !cut.empty()) {
    notes.Note(cut);
    return 1;
  }
  // Every word a switch, each switch once.
  const TailCheck tail = CheckCommandTail(command_tail);
  if (!tail.problem.empty()) {
    notes.Note(tail.problem);
    return 1;
  }
  for (const std::string& warning : tail.warnings) notes.Note(warning);

  // An undo needs no switches: it takes back what the journal says.
  if (options_.undo) return 0;
  if (!HasRequiredSwitches(state_)) {
    PrintUsage(parts_.console);
    notes.Note(MissingSwitchesNote(state_));
    // A script that forgot a switch must not read success.
    return 1;
  }
  std::vector<std::string> warnings;
  std::string problem = CheckSwitchNumbers(state_, &warnings);
  for (const std::string& warning : warnings) notes.Note(warning);
  if (!problem.empty() || !ReadSwitches(state_, &problem)) {
    notes.Note(problem);
    return 1;
  }
  return 0;
}

// What FILECFG.PRO holds, and where an answer hangs on the tree, which
// directories become areas: read before the walk, told only at the first
// area.
void ImportRun::PlanTheAreas() {
  checks_.Plan(state_);
  if (options_.skip_imported && checks_.area_config_error() == kDosOk) {
    imported_.TakeAreas(checks_.area_config());
  }
  parts_.import.SetFirstAreaCheck([this] { return CheckBeforeFirstArea(); });
}

int ImportRun::CheckBeforeFirstArea() {
  if (int status = checks_.CheckBeforeFirstArea(state_); status != 0) return status;
  if (int status = StartJournal(); status != 0) return status;
  // The first area's slot is announced now that there is a journal.
  AnnounceComing(position_);
  MakeListsAhead();
  outcome_.checked = true;
  outcome_.position.Checked();
  return 0;
}

// Before the run's first write. From here on every way out ends the
// journal: a normal end and an EndRun say so in it; only a signal or a kill
// leaves it unfinished, for the next run to put back.
int ImportRun::StartJournal() {
  if (options_.dry_run || options_.no_journal) return 0;
  journal_ = std::make_unique<RunJournal>(parts_.fs, parts_.threads_of_its_own);
  const JournalRun run{LocalTimeNow(), std::string(TrimTrailingBlanks(start_)),
                       std::string(state_.ListNamePrefix.Trimmed())};
  if (int16_t error = journal_->Start(run, options_.skip_imported); error != kDosOk) {
    journal_.reset();
    parts_.notes.Note(JournalWriteFailure(error) +
                      ": nothing was imported. The journal lets the next run complete one that "
                      "is cut off, and --undo take it back; give --no-journal to import without "
                      "one");
    return error;
  }
  if (journal_->completes_earlier_run()) {
    parts_.notes.Note(std::string(kRunJournalName) +
                      ": this run completes the last one, which stopped: --undo takes back both");
  }
  parts_.import.SetJournal(journal_.get());
  ending_->Set(this);
  // EndRun runs on the run's own thread, the one that frees the run.
  AtEndRun([ending = ending_] {
    if (EndableRun* live = ending->Get()) live->EndedEarly();
  });
  // A signal's end keeps the marks of the areas that ended.
  if (parts_.on_signal_end) {
    parts_.on_signal_end(
        [ending = ending_](int signal_number) { ending->EndedBySignal(signal_number); });
  }
  return 0;
}

void ImportRun::EndedBySignal(int signal_number) {
  // A list made ahead and not taken is left to the next run to put back,
  // with no End, where it cannot be removed at once.
  if (parts_.read_ahead != nullptr && !parts_.read_ahead->StopMakingLists(kJournalExitMs)) return;
  journal_->EndBySignal(static_cast<uint32_t>(128 + signal_number), kJournalExitMs);
}

void ImportRun::MakeListsAhead() {
  // Under the numbered names alone: with --skip-imported an area may take
  // its record's list.
  if (parts_.directories_ahead == nullptr || options_.dry_run || !imported_.empty()) return;
  parts_.directories_ahead->MakeListsAhead(
      NumberedListsAhead(journal_.get(), state_.ListNamePrefix.Trimmed()), start_);
}

void ImportRun::StopListsAhead() {
  if (parts_.directories_ahead != nullptr) parts_.directories_ahead->MakeListsAhead(nullptr);
}

// An area being written when the run ends is taken back by the journal, its
// record too: FILECFG.PRO is left with whole areas only, as a kill leaves it
// once the next run has put it back, and --skip-imported completes both
// alike. Where that fails the journal stays unfinished, and the next run
// puts it back first.
void ImportRun::EndedEarly() {
  ending_->Set(nullptr);
  StopListsAhead();
  Notes& notes = parts_.notes;
  const std::string from = std::string(kRunJournalName) + ": ";
  if (!journal_->area_open()) {
    if (int16_t error = journal_->Finish(static_cast<uint32_t>(EndRunStatus()), true);
        error != kDosOk) {
      notes.Note(from + "could not be written (" + DosErrorReason(error) +
                 "): the next run puts back what it cannot tell was whole");
    }
    return;
  }
  // The putting back opens the area's files itself.
  parts_.data.export_file.Abandon();
  parts_.data.area_config_file.Close();
  journal_->CloseUnfinished();
  TakeBackOpenArea(parts_.fs, notes);
}

// Each collected directory is visited as soon as the breadth-first
// collection reaches it, in the order of the queue: the same order, and the
// same files, as collecting the whole tree first, from one reading of each
// directory.
// 0, or the status of the check at the first area that refused it.
int ImportRun::CollectAndProcess() {
  state_.AreaCount = 0;
  DirectoryTree tree(parts_.search, queue_, parts_.notes);
  // The visits write CurrentPath: the tree starts from a copy of the /P path.
  start_ = state_.CurrentPath.value();
  namer_.SetStart(TrimTrailingBlanks(start_));
  int refused = 0;
  tree.CollectDirectoryTree(start_, [&](const DirQueueEntry& entry, size_t position) {
    const DirectoryVisit visit = VisitDirectory(entry, position);
    if (visit.area.area == AreaOutcome::Area::kRefused) {
      refused = visit.area.refused_status;
      tree.Stop();
      return;
    }
    const std::string_view path = TrimTrailingBlanks(state_.CurrentPath.value());
    CountVisit(visit, path, outcome_.counts, parts_.notes);
    if (visit.area.area == AreaOutcome::Area::kMade) {
      namer_.AreaMade(area_name_.empty() ? state_.DirName.Trimmed() : area_name_, path);
    }
    ReportVisit(visit);
    outcome_.position.Left(outcome_.counts.areas_made, position, queue_.Count());
  });
  if (refused != 0) return refused;
  namer_.NoteSharedNames();
  outcome_.counts.paths_too_long = tree.left_out().path_too_long;
  outcome_.counts.past_queue_limit = tree.left_out().queue_full;
  return 0;
}

DirectoryVisit ImportRun::VisitDirectory(const DirQueueEntry& entry, size_t position) {
  position_ = position;
  // Announced first: the lists of its slots may be made ahead.
  AnnounceComing(position);
  if (parts_.directories_ahead != nullptr) {
    parts_.directories_ahead->SetDirectoriesAhead(queue_.Count() - position);
  }
  if (parts_.read_ahead != nullptr) {
    parts_.read_ahead->Reached(position, queue_.Count(), upcoming_, state_.CdListName.value());
  }
  NumberDirectory(entry);
  if (outcome_.file != nullptr) {
    outcome_.file->Reached(static_cast<size_t>(state_.AreaCount - 1),
                           TrimTrailingBlanks(state_.CurrentPath.value()));
  }
  DirectoryVisit visit;
  AreaValues area{state_};
  area_name_ = {};
  if (PassOverImported(&area)) {
    visit.imported_before = true;
    return visit;
  }
  const std::string_view path = TrimTrailingBlanks(state_.CurrentPath.value());
  area_name_ = namer_.NameFor(state_.DirName.Trimmed(), path);
  area.area_name = area_name_;
  area.describe = options_.describe;
  area.auto_columns = options_.columns == "auto";
  outcome_.position.Entering(path);
  area.journal_slot = static_cast<uint32_t>(position - 1);
  visit.area = parts_.import.ProcessDirectory(area);
  return visit;
}

// Each directory has the slot of its position, announced before it is
// visited with the ones the collection has queued after it.
void ImportRun::AnnounceComing(size_t position) {
  if (!journal_) return;
  if (int16_t error = vorn::AnnounceComing(*journal_, position, queue_,
                                           state_.ListNamePrefix.Trimmed(), imported_);
      error != kDosOk) {
    // No list is announced from a failed look at it: the run ends before
    // any of the coming areas is written.
    const std::string& list = journal_->failed_list();
    const int host_error = parts_.fs.host_error();
    parts_.notes.Note(list.empty()
                          ? JournalWriteFailure(error)
                          : list + " could not be opened: " +
                                (host_error != 0 ? HostReason(host_error) : DosErrorReason(error)) +
                                "; the areas from here on are not written");
    EndRun(error);
  }
}

void ImportRun::ReportVisit(const DirectoryVisit& visit) {
  if (outcome_.file == nullptr) return;
  ReportedDirectory reported;
  // Its number, the one its list file is named with.
  reported.number = static_cast<size_t>(state_.AreaCount - 1);
  reported.path = TrimTrailingBlanks(state_.CurrentPath.value());
  reported.name = area_name_.empty() ? TrimTrailingBlanks(state_.DirName.view()) : area_name_;
  reported.cd_list_name = state_.CdListName.value();
  reported.imported_before = visit.imported_before;
  reported.outcome = &visit.area;
  outcome_.file->Directory(reported);
}

// The directory's name, path and list file base name go into the state, and
// it takes the next number: a directory passed over keeps its number, so the
// others keep theirs.
void ImportRun::NumberDirectory(const DirQueueEntry& entry) {
  base_.assign(state_.ListNamePrefix.Trimmed()).append(std::to_string(state_.AreaCount));
  state_.ListFileBase.Assign(base_);
  ++state_.AreaCount;
  state_.DirName.Assign(entry.Name.view());
  state_.CurrentPath.Assign(entry.Path.view().substr(0, kMaxDirPathLength));
}

// Whether the directory being visited is passed over as imported before. Its
// record without its list (a run stopped in between) is not: the area then
// takes the record's list file, and no second record is made.
bool ImportRun::PassOverImported(AreaValues* area) {
  const SkipImported::Verdict verdict =
      imported_.Visit(TrimTrailingBlanks(state_.CurrentPath.value()), parts_.fs, parts_.notes);
  if (verdict.pass_over) return true;
  if (!verdict.record_list.empty()) {
    area->record_exists = true;
    area->record_list_file = verdict.record_list;
  }
  return false;
}

// What the disc gave trouble with on the way is counted: the run completed,
// but not all of it.
int ImportRun::Finish() {
  StopListsAhead();
  outcome_.position.Finished();
  RunCounts& summary = outcome_.counts;
  CountEnd(parts_.fs.problems(), options_.describe ? &parts_.import.description_stats() : nullptr,
           summary, parts_.notes);
  const int status = CompletedStatus(summary);
  // Its last records' close heard before the End says they are there.
  parts_.import.LetGoOfRecords();
  if (journal_) {
    ending_->Set(nullptr);
    if (int16_t error = journal_->Finish(static_cast<uint32_t>(status)); error != kDosOk) {
      parts_.notes.Note(JournalWriteFailure(error) +
                        ": the next run takes it for one that did not end, and finds it whole");
    }
  }
  WriteLine(parts_.console, "Done!!!");
  NoteAfterDone(summary, TrimTrailingBlanks(start_), state_.CdListName.value(), parts_.notes);
  return status;
}

}  // namespace

std::string BannerText() {
  return "VORN - CD file importer for Proboard - Version 1.05\r\n"
         "Turns the directories of a CD-ROM into file areas of the BBS.\r\n"
         "\r\n";
}

int RunMain(std::string_view command_tail, const LongOptions& options, RunParts& parts,
            RunOutcome& outcome) {
  return ImportRun(options, parts, outcome).Run(command_tail);
}

}  // namespace vorn
