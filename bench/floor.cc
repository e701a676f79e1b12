// vorn_floor: the least work that turning a CD tree into file areas needs on a
// POSIX host, written plainly, as the yardstick the benchmark holds vorn against.
//
//   vorn_floor [--threads N] TREE LISTDIR CFGFILE [PREFIX]
//
// Breadth-first over TREE: each directory is read once with readdir, its names
// go into a hash table keyed by the upper-cased name (DOS names have no case,
// host names may have one), and its subdirectories join the queue. A directory
// whose table holds FILES.BBS becomes area N: its list is read with one read,
// every entry line whose name is in the table costs one stat, the converted
// lines are built in memory and written with one write to LISTDIR/<PREFIX>N.BBS,
// and one 266-byte record is appended to CFGFILE (opened once, O_APPEND). A
// progress text per directory goes to one buffered standard output.
//
// A wildcard name in a list stands for the first file of the directory that
// it matches, in the order of the upper-cased names, field by field as a DOS
// directory search matches the 8 + 3 name fields. The floor sorts a
// directory's names once, when its list first holds one, finds the names that
// begin with the pattern's fixed part by a binary search and remembers every
// pattern's answer: the least a lookup by pattern costs.
//
// With --threads N (N > 1) the reads and stats are issued from N threads, ahead
// of the directory being written: the breadth-first order is kept, a directory
// waits for its reads and stats to be in, and the output is the serial run's,
// byte for byte. A directory of many listed files has its stats split among
// the threads. That is the floor for slow media (a network share, a cold
// cache), where the waits overlap.
//
// The output has the shape and about the volume of vorn's; the exact rules
// (8.3 filtering, the wrapping and column rules at their edges, the
// 65,535-directory and path-length limits) are left out on purpose: they are
// what the benchmark charges vorn for. Longer than most files: the serial and
// the threaded walk share everything but their loops, and read best together.

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <condition_variable>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <unordered_map>
#include <vector>

namespace {

constexpr std::string_view kListName = "FILES.BBS";
constexpr size_t kDescColumn = 13;  // 0-based: the description starts in column 14
constexpr size_t kWrapWidth = 44;
constexpr size_t kRecordSize = 266;
constexpr size_t kStatChunk = 256;  // listed files a thread stats at a time
constexpr size_t kWindow = 256;     // directories read ahead of the one being written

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

char Upper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

void UpperInto(std::string_view text, std::string& out) {
  out.resize(text.size());
  for (size_t i = 0; i < text.size(); ++i) out[i] = Upper(text[i]);
}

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

// The 8 + 3 name fields of a name or pattern, blank padded, upper-cased; "*"
// fills the rest of its field with "?".
using Fields = std::array<char, 11>;

size_t FillField(std::string_view text, size_t i, Fields& fields, size_t begin, size_t end) {
  size_t pos = begin;
  for (; i < text.size() && text[i] != '.'; ++i) {
    if (text[i] == '*') {
      while (pos < end) fields[pos++] = '?';
    } else if (pos < end) {
      fields[pos++] = Upper(text[i]);
    }
  }
  while (pos < end) fields[pos++] = ' ';
  return i;
}

Fields ToFields(std::string_view name) {
  Fields fields;
  size_t i = FillField(name, 0, fields, 0, 8);
  FillField(name, i + 1, fields, 8, 11);
  return fields;
}

bool Matches(const Fields& pattern, const Fields& name) {
  for (size_t i = 0; i < pattern.size(); ++i) {
    if (pattern[i] != '?' && pattern[i] != name[i]) return false;
  }
  return true;
}

using NameTable = std::unordered_map<std::string, std::string>;  // upper-cased -> host name
using Name = NameTable::value_type;

// One directory as read: its files by DOS name, its subdirectories in the
// order read, and for wildcard lookups its names sorted, made when first asked.
class Listing {
 public:
  void Clear() {
    names_.clear();
    subdirs.clear();
    sorted_.clear();
    sorted_built_ = false;
    answers_.clear();
  }

  void AddFile(const char* host_name) {
    UpperInto(host_name, upper_);
    auto [it, added] = names_.try_emplace(upper_, host_name);
    // Of two host names with the same DOS name the first in byte order wins,
    // as it is the first of the sorted listing.
    if (!added && it->second > host_name) it->second = host_name;
  }

  const Name* Find(std::string_view name) {
    if (name.find_first_of("*?") != std::string_view::npos) return FindPattern(ToFields(name));
    UpperInto(name, upper_);
    auto it = names_.find(upper_);
    return it == names_.end() ? nullptr : &*it;
  }

  std::vector<std::string> subdirs;

 private:
  struct Sorted {
    Fields fields;
    const Name* name;
  };

  const Name* FindPattern(const Fields& pattern) {
    std::string key(pattern.data(), pattern.size());
    auto known = answers_.find(key);
    if (known != answers_.end()) return known->second;
    if (!sorted_built_) {
      sorted_.reserve(names_.size());
      for (const Name& name : names_) sorted_.push_back({ToFields(name.first), &name});
      std::sort(sorted_.begin(), sorted_.end(),
                [](const Sorted& a, const Sorted& b) { return a.name->first < b.name->first; });
      sorted_built_ = true;
    }
    // The names that can match begin with the base field's fixed part.
    size_t fixed = 0;
    while (fixed < 8 && pattern[fixed] != '?' && pattern[fixed] != ' ') ++fixed;
    std::string_view prefix(pattern.data(), fixed);
    auto it = std::lower_bound(
        sorted_.begin(), sorted_.end(), prefix,
        [](const Sorted& entry, std::string_view p) { return entry.name->first < p; });
    const Name* found = nullptr;
    for (; it != sorted_.end() && it->name->first.compare(0, fixed, prefix) == 0; ++it) {
      if (Matches(pattern, it->fields)) {
        found = it->name;
        break;
      }
    }
    answers_.emplace(std::move(key), found);
    return found;
  }

  NameTable names_;
  std::string upper_;
  std::vector<Sorted> sorted_;
  bool sorted_built_ = false;
  std::unordered_map<std::string, const Name*> answers_;
};

// A list line as read: an entry (its file, once looked up and stat-ed) or a
// continuation of the entry before.
struct Line {
  std::string_view text;       // the description, or the continuation's text
  const Name* name = nullptr;  // the listed file; null when not found or a continuation
  bool continuation = false;
  bool found = false;  // a regular file, stat-ed
  uint64_t size = 0;
  time_t mtime = 0;
};

// One directory: what is read of it, then what is written for it.
struct Directory {
  std::string path;  // host path ending in '/'
  bool is_root = false;
  int dir_fd = -1;
  DIR* handle = nullptr;
  Listing listing;
  bool has_list = false;
  std::string list;
  std::vector<Line> lines;
  std::atomic<size_t> chunks_left{0};
  bool ready = false;
};

// Reads the directory, and its list when it has one, into `d`; `d` stays open.
void ReadDirectory(Directory& d) {
  d.listing.Clear();
  d.lines.clear();
  d.has_list = false;
  d.handle = opendir(d.path.c_str());
  if (d.handle == nullptr) return;
  d.dir_fd = dirfd(d.handle);
  while (struct dirent* e = readdir(d.handle)) {
    if (e->d_name[0] == '.') continue;
    bool is_dir = e->d_type == DT_DIR;
    if (e->d_type == DT_UNKNOWN || e->d_type == DT_LNK) {
      struct stat st;
      is_dir = fstatat(d.dir_fd, e->d_name, &st, 0) == 0 && S_ISDIR(st.st_mode);
    }
    if (is_dir) {
      d.listing.subdirs.emplace_back(e->d_name);
    } else {
      d.listing.AddFile(e->d_name);
    }
  }
  if (d.is_root) return;  // the root itself is not an area, only the directories below it
  const Name* list = d.listing.Find(kListName);
  d.has_list = list != nullptr && ReadWhole(d.dir_fd, list->second.c_str(), d.list);
}

void CloseDirectory(Directory& d) {
  if (d.handle != nullptr) closedir(d.handle);
  d.handle = nullptr;
  d.dir_fd = -1;
}

// Splits the list into lines and looks up every entry's file (no stat yet).
void ParseList(Directory& d) {
  std::string_view list = d.list;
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
      d.lines.push_back({TrimRight(text.substr(0, 78)), nullptr, true});
      continue;
    }
    entry_seen = true;
    std::string_view desc =
        line.size() > kDescColumn ? TrimRight(TrimLeft(line.substr(kDescColumn))) : "";
    if (desc.empty()) continue;
    std::string_view name = line.substr(0, std::min<size_t>(line.size(), 12));
    name = name.substr(0, std::min(name.size(), name.find(' ')));
    d.lines.push_back({desc, d.listing.Find(name)});
  }
}

void StatLines(Directory& d, size_t begin, size_t end) {
  for (size_t i = begin; i < end; ++i) {
    Line& line = d.lines[i];
    if (line.name == nullptr) continue;
    struct stat st;
    if (fstatat(d.dir_fd, line.name->second.c_str(), &st, 0) != 0 || !S_ISREG(st.st_mode)) {
      continue;
    }
    line.found = true;
    line.size = static_cast<uint64_t>(st.st_size);
    line.mtime = st.st_mtime;
  }
}

// "NAME.EXT     size MM/DD/YY [00] " and the description, wrapped at blanks.
void AppendEntry(std::string& out, const Line& line) {
  struct tm when;
  localtime_r(&line.mtime, &when);
  char head[64];
  int n = snprintf(head, sizeof head, "%-12.12s %8llu %02d/%02d/%02d [00] ",
                   line.name->first.c_str(), static_cast<unsigned long long>(line.size),
                   when.tm_mon + 1, when.tm_mday, when.tm_year % 100);
  out.append(head, static_cast<size_t>(n));
  std::string_view desc = line.text;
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

// Everything that is written, in the order of the breadth-first walk.
class Writer {
 public:
  Writer(std::string root, std::string list_dir, std::string prefix, int cfg, int lists)
      : root_(std::move(root)),
        list_dir_(std::move(list_dir)),
        prefix_(std::move(prefix)),
        cfg_(cfg),
        lists_(lists) {}

  void Start() { out_.Add("Getting the directory tree...\r\n"); }

  void Write(const Directory& d) {
    if (d.is_root || d.handle == nullptr) return;
    std::string_view relative = std::string_view(d.path).substr(root_.size());
    out_.Add("Processing Directory: ");
    out_.Add(relative);
    out_.Add("\r");
    if (!d.has_list) {
      ++area_;  // a skipped directory keeps its number, as in vorn
      return;
    }
    std::string_view host_area = relative.substr(0, relative.size() - 1);
    size_t slash = host_area.rfind('/');
    if (slash != std::string_view::npos) host_area.remove_prefix(slash + 1);
    UpperInto(host_area, area_name_);
    out_.Add("AREA: ");
    out_.Add(area_name_);
    out_.Add("\r\n");

    list_name_ = prefix_ + std::to_string(area_++) + ".BBS";
    FillRecord(record_, area_name_, list_dir_ + list_name_, d.path);
    if (!WriteAll(cfg_, record_, kRecordSize)) status_ = 1;

    converted_.clear();
    for (const Line& line : d.lines) {
      if (line.continuation) {
        converted_.append(" +");
        converted_.append(line.text);
        converted_.append("\r\n");
      } else if (line.found) {
        AppendEntry(converted_, line);
      }
    }
    int fd = openat(lists_, list_name_.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    if (fd < 0 || !WriteAll(fd, converted_.data(), converted_.size())) {
      fprintf(stderr, "vorn_floor: %s%s: %s\n", list_dir_.c_str(), list_name_.c_str(),
              strerror(errno));
      status_ = 1;
    }
    if (fd >= 0) close(fd);
  }

  int Finish() {
    out_.Add("Done!!!\r\n");
    out_.Flush();
    return status_;
  }

 private:
  std::string root_, list_dir_, prefix_;
  int cfg_, lists_;
  Out out_;
  std::string area_name_, list_name_, converted_;
  char record_[kRecordSize];
  unsigned long area_ = 0;
  int status_ = 0;
};

void RunSerial(const std::string& root, Writer& writer) {
  std::deque<std::string> queue;  // host paths ending in '/'
  queue.push_back(root);
  Directory d;
  d.is_root = true;
  while (!queue.empty()) {
    d.path = std::move(queue.front());
    queue.pop_front();
    // The directory stays open while it is processed: every file of it is
    // reached through its descriptor, with no walk of the whole path.
    ReadDirectory(d);
    for (const std::string& sub : d.listing.subdirs) queue.push_back(d.path + sub + '/');
    if (d.has_list) {
      ParseList(d);
      StatLines(d, 0, d.lines.size());
    }
    writer.Write(d);
    CloseDirectory(d);
    d.is_root = false;
  }
}

// The threaded walk: the writer takes the directories in breadth-first order
// and hands each one's subdirectories to the pool as it meets them; the pool
// reads at most kWindow directories ahead of it.
class Pool {
 public:
  explicit Pool(unsigned threads) {
    for (unsigned i = 0; i < threads; ++i) threads_.emplace_back([this] { Work(); });
  }
  ~Pool() {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      stop_ = true;
    }
    wake_.notify_all();
    for (std::thread& t : threads_) t.join();
  }

  void Submit(Directory* d) {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      reads_.push_back(d);
    }
    wake_.notify_one();
  }

  // Waits for `d`'s reads and stats, and lets the pool read one further ahead.
  void Take(Directory* d) {
    std::unique_lock<std::mutex> lock(mutex_);
    done_.wait(lock, [d] { return d->ready; });
    ++taken_;
    lock.unlock();
    wake_.notify_all();
  }

 private:
  struct Chunk {
    Directory* d;
    size_t begin, end;
  };

  void Work() {
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
      wake_.wait(lock, [this] {
        return stop_ || !chunks_.empty() || (!reads_.empty() && started_ < taken_ + kWindow);
      });
      if (stop_) return;
      if (!chunks_.empty()) {  // the stats of a directory already begun come first
        Chunk chunk = chunks_.front();
        chunks_.pop_front();
        lock.unlock();
        StatLines(*chunk.d, chunk.begin, chunk.end);
        FinishChunk(chunk.d);
        lock.lock();
        continue;
      }
      Directory* d = reads_.front();
      reads_.pop_front();
      ++started_;
      lock.unlock();
      Read(d);
      lock.lock();
    }
  }

  void Read(Directory* d) {
    ReadDirectory(*d);
    if (d->has_list) ParseList(*d);
    size_t count = d->lines.size();
    size_t chunks = count <= kStatChunk ? 1 : (count + kStatChunk - 1) / kStatChunk;
    d->chunks_left = chunks;
    if (chunks > 1) {
      {
        std::lock_guard<std::mutex> lock(mutex_);
        for (size_t i = 1; i < chunks; ++i) {
          chunks_.push_back({d, i * kStatChunk, std::min(count, (i + 1) * kStatChunk)});
        }
      }
      wake_.notify_all();
    }
    StatLines(*d, 0, std::min(count, kStatChunk));
    FinishChunk(d);
  }

  void FinishChunk(Directory* d) {
    if (d->chunks_left.fetch_sub(1) != 1) return;
    {
      std::lock_guard<std::mutex> lock(mutex_);
      d->ready = true;
    }
    done_.notify_all();
  }

  std::mutex mutex_;
  std::condition_variable wake_, done_;
  std::deque<Directory*> reads_;
  std::deque<Chunk> chunks_;
  size_t started_ = 0, taken_ = 0;
  bool stop_ = false;
  std::vector<std::thread> threads_;
};

void RunThreaded(const std::string& root, unsigned threads, Writer& writer) {
  std::deque<std::unique_ptr<Directory>> queue;
  Pool pool(threads);
  auto add = [&](std::string path, bool is_root) {
    queue.push_back(std::make_unique<Directory>());
    queue.back()->path = std::move(path);
    queue.back()->is_root = is_root;
    pool.Submit(queue.back().get());
  };
  add(root, true);
  while (!queue.empty()) {
    std::unique_ptr<Directory> d = std::move(queue.front());
    queue.pop_front();
    pool.Take(d.get());
    for (const std::string& sub : d->listing.subdirs) add(d->path + sub + '/', false);
    writer.Write(*d);
    CloseDirectory(*d);
  }
}

}  // namespace

int main(int argc, char** argv) {
  unsigned threads = 1;
  int first = 1;
  if (argc > 2 && strcmp(argv[1], "--threads") == 0) {
    threads = static_cast<unsigned>(strtoul(argv[2], nullptr, 10));
    first = 3;
  }
  int args = argc - first;
  if (args < 3 || args > 4 || threads < 1) {
    fprintf(stderr, "usage: vorn_floor [--threads N] TREE LISTDIR CFGFILE [PREFIX]\n");
    return 2;
  }
  std::string root = argv[first];
  if (root.empty() || root.back() != '/') root += '/';
  std::string list_dir = argv[first + 1];
  if (list_dir.empty() || list_dir.back() != '/') list_dir += '/';
  std::string prefix = args == 4 ? argv[first + 3] : "A";

  int cfg = open(argv[first + 2], O_WRONLY | O_APPEND | O_CLOEXEC);
  int lists = open(list_dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (cfg < 0 || lists < 0) {
    fprintf(stderr, "vorn_floor: %s: %s\n", cfg < 0 ? argv[first + 2] : argv[first + 1],
            strerror(errno));
    return 1;
  }
  Writer writer(root, list_dir, prefix, cfg, lists);
  writer.Start();
  if (threads > 1) {
    RunThreaded(root, threads, writer);
  } else {
    RunSerial(root, writer);
  }
  int status = writer.Finish();
  close(lists);
  close(cfg);
  return status;
}
