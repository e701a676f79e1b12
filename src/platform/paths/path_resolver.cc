#include "platform/paths/path_resolver.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>

#include "platform/host_files/directory_names.h"
#include "platform/host_files/entry_calls.h"
#include "platform/host_files/host_error.h"

namespace vorn {
namespace {

constexpr size_t kMaxNameListings = 8;

std::string Join(const std::string& dir, std::string_view name) {
  std::string path(dir);
  if (path.empty() || path.back() != '/') path.push_back('/');
  path.append(name);
  return path;
}

bool SameTime(const timespec& a, const timespec& b) {
  return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec;
}

int16_t DirectoryError(int error) { return DosErrorFromErrno(error, HostErrorContext::kDirectory); }

// The directory was there a moment ago: one gone meanwhile is 3, while a
// failure to read it (a failing device, permission, memory) is what the
// host said, as for a file it could not open.
int16_t ListingError(int error) {
  return error == ENOENT || error == ENOTDIR ? DirectoryError(error) : DosErrorFromErrno(error);
}

}  // namespace

const std::string* PathResolver::DriveRoot(char drive) {
  const DriveEntry* found = drives_.Find(drive);
  return found == nullptr ? nullptr : &found->host_path;
}

void PathResolver::BuildKey(const DosPath& path, size_t count) {
  key_.assign(1, path.drive == 0 ? '\\' : path.drive);
  prefix_ends_.clear();
  prefix_ends_.push_back(key_.size());
  for (size_t i = 0; i < count; ++i) {
    key_.push_back('\\');
    key_.append(path.components[i]);
    prefix_ends_.push_back(key_.size());
  }
}

const std::string* PathResolver::DeepestResolved(size_t count, size_t* depth) const {
  for (size_t d = count + 1; d-- > 0;) {
    auto it = resolved_.find(std::string_view(key_).substr(0, prefix_ends_[d]));
    if (it != resolved_.end()) {
      *depth = d;
      return &it->second;
    }
  }
  return nullptr;
}

int16_t PathResolver::ResolveDirectory(const DosPath& path, size_t count, std::string* host_dir) {
  const std::string* root = DriveRoot(path.drive);
  if (root == nullptr) return kDosPathNotFound;

  BuildKey(path, count);
  size_t depth = 0;
  const std::string* cached = DeepestResolved(count, &depth);
  std::string dir = cached == nullptr ? std::string() : *cached;
  if (resolved_.size() >= resolved_to_keep_) resolved_.clear();
  ForgetLocated();

  struct stat st;
  if (cached == nullptr) {
    if (!StatPath(*root, &st) || !S_ISDIR(st.st_mode)) {
      drives_.NoteUnusable(path.drive);
      return kDosPathNotFound;
    }
    dir = *root;
    resolved_.emplace(key_.substr(0, prefix_ends_[0]), dir);
  }

  for (size_t i = depth; i < count; ++i) {
    const std::string& component = path.components[i];
    std::string host_name;
    int16_t error = kDosOk;
    std::string next;
    if (spellings_->Find(std::string_view(key_).substr(0, prefix_ends_[i]), component,
                         &host_name)) {
      // A listing showed it a directory moments ago; a directory gone since
      // fails the call made in it.
      dir = Join(dir, host_name);
      resolved_.emplace(key_.substr(0, prefix_ends_[i + 1]), dir);
      continue;
    }
    if (LookUpByCaseFirst(path.drive, dir, component, &host_name, &error)) {
      if (error != kDosOk) return error == kDosFileNotFound ? int16_t{kDosPathNotFound} : error;
      next = Join(dir, host_name);
      if (!StatPath(next, &st)) return DirectoryError(errno);
    } else if (next = Join(dir, component); !StatPath(next, &st)) {
      if (errno != ENOENT) return DirectoryError(errno);
      error = FindByUpperName(dir, component, &host_name);
      if (error != kDosOk) return error == kDosFileNotFound ? int16_t{kDosPathNotFound} : error;
      NoteSpelling(path.drive, component, host_name);
      next = Join(dir, host_name);
      if (!StatPath(next, &st)) return DirectoryError(errno);
    }
    if (!S_ISDIR(st.st_mode)) return kDosPathNotFound;
    dir = std::move(next);
    resolved_.emplace(key_.substr(0, prefix_ends_[i + 1]), dir);
  }
  *host_dir = std::move(dir);
  return kDosOk;
}

PathResolver::Located* PathResolver::FindLocated(const DosPath& path, size_t count) {
  for (Located& located : located_) {
    if (located.valid && located.drive == path.drive && located.components.size() == count &&
        std::equal(located.components.begin(), located.components.end(), path.components.begin())) {
      located.last_use = ++use_clock_;
      return &located;
    }
  }
  return nullptr;
}

void PathResolver::ForgetLocated() {
  for (Located& located : located_) located.valid = false;
}

int16_t PathResolver::LocateDirectory(const DosPath& path, size_t count, std::string* host_dir,
                                      bool* sure) {
  if (const Located* located = FindLocated(path, count)) {
    host_dir->assign(located->host_dir);
    *sure = located->sure;
    return kDosOk;
  }
  const std::string* root = DriveRoot(path.drive);
  if (root == nullptr) return kDosPathNotFound;
  BuildKey(path, count);
  size_t depth = 0;
  const std::string* cached = DeepestResolved(count, &depth);
  host_dir->assign(cached == nullptr ? *root : *cached);
  *sure = cached != nullptr && depth == count;
  // An entry with exactly the component's bytes is the one the lookup would
  // take, so a path that works as it stands needs no lookup.
  for (size_t i = cached == nullptr ? 0 : depth; i < count; ++i) {
    if (host_dir->empty() || host_dir->back() != '/') host_dir->push_back('/');
    host_dir->append(path.components[i]);
  }
  Located& located =
      *std::min_element(located_.begin(), located_.end(),
                        [](const Located& a, const Located& b) { return a.last_use < b.last_use; });
  located.last_use = ++use_clock_;
  located.drive = path.drive;
  located.components.assign(path.components.begin(),
                            path.components.begin() + static_cast<std::ptrdiff_t>(count));
  located.host_dir = *host_dir;
  located.sure = *sure;
  located.valid = true;
  return kDosOk;
}

bool PathResolver::LookUpByCaseFirst(char drive, const std::string& dir,
                                     const std::string& component, std::string* host_name,
                                     int16_t* error) {
  // For an upper-case component the first twin in byte order is the exact
  // one when it exists: upper-case letters come before lower-case ones.
  if (!PrefersCase(drive) ||
      std::any_of(component.begin(), component.end(), [](char c) { return c != DosUpper(c); })) {
    return false;
  }
  *error = FindByUpperName(dir, component, host_name);
  // A directory that can be searched but not read is looked up the usual way.
  if (*error != kDosOk && *error != kDosFileNotFound) return false;
  if (*error == kDosOk) NoteSpelling(drive, component, *host_name);
  return true;
}

void PathResolver::Remember(const DosPath& path, size_t count, const std::string& host_dir) {
  if (resolved_.size() >= resolved_to_keep_) {
    resolved_.clear();
    ForgetLocated();
  }
  BuildKey(path, count);
  resolved_.try_emplace(key_, host_dir);
  // What the others located stays: a directory remembered where it was
  // guessed to be is on their paths where it was guessed too.
  if (Located* located = FindLocated(path, count)) {
    located->sure = located->host_dir == host_dir;
    located->valid = located->sure;
  }
}

int16_t PathResolver::RootAsFile(const DosPath& path) {
  int16_t error = ResolveDirectory(path, 0, &root_dir_);
  return error == kDosOk ? int16_t{kDosAccessDenied} : error;
}

PathResolver::Names* PathResolver::KeptNames(const std::string& host_dir) {
  for (Names& candidate : names_) {
    if (candidate.dir == host_dir) return &candidate;
  }
  return nullptr;
}

bool PathResolver::Watches(const std::string& host_dir) const {
  for (const Names& candidate : names_) {
    if (candidate.dir == host_dir) return candidate.watch >= 0;
  }
  return false;
}

void PathResolver::LookAtWatch() {
  // Once a directory the run comes to: a change another program makes
  // while the run is in one is seen at the next, as one made just after
  // the look would be.
  if (watch_looked_) return;
  watch_looked_ = true;
  watch_changes_.clear();
  for (int id : watch_.Look(&watch_changes_)) {
    for (Names& names : names_) {
      if (names.watch != id) continue;
      names.stale = true;
      if (!watch_.Holds(id)) names.watch = -1;
    }
  }
  for (const DirectoryWatch::NameChange& change : watch_changes_) {
    for (Names& names : names_) {
      if (names.watch == change.id) ApplyChange(change, &names);
    }
  }
}

void PathResolver::ApplyChange(const DirectoryWatch::NameChange& change, Names* names) {
  const std::string upper = DosUpper(change.name);
  auto it = names->by_upper.find(upper);
  if (change.added) {
    if (it == names->by_upper.end()) {
      names->by_upper.emplace(upper, change.name);
    } else if (change.name < it->second) {
      it->second = change.name;
    }
  } else if (it != names->by_upper.end() && it->second == change.name) {
    // Another name of that case may be left, which only a reading shows.
    names->stale = true;
  }
}

const PathResolver::Names* PathResolver::NamesOf(const std::string& host_dir, int16_t* error) {
  names_failure_ = 0;
  Names* names = KeptNames(host_dir);
  if (names != nullptr && names->watch >= 0) {
    LookAtWatch();
    if (names->watch >= 0 && !names->stale) {
      names->last_use = ++use_clock_;
      *error = kDosOk;
      return names;
    }
  }
  struct stat st;
  if (!StatPath(host_dir, &st) || !S_ISDIR(st.st_mode)) {
    // The directory went away since it was resolved.
    resolved_.clear();
    ForgetLocated();
    *error = kDosPathNotFound;
    return nullptr;
  }
  if (names != nullptr && names->watch < 0 && SameTime(names->mtime, st.st_mtim)) {
    names->last_use = ++use_clock_;
    return names;
  }

  DirectoryNames dir;
  if (!dir.Open(host_dir)) {
    names_failure_ = errno;
    *error = ListingError(errno);
    return nullptr;
  }
  if (names == nullptr) {
    if (names_.size() < kMaxNameListings) {
      names = &names_.emplace_back();
    } else {
      names = &*std::min_element(names_.begin(), names_.end(), [](const Names& a, const Names& b) {
        return a.last_use < b.last_use;
      });
      watch_.Remove(names->watch);
      names->watch = -1;
    }
  }
  names->dir = host_dir;
  names->mtime = st.st_mtim;
  names->stale = false;
  names->by_upper.clear();
  names->last_use = ++use_clock_;
  while (const char* next = dir.Next()) {
    std::string_view name(next);
    auto [it, added] = names->by_upper.try_emplace(DosUpper(name), name);
    if (!added && name < it->second) it->second.assign(name);
  }
  names->complete = errno == 0;
  // A name missing from them must not pass for a name that is not there.
  if (!names->complete) {
    watch_.Remove(names->watch);
    names->watch = -1;
  }
  *error = kDosOk;
  return names;
}

int16_t PathResolver::FindByUpperName(const std::string& host_dir, const std::string& component,
                                      std::string* host_name) {
  int16_t error;
  const Names* names = NamesOf(host_dir, &error);
  if (names == nullptr) return error;
  auto it = names->by_upper.find(DosUpper(component));
  if (it == names->by_upper.end()) return kDosFileNotFound;
  *host_name = it->second;
  return kDosOk;
}

void PathResolver::NoteListing(const DosPath& path, size_t count,
                               const std::vector<DirEntry>& entries) {
  DirectorySpellings::Listing listing;
  for (const DirEntry& entry : entries) {
    // One of the exact name is found by its bytes, as it stands.
    if ((entry.attributes & kAttrDirectory) == 0 || entry.host_name == entry.name) continue;
    listing.Add(entry.name, entry.host_name);
  }
  if (listing.empty()) return;
  BuildKey(path, count);
  spellings_->Add(key_, std::move(listing));
}

void PathResolver::SetDirectoriesAhead(size_t count) {
  watch_looked_ = false;
  watching_ = count >= kDirectoriesAheadToWatch;
  if (watching_) return;
  // The names go on by the directories' times from here: current now, as
  // the watch tells.
  LookAtWatch();
  for (Names& names : names_) {
    if (names.watch < 0) continue;
    watch_.Remove(names.watch);
    names.watch = -1;
    // Changed meanwhile, or gone: read again at the next use.
    struct stat st;
    names.mtime = !names.stale && StatPath(names.dir, &st) ? st.st_mtim : timespec{};
  }
}

void PathResolver::AddCreatedName(const std::string& host_dir, const std::string& host_name) {
  Names* names = KeptNames(host_dir);
  if (names == nullptr) return;
  if (names->watch < 0) {
    struct stat st;
    if (!StatPath(host_dir, &st)) return;
    names->mtime = st.st_mtim;
    // Ours is taken as the only change since the names were read, here as
    // with the time, so the watch may start after it.
    if (watching_ && names->complete) names->watch = watch_.Add(host_dir);
  }
  auto [it, added] = names->by_upper.try_emplace(DosUpper(host_name), host_name);
  if (!added && host_name < it->second) it->second = host_name;
}

}  // namespace vorn
