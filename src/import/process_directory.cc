#include "import/process_directory.h"

#include <chrono>
#include <string>
#include <utility>

#include "platform/dos/dos_error.h"
#include "platform/dos/dos_name.h"
#include "platform/host_files/host_error.h"
#include "platform/host_process/process.h"
#include "ui/end_run.h"
#include "ui/open_file_checked.h"

namespace vorn {
namespace {

constexpr std::string_view kClearFilename =
    "                                               \r";  // 47 blanks

}  // namespace

void AreaImport::EndOnWriteFailure(const DeclaredFile& file, int16_t error) {
  // A list cut short would pass for a whole one; empty again, a later run
  // with --skip-imported knows to write it.
  if (&file == &data_.export_file) data_.export_file.Abandon();
  // The report keeps the DOS number and text; the note says what the host said.
  const DeclaredFile::WriteFailure& failure = file.write_failure();
  std::string name(TrimTrailingBlanks(file.Name()));
  if (failure.host_error != 0) {
    notes_.Note(name + " could not be written: " + HostReason(failure.host_error));
  }
  if (failure.torn) {
    const char* unit = &file == &data_.area_config_file ? "record" : "line";
    notes_.Note(name + " is damaged: the failed write could not be taken back, so the file now" +
                " ends in a partial " + unit + " from offset " + std::to_string(failure.torn_at) +
                " on");
  }
  ReportFileError(file.Name() + " File could not be written", error, file, data_.errors, screen_);
  EndRun(error);
}

AreaOutcome AreaImport::ProcessDirectory(const AreaValues& area) {
  AreaOutcome outcome;
  text_.assign("Processing Directory: ").append(area.run.CurrentPath.value()).push_back('\r');
  ConsoleWrite(console_, text_);

  std::string_view path = TrimTrailingBlanks(area.run.CurrentPath.value());
  if (!NameCdList(path, area.run.CdListName.value())) {
    outcome.area = AreaOutcome::Area::kListNameTooLong;
    return outcome;
  }
  if (int16_t error = data_.import_file.Open(); error != kDosOk) {
    // Only a list that is not there is made from the directory: one that is
    // there but cannot be read is not the operator's to replace.
    if (!area.describe || error != kDosFileNotFound ||
        made_list_.Collect(path, area.run.CdListName.value()) == 0) {
      return outcome;
    }
    outcome.list_made = true;
  }

  text_.assign("AREA: ");
  if (area.area_name.empty()) {
    text_.append(area.run.DirName.view());
  } else {
    // In the directory name's field; the record holds the whole name.
    text_.append(area.area_name.substr(0, area.run.DirName.view().size()));
    text_.resize(6 + area.run.DirName.view().size(), ' ');
  }
  text_.append("\r\n");
  ConsoleWrite(console_, text_);
  if (first_area_check_) {
    int status = std::exchange(first_area_check_, nullptr)();
    if (status != 0) {
      data_.import_file.Close();
      outcome.area = AreaOutcome::Area::kRefused;
      outcome.refused_status = status;
      return outcome;
    }
  }
  NameListFile(area);
  BeginArea(area, path);
  // The list is made before its record: a list that cannot be made leaves
  // no record pointing at it.
  const bool held_lines = OpenListFile(area.record_exists);
  if (!area.record_exists) AppendAreaRecord();
  outcome.area = AreaOutcome::Area::kMade;
  outcome.list_file = list_file_;
  ConvertList(area, path, &outcome);
  // Appended to only when a line was added after the old ones.
  outcome.list_appended = held_lines && outcome.entries_written > 0;
  if (outcome.list_appended) {
    // Usually a second import under the same /N prefix: two areas would
    // then share one list.
    notes_.Note("the list file " + list_file_ +
                " already held lines: this run's lines went after them (an earlier import "
                "with the same /N prefix?)");
  }
  CloseLists(outcome.list_made);
  EndArea(area);
  return outcome;
}

bool AreaImport::NameCdList(std::string_view path, std::string_view cd_list_name) {
  cd_list_.assign(path).append(cd_list_name);
  data_.text_file_name.Assign(cd_list_);
  if (!data_.text_file_name.cut()) return true;
  notes_.Note("directory " + std::string(path) + " is left out: the name of its list file " +
              cd_list_ + " is longer than " + std::to_string(TextFileName::kSize) + " characters");
  return false;
}

void AreaImport::NameListFile(const AreaValues& area) {
  if (area.record_exists) {
    list_file_.assign(area.record_list_file);
  } else {
    list_file_.assign(area.run.ListFileBase.Trimmed()).append(".BBS");
  }
  if (list_file_.size() > TextFileName::kSize) {
    notes_.Note("the list file name " + list_file_ + " is longer than " +
                std::to_string(TextFileName::kSize) + " characters: give /N a shorter prefix");
    EndRun(1);
  }
  // DOS would cut a longer name to 8.3, and two areas would share one list.
  std::string_view list_name =
      std::string_view(list_file_).substr(list_file_.find_last_of("\\/:") + 1);
  if (!IsValidShortName(list_name)) {
    notes_.Note("the list file name " + list_file_ +
                " is not a DOS 8.3 name: give /N a shorter name part");
    EndRun(1);
  }
}

void AreaImport::BeginArea(const AreaValues& area, std::string_view path) {
  FileAreaRecord& record = data_.area_record;
  if (!area.record_exists) {
    record.AssignArea(area.area_name.empty() ? area.run.DirName.Trimmed() : area.area_name,
                      list_file_, path, AccessLevel(area.run.AccessLevel),
                      GroupNumber(area.run.GroupNumber));
  }
  if (journal_ == nullptr) return;
  // The Begin is written (the journal's file, not yet the disk) before the
  // record and the list are touched: a kill after it is taken back by it.
  if (int16_t error =
          journal_->BeginArea(area.journal_slot, area.record_exists ? nullptr : &record);
      error != kDosOk) {
    EndOnJournalFailure(error);
  }
}

void AreaImport::EndArea(const AreaValues& area) {
  if (journal_ == nullptr) return;
  // After the list is closed: its lines are all out of the program.
  if (int16_t error = journal_->EndArea(area.journal_slot, data_.export_file.data_end(),
                                        data_.export_file.appended_crc());
      error != kDosOk) {
    EndOnJournalFailure(error);
  }
}

void AreaImport::EndOnJournalFailure(int16_t error) {
  notes_.Note(JournalWriteFailure(error));
  EndRun(error);
}

void AreaImport::AppendAreaRecord() {
  OpenFileChecked(data_.area_config_file, data_, screen_, &notes_);
  const FileAreaRecord& record = data_.area_record;
  if (int16_t error = data_.area_config_file.Append(record); error != kDosOk) {
    EndOnWriteFailure(data_.area_config_file, error);
  }
  // Kept open for the next areas' records while it may be held.
  if (int16_t error = data_.area_config_file.Release(); error != kDosOk) {
    EndOnWriteFailure(data_.area_config_file, error);
  }
}

void AreaImport::LetGoOfRecords() {
  if (int16_t error = data_.area_config_file.Close(); error != kDosOk && error != kDosFileNotOpen) {
    EndOnWriteFailure(data_.area_config_file, error);
  }
}

bool AreaImport::OpenListFile(bool may_exist) {
  data_.text_file_name.Assign(list_file_);
  // A list that is not there yet is made at once, the make its own probe;
  // one that is there, or cannot be made so, is opened as DOS opens it.
  if (may_exist || data_.export_file.CreateNew() != kDosOk) WaitWhileListLocked();
  OpenFileChecked(data_.export_file, data_, screen_, &notes_);
  return data_.export_file.HeldData();
}

void AreaImport::WaitWhileListLocked() {
  // An open that succeeds here is the one OpenFileChecked takes.
  if (list_lock_wait_.count() == 0 || data_.export_file.Open() != kDosFileLocked) return;
  notes_.Note("the list file " + list_file_ +
              " is locked by another program (the BBS, with the area open?): waiting up to " +
              std::to_string(std::chrono::ceil<std::chrono::seconds>(list_lock_wait_).count()) +
              " seconds for it");
  const auto give_up = std::chrono::steady_clock::now() + list_lock_wait_;
  while (std::chrono::steady_clock::now() < give_up) {
    PauseMilliseconds(static_cast<int>(list_lock_step_.count()));
    if (data_.export_file.Open() != kDosFileLocked) return;
  }
}

void AreaImport::ConvertList(const AreaValues& area, std::string_view path, AreaOutcome* outcome) {
  Describing describing;
  if (area.describe) {
    descriptions_.SetDirectory(path);
    if (outcome->list_made) descriptions_.ReadArchivesAhead(made_list_.archives());
    describing.descriptions = &descriptions_;
  }
  ConversionResult converted;
  if (outcome->list_made) {
    converted = converter_.ConvertFileList(made_list_, data_.export_file, data_.tex, path,
                                           MadeList::kStartColumn, describing);
  } else {
    // The list's own layout, read from the whole list before it is converted.
    ListLayout layout;
    if (area.auto_columns) {
      data_.import_file.Start();
      layout = ReadListLayout(data_.import_file);
    }
    data_.import_file.Start();
    converted = converter_.ConvertFileList(data_.import_file, data_.export_file, data_.tex, path,
                                           static_cast<size_t>(area.run.StartColumn), describing,
                                           area.auto_columns ? &layout : nullptr);
  }
  if (converted.error != kDosOk) EndOnWriteFailure(data_.export_file, converted.error);
  outcome->entries_written = converted.entries_written;
  outcome->files_not_found = converted.files_not_found;
  outcome->names_not_found = std::move(converted.names_not_found);
  outcome->files_hidden = converted.files_hidden;
  outcome->names_hidden = std::move(converted.names_hidden);
  outcome->without_description = converted.without_description;
  outcome->lines_cut = converted.lines_cut;
  outcome->words_cut = converted.words_cut;
  outcome->described_from_descript_ion = converted.described_from_descript_ion;
  outcome->described_from_diz = converted.described_from_diz;
  outcome->written_without_description = converted.written_without_description;
  if (!outcome->list_made && data_.import_file.read_failed()) {
    std::string reason;
    if (data_.import_file.read_error() != 0) {
      reason = " (" + HostReason(data_.import_file.read_error()) + ")";
    }
    notes_.Note("reading " + cd_list_ + " failed" + reason + ": the rest of its list is left out");
    outcome->list_read_failed = true;
    outcome->list_read_error = data_.import_file.read_error();
  }
}

void AreaImport::CloseLists(bool list_made) {
  ConsoleWrite(console_, kClearFilename);
  if (!list_made) data_.import_file.Close();
  // Written while the file is still open, so a failure can take the list back.
  if (int16_t error = data_.export_file.WritePending(); error != kDosOk) {
    EndOnWriteFailure(data_.export_file, error);
  }
  if (int16_t error = data_.export_file.Close(); error != kDosOk) {
    EndOnWriteFailure(data_.export_file, error);
  }
}

}  // namespace vorn
