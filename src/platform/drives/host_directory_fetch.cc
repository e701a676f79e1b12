// A read-ahead worker's Fetch of a host directory: apart from
// host_directory_drive.cc, which serves the run's own calls, so each reads
// on its own.
#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <string>
#include <string_view>
#include <vector>

#include "platform/dos/dos_error.h"
#include "platform/dos/dos_name.h"
#include "platform/drives/host_directory_drive.h"
#include "platform/host_files/entry_calls.h"
#include "platform/host_files/host_file.h"
#include "platform/host_process/chunked_work.h"
#include "platform/media/archive_reader.h"

namespace vorn {
namespace {

// A fetched list file longer than this is opened by the run itself: the
// window of fetched directories stays small.
constexpr size_t kLargestFetchedList = 64 * 1024;
// The stats the other workers take up at a time from a wide directory's.
// On a slow medium a stat is a request of a fraction of a millisecond or
// more, so handing a chunk over (a lock, at most a wake-up) costs little
// beside 128 of them even on a warm local disk, where a stat takes about a
// microsecond; a directory of a few hundred files is already spread, and
// one of 2,000 has enough chunks to keep eight workers busy to its end.
constexpr size_t kStatChunk = 128;

// The archives a worker reads at a time, sharing out a directory's only
// when it has more: a ZIP or ARJ is an open and a few reads, and a
// directory of a few dozen is read by one worker while the others read the
// directories after it. Another format is unpacked from its start by
// libarchive (a solid 7z up to its FILE_ID.DIZ), a hundred times the work:
// those are shared out a few at a time.
constexpr size_t kArchiveChunk = 32;
constexpr size_t kUnpackedArchiveChunk = 4;

bool ReadByItsDirectory(std::string_view name) {
  const size_t point = name.rfind('.');
  const std::string_view extension = point == std::string_view::npos ? "" : name.substr(point + 1);
  return extension == "ZIP" || extension == "ARJ";
}
// What the FILE_ID.DIZ texts of one fetched directory hold at most; past
// it, the run reads the others itself, so the window of fetched directories
// stays small whatever the archives claim.
constexpr size_t kLargestFetchedDizzes = 1024 * 1024;

bool ReadWhole(File& file, std::string* bytes) {
  uint64_t size = 0;
  if (file.Size(&size) != kDosOk || size > kLargestFetchedList) return false;
  // A byte more is asked for than the file holds: a read that stops short
  // of it reached the end, so one read on a slow medium tells both the
  // bytes and that there are no more. Grown since its open (not a CD's
  // file), the run reads it itself.
  const size_t wanted = static_cast<size_t>(size) + 1;
  bytes->resize(wanted);
  size_t done = 0;
  for (;;) {
    const size_t asked = wanted - done;
    size_t got = 0;
    if (file.Read(bytes->data() + done, asked, &got) != kDosOk) return false;
    done += got;
    if (got == 0 || done == wanted || (got < asked && done == size)) break;
  }
  if (done != size) return false;
  bytes->resize(done);
  return true;
}

// Marks the entries (sorted by name) that the upper-cased first word of a
// line of the list names: the files it may look up. False when a word holds
// a wildcard, which may name any file.
bool MarkNamedEntries(std::string_view list, const std::vector<DirEntry>& entries,
                      std::vector<bool>* named) {
  named->assign(entries.size(), false);
  char upper[kMaxShortName];
  size_t pos = 0;
  while (pos < list.size()) {
    size_t end = list.find_first_of(" \t\r\n", pos);
    if (end == std::string_view::npos) end = list.size();
    const std::string_view word = list.substr(pos, end - pos);
    if (word.find_first_of("*?") != std::string_view::npos) return false;
    // A longer word names no entry: an entry's name is an 8.3 name.
    if (!word.empty() && word.size() <= sizeof upper) {
      for (size_t i = 0; i < word.size(); ++i) upper[i] = DosUpper(word[i]);
      const std::string_view key(upper, word.size());
      auto it = std::lower_bound(entries.begin(), entries.end(), key,
                                 [](const DirEntry& e, std::string_view n) { return e.name < n; });
      if (it != entries.end() && it->name == key)
        (*named)[static_cast<size_t>(it - entries.begin())] = true;
    }
    size_t next_line = list.find('\n', end);
    if (next_line == std::string_view::npos) break;
    pos = next_line + 1;
  }
  return true;
}

}  // namespace

bool HostDirectoryDrive::Fetch(const DosPath& dir, const DosPath& list, FetchedDirectory* out) {
  out->dir = DosDirectoryText(dir, dir.components.size());
  if (list.components.empty()) return false;
  out->list_name = DosDirectoryText(list, list.components.size() - 1, list.components.back());

  // The listing first, then the list file, then the files it names.
  shared_.ListingAsked();
  const bool have_listing = ListDirectory(dir, &out->entries) == kDosOk && shared_.delivered.fd;
  out->complete = have_listing && shared_.reader.complete();
  FetchList(dir, list, have_listing, out);
  std::vector<size_t> archives;
  if (have_listing) {
    if (shared_.describe_ahead && out->list == FetchedDirectory::List::kAbsent) {
      archives = ArchivesToDescribe(out->entries);
    }
    FetchStats(dir, archives, out);
    FetchDizzes(archives, out);
  }
  shared_.delivered.Close();
  return true;
}

void HostDirectoryDrive::FetchList(const DosPath& dir, const DosPath& list, bool have_listing,
                                   FetchedDirectory* out) {
  // On a slow medium each path is looked up anew, component by component,
  // so the list file is opened through the directory just listed, by the
  // host name the listing gives it: the one a lookup by case reaches.
  const bool complete = have_listing && shared_.reader.complete();
  std::unique_ptr<File> file;
  shared_.host_error = 0;
  int16_t error = kDosOk;
  const std::string& name = list.components.back();
  const bool beside =
      have_listing && list.components.size() == dir.components.size() + 1 &&
      std::equal(dir.components.begin(), dir.components.end(), list.components.begin()) &&
      IsValidShortName(name);
  const DirEntry* list_entry = nullptr;
  if (beside) {
    auto it = std::lower_bound(out->entries.begin(), out->entries.end(), name,
                               [](const DirEntry& e, const std::string& n) { return e.name < n; });
    if (it != out->entries.end() && it->name == name) list_entry = &*it;
  }
  if (list_entry != nullptr) {
    shared_.resolver.NoteSpelling(letter_, name, list_entry->host_name);
    const int flags = O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY;
    // Read to past its size: a size the lookup brought out of date leaves
    // the list to the run.
    error = Opened(list, OpenMode::kRead,
                   OpenFor(OpenMode::kRead, shared_.delivered.dir, list_entry->host_name, flags),
                   &file, true);
  } else if (beside && complete) {
    error = kDosFileNotFound;  // a complete listing names every file there
  } else {
    error = Open(list, OpenMode::kRead, &file);
  }
  if (error == kDosOk && ReadWhole(*file, &out->list_bytes)) {
    out->list = FetchedDirectory::List::kOpened;
    out->list_device = opened_device_;
    out->list_inode = opened_inode_;
  } else if (error == kDosFileNotFound && shared_.host_error == 0) {
    out->list = FetchedDirectory::List::kAbsent;
  }
}

std::vector<size_t> HostDirectoryDrive::ArchivesToDescribe(const std::vector<DirEntry>& entries) {
  std::vector<size_t> archives;
  for (size_t i = 0; i < entries.size(); ++i) {
    const DirEntry& entry = entries[i];
    // Its descriptions come first: the run reads the archives it leaves.
    if (entry.name == "DESCRIPT.ION") return {};
    // The files of the made list (a search for normal files), opened by
    // the name that Open tries first.
    if ((entry.attributes & (kAttrDirectory | kAttrHidden | kAttrSystem | kAttrVolume)) == 0 &&
        entry.host_name == entry.name && IsArchiveName(entry.name)) {
      archives.push_back(i);
    }
  }
  return archives;
}

void HostDirectoryDrive::FetchDizzes(const std::vector<size_t>& archives, FetchedDirectory* out) {
  if (archives.empty()) return;
  const DeliveredListing& listed = shared_.delivered;
  const int listed_fd = listed.fd.get();
  std::vector<FetchedDiz> dizzes(archives.size());
  std::atomic<size_t> text_bytes{0};
  const bool light = std::all_of(archives.begin(), archives.end(), [&](size_t i) {
    return ReadByItsDirectory(out->entries[i].name);
  });
  ChunkedWork work(archives.size(), light ? kArchiveChunk : kUnpackedArchiveChunk,
                   [&](size_t begin, size_t end) {
                     // A root of its own: a thread's opens keep their path in it.
                     DriveRootFd root(root_path_);
                     // A reader a thread: each keeps its buffers from one archive to the next.
                     thread_local ArchiveDizReader reader;
                     for (size_t k = begin; k < end; ++k) {
                       const size_t i = archives[k];
                       UniqueFd fd = root.OpenAt(listed_fd, listed.dir, out->entries[i].host_name,
                                                 O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
                       struct stat st;
                       if (!fd || !StatOpen(fd.get(), &st) || !S_ISREG(st.st_mode)) continue;
                       HostFile file(std::move(fd), false, static_cast<uint64_t>(st.st_size));
                       FetchedDiz& diz = dizzes[k];
                       diz.diz = reader.Read(file);
                       if (text_bytes.fetch_add(diz.diz.text.size()) + diz.diz.text.size() >
                           kLargestFetchedDizzes) {
                         continue;
                       }
                       diz.entry = i;
                       diz.file = FetchedOfStat(st);
                       out->files[i] = diz.file;
                     }
                   });
  if (shared_.work_sharing != nullptr) {
    shared_.work_sharing->Share(work);
  } else {
    work.Do();
  }
  for (FetchedDiz& diz : dizzes) {
    if (diz.file.valid) out->dizzes.push_back(std::move(diz));
  }
}

void HostDirectoryDrive::FetchStats(const DosPath& dir, const std::vector<size_t>& archives,
                                    FetchedDirectory* out) {
  const DeliveredListing& listed = shared_.delivered;
  out->listed = true;
  out->host_dir = listed.dir;
  out->listing = listed.id;
  out->dir_device = listed.device;
  out->dir_inode = listed.inode;
  out->files.resize(out->entries.size());
  // Only the files its list may name are examined: on a slow medium every
  // stat is a request, and the run examines the others itself, should it
  // look them up after all.
  // Without a list the directory leaves no trace, and none is examined,
  // unless the run makes its list (with --describe): then every file is,
  // the archives by their opens.
  const bool made_list = shared_.describe_ahead && out->list == FetchedDirectory::List::kAbsent;
  std::vector<bool> named;
  const bool only_named = !made_list && (out->list == FetchedDirectory::List::kAbsent ||
                                         (out->list == FetchedDirectory::List::kOpened &&
                                          MarkNamedEntries(out->list_bytes, out->entries, &named)));
  std::vector<size_t> examined;
  auto archive = archives.begin();
  for (size_t i = 0; i < out->entries.size(); ++i) {
    if (archive != archives.end() && *archive == i) {
      ++archive;
      continue;
    }
    if ((out->entries[i].attributes & kAttrDirectory) != 0) continue;
    if (only_named && (named.empty() || !named[i])) continue;
    examined.push_back(i);
  }
  // A wide directory's stats are shared out to the other workers. Each is
  // made as StatEntry makes it, through the listed directory (kept open
  // until all are done), so a link leads no further than the listing's
  // did; the failures are told here afterwards, in order.
  std::vector<int> failures(examined.size(), 0);
  const int listed_fd = listed.fd.get();
  ChunkedWork stats(examined.size(), kStatChunk, [&](size_t begin, size_t end) {
    for (size_t k = begin; k < end; ++k) {
      const size_t i = examined[k];
      struct stat st;
      if (!StatIn(listed_fd, out->entries[i].host_name.c_str(), &st)) {
        failures[k] = errno;
        continue;
      }
      out->files[i] = FetchedOfStat(st);
    }
  });
  if (shared_.work_sharing != nullptr) {
    shared_.work_sharing->Share(stats);
  } else {
    stats.Do();
  }
  for (size_t k = 0; k < examined.size(); ++k) {
    if (failures[k] != 0) StatFailure(dir, out->entries[examined[k]], failures[k]);
  }
}

}  // namespace vorn
