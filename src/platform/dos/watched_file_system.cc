/*
 * Forwards each call to `real_` between Begin and Done, so that InProgress can tell another thread
 * which path is being waited for. The three share the count, the flag and the path under `mutex_`,
 * which is not held during the forwarded call, so a slow medium does not block the watcher. There
 * is one slot for the call in progress, so calls must not overlap: a second would replace the
 * path, and the first Done would clear the flag for both.
 */
#include "platform/dos/watched_file_system.h"

namespace vorn {

// Number and path are copied under one lock, so they belong to the same call. Between calls the
// outputs stay untouched.
bool WatchedFileSystem::InProgress(uint64_t* call, std::string* what) const {
  std::lock_guard<std::mutex> lock(mutex_);
  if (!in_progress_) return false;
  *call = calls_;
  *what = what_;
  return true;
}

void WatchedFileSystem::Begin(std::string_view dir, std::string_view name) {
  std::lock_guard<std::mutex> lock(mutex_);
  ++calls_;
  in_progress_ = true;
  // Joined without a separator, so `dir` must bring its own: "D:\GAMES\" and "A.ZIP" give
  // "D:\GAMES\A.ZIP".
  what_.assign(dir).append(name);
}

void WatchedFileSystem::Done() {
  std::lock_guard<std::mutex> lock(mutex_);
  in_progress_ = false;
}

// Only the opening is watched: the file is handed on unwrapped, so later reads through it do not
// show.
int16_t WatchedFileSystem::Open(std::string_view dos_name, OpenMode mode,
                                std::unique_ptr<File>* file) {
  Begin(dos_name);
  const int16_t error = real_.Open(dos_name, mode, file);
  Done();
  return error;
}

int16_t WatchedFileSystem::Create(std::string_view dos_name) {
  Begin(dos_name);
  const int16_t error = real_.Create(dos_name);
  Done();
  return error;
}

int16_t WatchedFileSystem::CreateNew(std::string_view dos_name) {
  Begin(dos_name);
  const int16_t error = real_.CreateNew(dos_name);
  Done();
  return error;
}

int16_t WatchedFileSystem::Remove(std::string_view dos_name) {
  Begin(dos_name);
  const int16_t error = real_.Remove(dos_name);
  Done();
  return error;
}

int16_t WatchedFileSystem::ListDirectory(std::string_view dos_dir, std::vector<DirEntry>* entries) {
  Begin(dos_dir);
  const int16_t error = real_.ListDirectory(dos_dir, entries);
  Done();
  return error;
}

int16_t WatchedFileSystem::Examine(std::string_view dos_dir, const DirEntry& entry,
                                   FileInfo* info) {
  Begin(dos_dir, entry.name);
  const int16_t error = real_.Examine(dos_dir, entry, info);
  Done();
  return error;
}

int16_t WatchedFileSystem::IdentifyDirectory(std::string_view dos_dir, uint64_t* device,
                                             uint64_t* inode) {
  Begin(dos_dir);
  const int16_t error = real_.IdentifyDirectory(dos_dir, device, inode);
  Done();
  return error;
}

int16_t WatchedFileSystem::ProbeCreate(std::string_view dos_name) {
  Begin(dos_name);
  const int16_t error = real_.ProbeCreate(dos_name);
  Done();
  return error;
}

bool WatchedFileSystem::CaseTwinOnPath(std::string_view dos_dir, std::string* component,
                                       std::vector<std::string>* host_names) {
  Begin(dos_dir);
  const bool twin = real_.CaseTwinOnPath(dos_dir, component, host_names);
  Done();
  return twin;
}

// The whole batch counts as one call under the directory's path, whichever entry is being read.
std::vector<char> WatchedFileSystem::ReadListedFiles(std::string_view dos_dir,
                                                     const std::vector<DirEntry>& entries,
                                                     const ReadListed& read) {
  Begin(dos_dir);
  std::vector<char> handed = real_.ReadListedFiles(dos_dir, entries, read);
  Done();
  return handed;
}

}  // namespace vorn
