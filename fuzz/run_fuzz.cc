// A fuzz target for whole runs: one input is a command tail, the bytes of a
// CD's FILES.BBS, the bytes of an existing list file and the bytes of an
// existing FILECFG.PRO, each section ended by the line "#--#" (a missing
// section: no such file). The target lays a CD and a BBS out in a temporary
// directory, runs the program on them in a child process (a run ends by
// ending its process) and aborts when what the run left breaks a rule that
// holds for every run:
//   - FILECFG.PRO keeps its old bytes and grows by whole 266-byte records;
//   - every list file keeps its old bytes (less a trailing run of ^Z, where
//     appending starts) and grows by whole CR LF lines of at most 80
//     characters;
//   - the run ends by itself within its time, by exiting.
// Built with AFL++'s compiler by scripts/fuzz-run, which also runs it; given
// a file name outside the fuzzer it runs that one input (to replay a find).

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "control/program.h"
#include "datafiles/file_area_record.h"

namespace {

constexpr unsigned kRunSeconds = 5;
const std::string kSectionEnd = "\n#--#\n";

std::string ReadFile(const std::string& path, bool* exists = nullptr) {
  std::string bytes;
  int fd = open(path.c_str(), O_RDONLY);
  if (exists != nullptr) *exists = fd >= 0;
  if (fd < 0) return bytes;
  char buffer[65536];
  for (;;) {
    ssize_t n = read(fd, buffer, sizeof buffer);
    if (n <= 0) break;
    bytes.append(buffer, static_cast<size_t>(n));
  }
  close(fd);
  return bytes;
}

void WriteFile(const std::string& path, const std::string& bytes) {
  int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  if (fd < 0) abort();
  if (write(fd, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size())) abort();
  close(fd);
}

// A file of `size` bytes that takes no room.
void MakeFile(const std::string& path, off_t size) {
  int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  if (fd < 0 || ftruncate(fd, size) != 0) abort();
  close(fd);
}

void RemoveTree(const std::string& path) {
  struct stat st;
  if (lstat(path.c_str(), &st) != 0) return;
  if (S_ISDIR(st.st_mode)) {
    if (DIR* dir = opendir(path.c_str())) {
      while (dirent* entry = readdir(dir)) {
        std::string name = entry->d_name;
        if (name != "." && name != "..") RemoveTree(path + "/" + name);
      }
      closedir(dir);
    }
    rmdir(path.c_str());
  } else {
    unlink(path.c_str());
  }
}

std::map<std::string, std::string> ListFiles(const std::string& dir) {
  std::map<std::string, std::string> files;
  if (DIR* d = opendir(dir.c_str())) {
    while (dirent* entry = readdir(d)) {
      std::string name = entry->d_name;
      if (name != "." && name != "..") files[name] = ReadFile(dir + "/" + name);
    }
    closedir(d);
  }
  return files;
}

[[noreturn]] void Broken(const std::string& what) {
  fprintf(stderr, "run_fuzz: %s\n", what.c_str());
  abort();
}

void CheckList(const std::string& name, const std::string& old, const std::string& now) {
  if (now == old) return;
  // Appending starts at the first ^Z of a trailing run, or at the end.
  std::string kept = old;
  while (!kept.empty() && kept.back() == '\x1a') kept.pop_back();
  if (now.compare(0, kept.size(), kept) != 0) Broken(name + ": old bytes lost");
  std::string added = now.substr(kept.size());
  if (added.size() < 2 || added.compare(added.size() - 2, 2, "\r\n") != 0) {
    Broken(name + ": ends in a partial line");
  }
  for (size_t at = 0; at < added.size();) {
    size_t end = added.find("\r\n", at);
    if (end - at > 80) Broken(name + ": a line longer than 80 characters");
    at = end + 2;
  }
}

// utils/tool.exe, 4 GiB, stands for a listed file's size. Named by /F as
// the CD's list itself it is read to its end, which takes seconds and is
// right, but would pass for a hang: such a command tail is not run. Any
// "/F" whose value holds the name counts, so no spelling of it slips by.
bool ListsTheLargeFile(const std::string& tail) {
  std::string upper = tail;
  for (char& c : upper) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  for (size_t at = upper.find("/F"); at != std::string::npos; at = upper.find("/F", at + 2)) {
    size_t end = upper.find(' ', at + 2);
    if (upper.substr(at + 2, end == std::string::npos ? end : end - at - 2).find("TOOL.EX") !=
        std::string::npos) {
      return true;
    }
  }
  return false;
}

int RunOne(const std::string& input) {
  std::vector<std::string> sections;
  size_t at = 0;
  while (sections.size() < 4) {
    size_t end = input.find(kSectionEnd, at);
    if (end == std::string::npos) break;
    sections.push_back(input.substr(at, end - at));
    at = end + kSectionEnd.size();
  }
  if (sections.size() < 4 && at < input.size()) sections.push_back(input.substr(at));
  const std::string tail = sections.size() > 0 ? sections[0] : std::string();
  const bool has_list = sections.size() > 1;
  const bool has_old_list = sections.size() > 2;
  const bool has_config = sections.size() > 3;
  if (ListsTheLargeFile(tail)) return 0;

  char pattern[] = "/tmp/vorn-fuzz.XXXXXX";
  if (mkdtemp(pattern) == nullptr) abort();
  const std::string root = pattern;
  const std::string cd = root + "/cd";
  const std::string bbs = root + "/bbs";
  for (const std::string& dir :
       {cd, cd + "/GAMES", cd + "/GAMES/SUB", cd + "/utils", bbs, bbs + "/CDLIST"}) {
    mkdir(dir.c_str(), 0755);
  }
  if (has_list) {
    WriteFile(cd + "/GAMES/FILES.BBS", sections[1]);
    WriteFile(cd + "/GAMES/SUB/FILES.BBS", sections[1]);
    WriteFile(cd + "/utils/files.bbs", sections[1]);
  }
  MakeFile(cd + "/GAMES/GAME.ZIP", 123456);
  MakeFile(cd + "/GAMES/README.TXT", 0);
  MakeFile(cd + "/GAMES/SUB/TOOL.EXE", 512);
  MakeFile(cd + "/utils/tool.exe", 4294967296);
  if (has_old_list) WriteFile(bbs + "/CDLIST/DISC0.BBS", sections[2]);
  if (has_config) WriteFile(bbs + "/FILECFG.PRO", sections[3]);
  const std::map<std::string, std::string> old_lists = ListFiles(bbs + "/CDLIST");

  pid_t child = fork();
  if (child == 0) {
    setsid();
    int null_fd = open("/dev/null", O_RDWR);
    dup2(null_fd, 0);
    dup2(null_fd, 1);
    if (getenv("VORN_FUZZ_SHOW") == nullptr) dup2(null_fd, 2);
    if (chdir(bbs.c_str()) != 0) _exit(120);
    setenv("VORN_DRIVE_D", cd.c_str(), 1);
    setenv("VORN_DRIVE_C", bbs.c_str(), 1);
    alarm(kRunSeconds);
    std::vector<std::string> words{"vorn"};
    for (size_t i = 0; i < tail.size();) {
      size_t end = tail.find(' ', i);
      if (end == std::string::npos) end = tail.size();
      if (end > i) words.push_back(tail.substr(i, end - i));
      i = end + 1;
    }
    std::vector<char*> argv;
    for (std::string& word : words) argv.push_back(word.data());
    argv.push_back(nullptr);
    _exit(vorn::RunProgram(static_cast<int>(words.size()), argv.data()));
  }
  int wait_status = 0;
  waitpid(child, &wait_status, 0);
  if (WIFSIGNALED(wait_status)) {
    Broken(std::string("the run ended by signal ") + strsignal(WTERMSIG(wait_status)));
  }

  bool config_exists = false;
  std::string config = ReadFile(bbs + "/FILECFG.PRO", &config_exists);
  if (has_config) {
    const std::string& old = sections[3];
    if (!config_exists || config.compare(0, old.size(), old) != 0) {
      Broken("FILECFG.PRO: old bytes lost");
    }
    if ((config.size() - old.size()) % vorn::kFileAreaRecordSize != 0)
      Broken("FILECFG.PRO: a partial record");
  } else if (config_exists) {
    Broken("FILECFG.PRO made by the run");
  }
  for (const auto& [name, bytes] : ListFiles(bbs + "/CDLIST")) {
    auto old = old_lists.find(name);
    CheckList(name, old == old_lists.end() ? std::string() : old->second, bytes);
  }
  for (const auto& [name, bytes] : old_lists) {
    if (access((bbs + "/CDLIST/" + name).c_str(), F_OK) != 0) Broken(name + ": removed");
  }
  RemoveTree(root);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    fprintf(stderr, "usage: run_fuzz INPUT-FILE\n");
    return 2;
  }
  bool exists = false;
  std::string input = ReadFile(argv[1], &exists);
  if (!exists) {
    fprintf(stderr, "run_fuzz: cannot read %s\n", argv[1]);
    return 2;
  }
  return RunOne(input);
}
