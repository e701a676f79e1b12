/*
 * Turns each DOS path into a call on one drive: the name is normalised against the current
 * directory into a reused path member, DriveOf finds or makes the drive of its letter, and the
 * drive does the work. Where no drive answers, the calls that give a DOS error return path not
 * found. State that spans calls sits here: a freshly created file waits in hand_off_ for the Open
 * that follows, and notes_told_ lets Fetch see whether its reading told the user something.
 * Results fetched ahead are tried before a drive is asked, in Examine and TakeFetchedDizzes.
 */
#include "platform/drives/host_file_system.h"

#include "platform/dos/dos_error.h"
#include "platform/drives/make_drive.h"
#include "platform/host_files/host_path_syntax.h"

namespace vorn {

// Members are initialised in the order the header declares them: note_ and its counter come before
// drives_ and host_, which are handed note_ and may call it while being built.
HostFileSystem::HostFileSystem(const std::map<char, std::string>& drives, const std::string& cwd,
                               Note note)
    : note_([this, note = std::move(note)](std::string_view line) {
        // Counted even when no receiver was given, since Fetch compares the count and not the
        // text.
        ++notes_told_;
        if (note) note(line);
      }),
      drives_(drives, cwd, note_),
      cwd_(cwd),
      host_(drives_, note_) {}

HostFileSystem::HostFileSystem(const DriveMap& drives, const std::string& cwd, Note note)
    : note_([this, note = std::move(note)](std::string_view line) {
        ++notes_told_;
        if (note) note(line);
      }),
      drives_(drives, note_),
      cwd_(cwd),
      host_(drives_, note_) {}

// Leaves hand_off_ alone, unlike Make, so a probe does not cost the next Open its created file.
int16_t HostFileSystem::ProbeCreate(std::string_view dos_name) {
  host_.host_error = 0;
  NormalizeDosName(dos_name, drives_.current(), &path_);
  Drive* drive = DriveOf(path_.drive);
  return drive != nullptr ? drive->ProbeCreate(path_) : int16_t{kDosPathNotFound};
}

bool HostFileSystem::CaseTwinOnPath(std::string_view dos_dir, std::string* component,
                                    std::vector<std::string>* host_names) {
  NormalizeDosName(dos_dir, drives_.current(), &path_);
  Drive* drive = DriveOf(path_.drive);
  // Depth 0 stands for both no drive and no twin, and then *component is left untouched. Otherwise
  // it is the path cut after that many components.
  size_t depth = drive != nullptr ? drive->CaseTwinDepth(path_, host_names) : 0;
  if (depth == 0) return false;
  *component = DosDirectoryText(path_, depth);
  return true;
}

std::vector<char> HostFileSystem::ReadListedFiles(std::string_view dos_dir,
                                                  const std::vector<DirEntry>& entries,
                                                  const ReadListed& read) {
  NormalizeDosName(dos_dir, drives_.current(), &path_);
  Drive* drive = DriveOf(path_.drive);
  if (drive == nullptr) return std::vector<char>(entries.size(), 0);
  return drive->ReadListedFiles(entries, read);
}

std::vector<char> HostFileSystem::TakeFetchedDizzes(std::string_view dos_dir,
                                                    const std::vector<DirEntry>& entries,
                                                    std::vector<ArchiveDiz>* dizzes) {
  NormalizeDosName(dos_dir, drives_.current(), &path_);
  // Where names are looked up by case first, the file Open finds may not
  // be the one of the exact name that the worker read.
  if (host_.resolver.PrefersCase(path_.drive)) return std::vector<char>(entries.size(), 0);
  return host_.take_over.TakeDizzes(entries, dizzes);
}

void HostFileSystem::WorkingDirectory(std::string* host, std::string* dos) const {
  *host = NativePath(cwd_);
  *dos = FormatDosPath(drives_.current());
}

Drive* HostFileSystem::DriveOf(char letter) {
  // Slot 26 is for letter 0, a path from the host's root; 'A' is slot 0, 'C' slot 2. A lower-case
  // letter gets null, so callers pass the letter of a normalised path.
  size_t slot = 26;
  if (letter != 0) {
    if (letter < 'A' || letter > 'Z') return nullptr;
    slot = static_cast<size_t>(letter - 'A');
  }
  if (!made_[slot]) {
    // Set before the making and kept when it gives null, so an unmapped letter is tried, and
    // noted, once.
    made_[slot] = true;
    drive_of_[slot] = MakeDrive(letter, drives_, host_);
    if (drive_of_[slot]) drive_of_[slot]->KeepFilesRead(files_read_);
  }
  return drive_of_[slot].get();
}

uint64_t HostFileSystem::unreadable_directories() const {
  uint64_t count = 0;
  for (const std::unique_ptr<Drive>& drive : drive_of_) {
    if (drive) count += drive->unreadable_directories();
  }
  return count;
}

const DiscTroubleCounts& HostFileSystem::problems() const {
  // Copied afresh at each call, so the sum never builds up: 2 disc errors and 1 unreadable
  // directory give 3 however often it is asked. The reference returned shows the new figures after
  // the next call.
  told_ = host_.trouble.problems();
  told_.disc_errors += unreadable_directories();
  return told_;
}

int16_t HostFileSystem::Open(std::string_view dos_name, OpenMode mode,
                             std::unique_ptr<File>* file) {
  // Whatever file the caller still held here is closed first, and its lock with it, before the new
  // open is tried.
  file->reset();
  host_.host_error = 0;
  NormalizeDosName(dos_name, drives_.current(), &path_);
  if (Writes(mode)) {
    if (hand_off_.Take(path_, file)) return kDosOk;
  } else {
    // A read-only open does not take the created file over; it is let go first, so its lock does
    // not outlast this call.
    hand_off_.Drop();
  }
  Drive* drive = DriveOf(path_.drive);
  return drive != nullptr ? drive->Open(path_, mode, file) : int16_t{kDosPathNotFound};
}

int16_t HostFileSystem::Create(std::string_view dos_name) { return Make(dos_name, false); }

int16_t HostFileSystem::CreateNew(std::string_view dos_name) { return Make(dos_name, true); }

int16_t HostFileSystem::Make(std::string_view dos_name, bool only_new) {
  // An earlier created file is let go before anything else, even if this create then fails.
  hand_off_.Drop();
  host_.host_error = 0;
  NormalizeDosName(dos_name, drives_.current(), &path_);
  Drive* drive = DriveOf(path_.drive);
  if (drive == nullptr) return kDosPathNotFound;
  std::unique_ptr<File> made;
  if (int16_t error = only_new ? drive->CreateNew(path_, &made) : drive->Create(path_, &made);
      error != kDosOk) {
    return error;
  }
  // Reached on success only: a failed create leaves nothing to hand over and does not make earlier
  // listings stale.
  hand_off_.Keep(path_, std::move(made));
  creations_.Add();
  return kDosOk;
}

int16_t HostFileSystem::Remove(std::string_view dos_name) {
  hand_off_.Drop();
  host_.host_error = 0;
  NormalizeDosName(dos_name, drives_.current(), &path_);
  Drive* drive = DriveOf(path_.drive);
  return drive != nullptr ? drive->Remove(path_) : int16_t{kDosPathNotFound};
}

int16_t HostFileSystem::ListDirectory(std::string_view dos_dir, std::vector<DirEntry>* entries) {
  entries->clear();
  hand_off_.Drop();
  host_.ListingAsked();
  NormalizeDosName(dos_dir, drives_.current(), &path_);
  Drive* drive = DriveOf(path_.drive);
  return drive != nullptr ? drive->ListDirectory(path_, entries) : int16_t{kDosPathNotFound};
}

int16_t HostFileSystem::Examine(std::string_view dos_dir, const DirEntry& entry, FileInfo* info) {
  if (host_.take_over.Info(entry, info)) return kDosOk;
  // The directory's text is the key to the kept path. The flag is needed because examined_dir_
  // starts empty and would match an empty dos_dir before any path was normalised.
  if (!examined_valid_ || dos_dir != examined_dir_) {
    NormalizeDosName(dos_dir, drives_.current(), &examined_path_);
    examined_dir_.assign(dos_dir);
    examined_valid_ = true;
  }
  Drive* drive = DriveOf(examined_path_.drive);
  return drive != nullptr ? drive->Examine(examined_path_, entry, info) : int16_t{kDosPathNotFound};
}

int16_t HostFileSystem::IdentifyDirectory(std::string_view dos_dir, uint64_t* device,
                                          uint64_t* inode) {
  NormalizeDosName(dos_dir, drives_.current(), &path_);
  Drive* drive = DriveOf(path_.drive);
  return drive != nullptr ? drive->IdentifyDirectory(path_, device, inode)
                          : int16_t{kDosPathNotFound};
}

void HostFileSystem::Fetch(std::string_view dos_dir, std::string_view list_name,
                           FetchedDirectory* out) {
  *out = FetchedDirectory{};
  NormalizeDosName(dos_dir, drives_.current(), &path_);
  Drive* drive = DriveOf(path_.drive);
  out->unfit = drive == nullptr || drive->read_ahead_use() != ReadAheadUse::kFetch;
  if (out->unfit) return;
  std::string name(dos_dir);
  // Joined without a separator, so dos_dir must end in one: "D:\GAMES\" and "FILES.BBS" give
  // "D:\GAMES\FILES.BBS".
  name.append(list_name);
  NormalizeDosName(name, drives_.current(), &list_path_);
  // The list file is read from the directory's own drive, or not at all.
  if (list_path_.drive != path_.drive) return;
  const uint64_t told = notes_told_;
  // The drive's Fetch runs before the second reading of the counter, as && goes left to right. One
  // note told during it, say 3 before and 4 after, leaves quiet false.
  out->quiet = drive->Fetch(path_, list_path_, out) && notes_told_ == told;
}

void HostFileSystem::MakeListsAhead(ListAt list_at, std::string_view cd_dir) {
  ReadAhead* ahead = host_.take_over.ahead();
  if (ahead == nullptr) return;
  // An empty function is the request to stop; an unmapped cd_dir, below, returns without changing
  // what was planned.
  if (!list_at) {
    ahead->StopMakingLists();
    return;
  }
  NormalizeDosName(cd_dir, drives_.current(), &planned_path_);
  const DriveEntry* cd = drives_.Find(planned_path_.drive);
  if (cd == nullptr) return;
  std::string cd_root = cd->host_path;
  // The closing slash keeps the prefix test to whole components: with "/mnt/cd/", a list in
  // "/mnt/cd/games" is refused, while one in "/mnt/cd2" is allowed.
  if (cd_root.empty() || cd_root.back() != '/') cd_root.push_back('/');
  ahead->PlanLists([this, list_at = std::move(list_at), cd_root](
                       size_t index, std::string* host_dir, std::string* host_name) {
    const std::string name = list_at(index);
    if (name.empty()) return false;
    // Uses planned_path_ and not path_, as the function is kept by the read-ahead and called with
    // an index later. It captures this, so the file system must outlive the plan.
    NormalizeDosName(name, drives_.current(), &planned_path_);
    Drive* drive = DriveOf(planned_path_.drive);
    if (drive == nullptr || !drive->PlanListAhead(planned_path_, host_dir, host_name)) return false;
    // Within the CD's drive a listing would show the list early.
    return (*host_dir + '/').compare(0, cd_root.size(), cd_root) != 0;
  });
}

}  // namespace vorn
