/*
 * Turns a tree of archives into numbered list files and area records, with the format-specific
 * reading passed in as a function. One vector of directories carries all the state: Walk fills in
 * paths and names, DescribeAll completes the entries in place, and WriteAreas only reads them. The
 * steps must run in that order, because the threads hold pointers into the vector and a
 * directory's position in it becomes its area number.
 */
#include "describe_floor.h"

#include <dirent.h>
#include <fcntl.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>
#include <thread>
#include <vector>

namespace bench {
namespace {

// An archive that can't be opened keeps these defaults and still gets a list line, with size 0 and
// the date of time 0.
struct Archive {
  std::string path;
  std::string name;
  long long size = 0;
  time_t mtime = 0;
  std::string diz;
  bool described = false;
};

struct Directory {
  std::vector<Archive> archives;
};

// The name must be longer than the extension, which also keeps the pointer inside the name:
// "A.ARJ" is compared from offset 5 - 4 = 1.
bool HasExtension(const char* name, const char* extension) {
  size_t length = std::strlen(name);
  size_t ext = std::strlen(extension);
  return length > ext && strcasecmp(name + length - ext, extension) == 0;
}

// Breadth-first: a directory's subdirectories join the queue in name order.
std::vector<Directory> Walk(const std::string& root, const char* extension) {
  std::vector<Directory> found;
  std::vector<std::string> queue{root};
  // Goes by index because the insert below can reallocate the queue, which would invalidate
  // iterators.
  for (size_t at = 0; at < queue.size(); ++at) {
    DIR* dir = opendir(queue[at].c_str());
    if (dir == nullptr) continue;
    std::vector<std::string> subdirectories;
    Directory here;
    while (dirent* entry = readdir(dir)) {
      // Also drops "." and "..", without which the walk would queue the same directories again and
      // again.
      if (entry->d_name[0] == '.') continue;
      std::string path = queue[at] + "/" + entry->d_name;
      bool is_dir = entry->d_type == DT_DIR;
      // Some file systems leave the type unknown, so only then is a stat paid for.
      if (entry->d_type == DT_UNKNOWN) {
        struct stat st;
        is_dir = stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
      }
      if (is_dir) {
        subdirectories.push_back(path);
      } else if (HasExtension(entry->d_name, extension)) {
        Archive archive;
        archive.path = path;
        archive.name = entry->d_name;
        here.archives.push_back(std::move(archive));
      }
    }
    closedir(dir);
    std::sort(subdirectories.begin(), subdirectories.end());
    queue.insert(queue.end(), subdirectories.begin(), subdirectories.end());
    if (!here.archives.empty()) {
      // readdir promises no order; sorting keeps the list lines the same from run to run.
      std::sort(here.archives.begin(), here.archives.end(),
                [](const Archive& a, const Archive& b) { return a.name < b.name; });
      found.push_back(std::move(here));
    }
  }
  return found;
}

void Describe(Archive* archive, DizReader read) {
  int fd = open(archive->path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return;
  struct stat st;
  if (fstat(fd, &st) == 0) {
    archive->size = st.st_size;
    archive->mtime = st.st_mtime;
    archive->described = read(fd, st.st_size, &archive->diz);
  }
  close(fd);
}

void DescribeAll(std::vector<Directory>* dirs, DizReader read, int threads) {
  std::vector<Archive*> all;
  for (Directory& dir : *dirs) {
    for (Archive& archive : dir.archives) all.push_back(&archive);
  }
  // Each fetch-and-increment hands an index to exactly one thread, so no two threads touch the
  // same archive and no lock is needed.
  std::atomic<size_t> next{0};
  auto work = [&] {
    for (size_t i = next++; i < all.size(); i = next++) Describe(all[i], read);
  };
  std::vector<std::thread> pool;
  // Starts at 1 because the calling thread does a share itself.
  for (int t = 1; t < threads; ++t) pool.emplace_back(work);
  work();
  for (std::thread& thread : pool) thread.join();
}

std::string ListText(const Directory& dir) {
  std::string text;
  char line[160];
  for (const Archive& archive : dir.archives) {
    struct tm when;
    localtime_r(&archive.mtime, &when);
    // Without a line break the search gives npos, and substr then takes the whole text.
    std::string first = archive.diz.substr(0, archive.diz.find_first_of("\r\n"));
    std::snprintf(line, sizeof line, "%-12s %10lld %02d-%02d-%02d ", archive.name.c_str(),
                  archive.size, when.tm_mon + 1, when.tm_mday, when.tm_year % 100);
    text += line;
    text += first;
    text += "\r\n";
  }
  return text;
}

// CFGFILE must already exist and the list files must not. The first failure ends the loop, leaving
// earlier areas written.
bool WriteAreas(const std::vector<Directory>& dirs, const char* list_dir, const char* cfg_path) {
  int cfg = open(cfg_path, O_WRONLY | O_APPEND | O_CLOEXEC);
  if (cfg < 0) return false;
  bool ok = true;
  for (size_t n = 0; n < dirs.size() && ok; ++n) {
    std::string list = std::string(list_dir) + "/DISC" + std::to_string(n) + ".BBS";
    int fd = open(list.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    std::string text = ListText(dirs[n]);
    ok = fd >= 0 && write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
    if (fd >= 0) close(fd);
    char record[266] = {};
    std::snprintf(record, sizeof record, "AREA %zu", n);
    ok = ok && write(cfg, record, sizeof record) == static_cast<ssize_t>(sizeof record);
  }
  close(cfg);
  return ok;
}

}  // namespace

bool IsDizName(const char* name, size_t length) {
  return length == 11 && strncasecmp(name, "FILE_ID.DIZ", 11) == 0;
}

int RunDescribeFloor(int argc, char** argv, const char* extension, DizReader read) {
  int threads = 8;
  int first = 1;
  if (argc > 2 && std::strcmp(argv[1], "-j") == 0) {
    // Text that is no number gives 0, which is raised to one thread.
    threads = std::max(1, std::atoi(argv[2]));
    first = 3;
  }
  if (argc - first != 3) {
    std::fprintf(stderr, "usage: %s [-j T] TREE LISTDIR CFGFILE\n", argv[0]);
    return 2;
  }
  std::vector<Directory> dirs = Walk(argv[first], extension);
  DescribeAll(&dirs, read, threads);
  size_t described = 0;
  for (const Directory& dir : dirs) {
    for (const Archive& archive : dir.archives) described += archive.described;
  }
  if (!WriteAreas(dirs, argv[first + 1], argv[first + 2])) {
    std::perror("write");
    return 1;
  }
  std::printf("%zu areas, %zu archives described\n", dirs.size(), described);
  return 0;
}

}  // namespace bench
