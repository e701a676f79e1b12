/*
 * Answers the run's opens, listings, existence checks and examinations from what a read-ahead
 * worker already fetched, as long as that still holds. The last fetch handed over stays in
 * fetched_, and the methods draw on it in turn: TakeListing has to come before Info and
 * TakeDizzes, which work only on entries of a listing it gave out. NoteCreated feeds writes_,
 * against which fetched parts are tested by device and inode. A false result or a zero flag means
 * only that nothing was taken.
 */
#include "platform/readahead/fetched_take_over.h"

#include <sys/stat.h>

#include <algorithm>
#include <new>

#include "platform/dos/dos_error.h"
#include "platform/host_files/entry_calls.h"

namespace vorn {

// A null from TakeCurrent leaves the earlier fetch in place, so its parts can be taken over
// several calls. A new fetch frees the old one, so the returned pointer holds only until the next
// take.
FetchedDirectory* FetchedTakeOver::FetchedFor(const std::string& dos_dir) {
  if (std::unique_ptr<FetchedDirectory> taken = ahead_->TakeCurrent()) fetched_ = std::move(taken);
  if (!fetched_ || !fetched_->quiet || fetched_->dir != dos_dir) return nullptr;
  return fetched_.get();
}

bool FetchedTakeOver::TakeList(const std::string& dos_dir, const std::string& list_name,
                               std::unique_ptr<File>* file, int16_t* error) {
  FetchedDirectory* fetched = FetchedFor(dos_dir);
  // The directory test also covers a list that was absent: it has no inode to look up, but a file
  // made there since may be that list.
  if (fetched == nullptr || fetched->list == FetchedDirectory::List::kUnknown ||
      fetched->list_name != list_name ||
      writes_.HasDirectory(fetched->dir_device, fetched->dir_inode) ||
      writes_.HasFile(fetched->list_device, fetched->list_inode)) {
    return false;
  }
  const bool opened = fetched->list == FetchedDirectory::List::kOpened;
  // Taken once: a second open reads the file itself.
  fetched->list = FetchedDirectory::List::kUnknown;
  // An absent list is an answer too: true means the open is settled, with its outcome in *error.
  if (!opened) {
    *error = kDosFileNotFound;
    return true;
  }
  file->reset(new (std::nothrow) BytesFile(std::move(fetched->list_bytes)));
  *error = *file ? int16_t{kDosOk} : int16_t{kDosInsufficientMemory};
  return true;
}

bool FetchedTakeOver::TakeListing(const std::string& dos_dir, std::vector<DirEntry>* entries,
                                  DeliveredListing* listed) {
  FetchedDirectory* fetched = FetchedFor(dos_dir);
  if (fetched == nullptr || !fetched->listed ||
      writes_.HasDirectory(fetched->dir_device, fetched->dir_inode)) {
    return false;
  }
  // Taken again while the run made no file in the directory: a listing is
  // asked for again after a file was made anywhere (a made list's search
  // comes before its BBS list is made, its conversion after), and what was
  // fetched still holds for a directory the run wrote nothing in.
  *entries = fetched->entries;
  fetched->examinable = true;
  listed->Close();
  listed->dir = fetched->host_dir;
  listed->id = fetched->listing;
  listed->device = fetched->dir_device;
  listed->inode = fetched->dir_inode;
  return true;
}

bool FetchedTakeOver::KnownAbsent(const std::string& dos_dir, const std::string& name) {
  FetchedDirectory* fetched = FetchedFor(dos_dir);
  if (fetched == nullptr || !fetched->complete ||
      writes_.HasDirectory(fetched->dir_device, fetched->dir_inode)) {
    return false;
  }
  // The search needs the entries sorted by name. With A and C held, a search for B stops at C,
  // which differs, so B is absent.
  const std::vector<DirEntry>& entries = fetched->entries;
  auto it = std::lower_bound(entries.begin(), entries.end(), name,
                             [](const DirEntry& e, const std::string& n) { return e.name < n; });
  return it == entries.end() || it->name != name;
}

void FetchedTakeOver::AskForWideDirectory(const std::string& dos_dir, std::string_view name) {
  if (ahead_ != nullptr) ahead_->FetchReached(dos_dir, name);
}

bool FetchedTakeOver::Info(const DirEntry& entry, FileInfo* info) const {
  if (!fetched_ || !fetched_->examinable || entry.listing != fetched_->listing ||
      entry.index >= fetched_->files.size()) {
    return false;
  }
  const FetchedFile& file = fetched_->files[entry.index];
  if (!file.valid || writes_.HasFile(file.device, file.inode)) return false;
  *info = file.info;
  return true;
}

std::vector<char> FetchedTakeOver::TakeDizzes(const std::vector<DirEntry>& entries,
                                              std::vector<ArchiveDiz>* dizzes) {
  std::vector<char> taken(entries.size(), 0);
  if (!fetched_ || !fetched_->examinable || fetched_->dizzes.empty()) return taken;
  std::vector<FetchedDiz>& fetched = fetched_->dizzes;
  for (size_t i = 0; i < entries.size(); ++i) {
    const DirEntry& entry = entries[i];
    if (entry.listing != fetched_->listing) continue;
    // In the order of the listing's entries.
    auto it = std::lower_bound(fetched.begin(), fetched.end(), entry.index,
                               [](const FetchedDiz& d, size_t index) { return d.entry < index; });
    // With archives at entries 2 and 5, index 3 stops at 5 and is skipped.
    if (it == fetched.end() || it->entry != entry.index ||
        writes_.HasFile(it->file.device, it->file.inode)) {
      continue;
    }
    (*dizzes)[i] = std::move(it->diz);
    taken[i] = 1;
  }
  // The results were moved out, so a second call takes nothing.
  fetched.clear();
  return taken;
}

bool FetchedTakeOver::TakeMadeList(const std::string& host_dir, const std::string& host_name,
                                   UniqueFd* fd) {
  // The directory reached last, whether or not its other parts are taken.
  if (std::unique_ptr<FetchedDirectory> taken = ahead_->TakeCurrent()) fetched_ = std::move(taken);
  return ahead_->TakeMadeList(host_dir, host_name, fd);
}

void FetchedTakeOver::NoteCreated(const std::string& dir, const FileIdentity* cut) {
  if (cut != nullptr) writes_.AddFile(cut->device, cut->inode);
  // Files made in a row in one directory cost one stat. The name is kept only after a stat that
  // worked, so a failed one is tried again at the next file.
  if (dir == written_dir_) return;
  struct stat st;
  if (StatPath(dir, &st)) {
    writes_.AddDirectory(static_cast<uint64_t>(st.st_dev), static_cast<uint64_t>(st.st_ino));
    written_dir_ = dir;
  }
}

}  // namespace vorn
