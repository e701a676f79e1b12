/*
 * Records how far a run has come and words the note for a run that is cut short. The run reports
 * through Checked, then Entering and Left around a directory, then Finished; EndingNote chooses
 * its sentence from the flags and the directory name these leave behind.
 */
#include "control/report/run_position.h"

namespace vorn {
namespace {

std::string Areas(uint64_t count) {
  return std::to_string(count) + (count == 1 ? " area was made" : " areas were made");
}

}  // namespace

RunPosition::RunPosition(const RunPosition& other) { *this = other; }

// A mutex cannot be copied, so the fields are copied by hand, and a new field must be added here
// too. The copy constructor relies on this as well.
RunPosition& RunPosition::operator=(const RunPosition& other) {
  // Without this test a self-assignment would lock the same mutex twice.
  if (this == &other) return *this;
  std::scoped_lock lock(mutex_, other.mutex_);
  checked_ = other.checked_;
  finished_ = other.finished_;
  areas_made_ = other.areas_made_;
  directories_done_ = other.directories_done_;
  directories_found_ = other.directories_found_;
  dir_ = other.dir_;
  return *this;
}

void RunPosition::Checked() {
  std::lock_guard<std::mutex> lock(mutex_);
  checked_ = true;
}

void RunPosition::Entering(std::string_view dir) {
  std::lock_guard<std::mutex> lock(mutex_);
  dir_.assign(dir);
}

// The figures are running totals that replace the old ones, not amounts to add.
void RunPosition::Left(uint64_t areas_made, uint64_t done, uint64_t found) {
  std::lock_guard<std::mutex> lock(mutex_);
  areas_made_ = areas_made;
  directories_done_ = done;
  directories_found_ = found;
  dir_.clear();
}

RunPosition::Figures RunPosition::figures() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return {directories_done_, directories_found_, areas_made_};
}

void RunPosition::Finished() {
  std::lock_guard<std::mutex> lock(mutex_);
  finished_ = true;
  dir_.clear();
}

std::string RunPosition::EndingNote(std::string_view signal_name, bool dry_run) const {
  std::string note = "ended by " + std::string(signal_name);
  std::lock_guard<std::mutex> lock(mutex_);
  // The order of the tests decides the wording: a dry run that has finished still says that
  // nothing was written.
  if (!checked_) return note + " before the first write: nothing was written";
  if (dry_run) return note + " in a dry run: nothing was written";
  if (finished_) return note + " at the end of the run, once every directory was imported";
  note += " after " + Areas(areas_made_);
  if (!dir_.empty()) note += "; " + dir_ + " was being imported and may be incomplete";
  // A record without its list, or a list cut short, is what the next run
  // with --skip-imported takes up.
  return note + ": run again with --skip-imported to complete the import";
}

}  // namespace vorn
