// vorn_floor: the least work that turning a CD tree into file areas needs on a
// POSIX host, written plainly, as the yardstick the benchmark holds vorn against.
//
//   vorn_floor TREE LISTDIR CFGFILE [PREFIX]
//
// Breadth-first over TREE: each directory is read once with readdir, its names
// go into a hash set, and its subdirectories join the queue. A directory whose
// set holds FILES.BBS becomes area N: its list is read with one read, every
// entry line whose name is in the set costs one stat, the converted lines are
// built in memory and written with one write to LISTDIR/<PREFIX>N.BBS, and one
// 266-byte record is appended to CFGFILE (opened once, O_APPEND). A progress
// text per directory goes to one buffered standard output.
//
// The output has the shape and about the volume of vorn's; the exact rules
// (DOS name matching, 8.3 filtering, the order of entries, the wrapping and
// column rules at their edges, the 65,535-directory and path-length limits)
// are left out on purpose: they are what the benchmark charges vorn for.

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <deque>
#include <string>
#include <string_view>
#include <unordered_set>

namespace {

constexpr std::string_view kListName = "FILES.BBS";
constexpr size_t kDescColumn = 13;  // 0-based: the description starts in column 14
constexpr size_t kWrapWidth = 44;
constexpr size_t kRecordSize = 266;

bool WriteAll(int fd, const char* data, size_t size) {
  while (size > 0) {
    ssize_t n = write(fd, data, size);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    data += n;
    size -= static_cast<size_t>(n);
  }
  return true;
}

// Standard output, buffered by hand so a run costs a few large writes.
class Out {
 public:
  ~Out() { Flush(); }
  void Add(std::string_view text) {
    if (buffer_.size() + text.size() > kLimit) Flush();
    buffer_.append(text);
  }
  void Flush() {
    WriteAll(STDOUT_FILENO, buffer_.data(), buffer_.size());
    buffer_.clear();
  }

 private:
  static constexpr size_t kLimit = 64 * 1024;
  std::string buffer_;
};

bool ReadWhole(int dir_fd, const char* name, std::string& data) {
  int fd = openat(dir_fd, name, O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  struct stat st;
  bool ok = fstat(fd, &st) == 0;
  if (ok) {
    data.resize(static_cast<size_t>(st.st_size));
    size_t got = 0;
    while (got < data.size()) {
      ssize_t n = read(fd, data.data() + got, data.size() - got);
      if (n <= 0) break;
      got += static_cast<size_t>(n);
    }
    data.resize(got);
  }
  close(fd);
  return ok;
}

std::string_view TrimRight(std::string_view s) {
  while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
  return s;
}

std::string_view TrimLeft(std::string_view s) {
  while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
  return s;
}

// "NAME.EXT     size MM/DD/YY [00] " and the description, wrapped at blanks.
void AppendEntry(std::string& out, const std::string& name, const struct stat& st,
                 std::string_view desc) {
  struct tm when;
  time_t mtime = st.st_mtime;
  localtime_r(&mtime, &when);
  char head[64];
  int n = snprintf(head, sizeof head, "%-12.12s %8llu %02d/%02d/%02d [00] ", name.c_str(),
                   static_cast<unsigned long long>(st.st_size), when.tm_mon + 1, when.tm_mday,
                   when.tm_year % 100);
  out.append(head, static_cast<size_t>(n));
  bool first = true;
  while (!desc.empty()) {
    size_t cut = desc.size();
    if (cut > kWrapWidth) {
      cut = desc.rfind(' ', kWrapWidth);
      if (cut == std::string_view::npos || cut == 0) cut = kWrapWidth;
    }
    if (!first) out.append(" +");
    out.append(TrimRight(desc.substr(0, cut)));
    out.append("\r\n");
    desc = TrimLeft(desc.substr(cut));
    first = false;
  }
}

void ConvertList(std::string_view list, int dir_fd, const std::unordered_set<std::string>& names,
                 std::string& out) {
  bool entry_seen = false;
  while (!list.empty()) {
    size_t end = list.find('\n');
    std::string_view line = list.substr(0, end);
    list.remove_prefix(end == std::string_view::npos ? list.size() : end + 1);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (line.empty() || line.front() == ' ') {
      if (!entry_seen) continue;
      std::string_view text = TrimLeft(line);
      if (!text.empty() && text.front() == '|') text = TrimLeft(text.substr(1));
      out.append(" +");
      out.append(TrimRight(text.substr(0, 78)));
      out.append("\r\n");
      continue;
    }
    entry_seen = true;
    std::string_view desc =
        line.size() > kDescColumn ? TrimRight(TrimLeft(line.substr(kDescColumn))) : "";
    if (desc.empty()) continue;
    std::string name(TrimRight(line.substr(0, 12)));
    if (names.find(name) == names.end()) continue;
    struct stat st;
    if (fstatat(dir_fd, name.c_str(), &st, 0) != 0 || !S_ISREG(st.st_mode)) continue;
    AppendEntry(out, name, st, desc);
  }
}

void PutCString(char* field, size_t size, std::string_view text) {
  size_t n = text.size() < size - 1 ? text.size() : size - 1;
  memcpy(field, text.data(), n);
  field[n] = '\0';
}

// The area record: three 80-byte texts at 0, 80 and 160, the level (16 bits,
// little-endian) at 240, 1 at 246, the group at 253, three blanks at 263.
void FillRecord(char* record, std::string_view area, std::string_view list_file,
                std::string_view dir) {
  memset(record, 0, kRecordSize);
  PutCString(record, 80, area);
  PutCString(record + 80, 80, list_file);
  PutCString(record + 160, 80, dir);
  record[240] = 10;
  record[246] = 1;
  record[253] = 1;
  memset(record + 263, ' ', 3);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 4 || argc > 5) {
    fprintf(stderr, "usage: vorn_floor TREE LISTDIR CFGFILE [PREFIX]\n");
    return 2;
  }
  std::string root = argv[1];
  if (root.empty() || root.back() != '/') root += '/';
  std::string list_dir = argv[2];
  if (list_dir.empty() || list_dir.back() != '/') list_dir += '/';
  std::string prefix = argc == 5 ? argv[4] : "A";

  int cfg = open(argv[3], O_WRONLY | O_APPEND | O_CLOEXEC);
  int lists = open(list_dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (cfg < 0 || lists < 0) {
    fprintf(stderr, "vorn_floor: %s: %s\n", cfg < 0 ? argv[3] : argv[2], strerror(errno));
    return 1;
  }

  Out out;
  out.Add("Getting the directory tree...\r\n");
  std::deque<std::string> queue;  // host paths ending in '/'
  std::unordered_set<std::string> names;
  std::string list, converted, list_name;
  char record[kRecordSize];
  unsigned long area = 0;
  int status = 0;

  queue.push_back(root);
  bool at_root = true;
  while (!queue.empty()) {
    std::string dir = std::move(queue.front());
    queue.pop_front();
    // The directory stays open while it is processed: every file of it is
    // reached through its descriptor, with no walk of the whole path.
    DIR* d = opendir(dir.c_str());
    if (d == nullptr) continue;
    int dir_fd = dirfd(d);
    names.clear();
    while (struct dirent* e = readdir(d)) {
      if (e->d_name[0] == '.') continue;
      bool is_dir = e->d_type == DT_DIR;
      if (e->d_type == DT_UNKNOWN || e->d_type == DT_LNK) {
        struct stat st;
        is_dir = fstatat(dir_fd, e->d_name, &st, 0) == 0 && S_ISDIR(st.st_mode);
      }
      if (is_dir) {
        queue.push_back(dir + e->d_name + '/');
      } else {
        names.emplace(e->d_name);
      }
    }
    if (at_root) {  // the root itself is not an area, only the directories below it
      at_root = false;
      closedir(d);
      continue;
    }

    std::string_view relative = std::string_view(dir).substr(root.size());
    out.Add("Processing Directory: ");
    out.Add(relative);
    out.Add("\r");
    if (names.find(std::string(kListName)) == names.end() ||
        !ReadWhole(dir_fd, kListName.data(), list)) {
      ++area;  // a skipped directory keeps its number, as in vorn
      closedir(d);
      continue;
    }
    std::string_view area_name = relative.substr(0, relative.size() - 1);
    size_t slash = area_name.rfind('/');
    if (slash != std::string_view::npos) area_name.remove_prefix(slash + 1);
    out.Add("AREA: ");
    out.Add(area_name);
    out.Add("\r\n");

    list_name = prefix + std::to_string(area++) + ".BBS";
    FillRecord(record, area_name, list_dir + list_name, dir);
    if (!WriteAll(cfg, record, kRecordSize)) status = 1;

    converted.clear();
    ConvertList(list, dir_fd, names, converted);
    closedir(d);
    int fd = openat(lists, list_name.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    if (fd < 0 || !WriteAll(fd, converted.data(), converted.size())) {
      fprintf(stderr, "vorn_floor: %s%s: %s\n", list_dir.c_str(), list_name.c_str(),
              strerror(errno));
      status = 1;
    }
    if (fd >= 0) close(fd);
  }
  close(lists);
  close(cfg);
  out.Add("Done!!!\r\n");
  return status;
}
