// libFuzzer harness for --areas and --check-areas: each input is the bytes
// of a FILECFG.PRO in a small BBS whose lists and CD lie beside it (a FIFO
// among the lists, a link that leads out of the CD). The table, the report
// lines and the check must end, keep every table line within its width and
// write nothing. Built with -DVORN_FUZZ=ON (clang);
// `bash scripts/fuzz SECONDS 1 area_check_fuzz` runs it.

#include <dirent.h>
#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "control/area_check.h"
#include "control/area_listing.h"
#include "platform/dos/dry_run_file_system.h"
#include "platform/dos/notes.h"
#include "platform/drives/host_file_system.h"

namespace {

class DroppedNotes : public vorn::Notes {
 public:
  void Note(std::string_view line) override { (void)line; }
};

void WriteFile(const std::string& path, std::string_view bytes) {
  const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  if (fd < 0) __builtin_trap();
  if (write(fd, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size())) __builtin_trap();
  close(fd);
}

size_t EntriesIn(const std::string& dir) {
  size_t count = 0;
  if (DIR* d = opendir(dir.c_str())) {
    while (readdir(d) != nullptr) ++count;
    closedir(d);
  }
  return count;
}

// C: is the root of a temporary tree: BBS\ holds FILECFG.PRO and the lists,
// CD\ is drive D: as well.
struct Bbs {
  std::string root;
  Bbs() {
    const char* tmp = getenv("TMPDIR");
    std::string pattern = std::string(tmp != nullptr ? tmp : "/tmp") + "/vorn-areas-XXXXXX";
    if (mkdtemp(pattern.data()) == nullptr) __builtin_trap();
    root = pattern;
    for (const char* dir : {"/BBS", "/BBS/CDLIST", "/CD", "/CD/GAMES", "/CD/GAMES/SUB"}) {
      mkdir((root + dir).c_str(), 0755);
    }
    WriteFile(root + "/BBS/CDLIST/DISC0.BBS", "A.ZIP  1  01-01-95  [00] a game\r\n");
    WriteFile(root + "/BBS/CDLIST/EMPTY.BBS", "");
    WriteFile(root + "/BBS/CDLIST/BLANK.BBS",
              "\r\n \x1a"
              "after\r\n");
    mkfifo((root + "/BBS/CDLIST/PIPE.BBS").c_str(), 0644);
    symlink("/", (root + "/CD/OUT").c_str());
    symlink("/etc/passwd", (root + "/BBS/CDLIST/PASSWD.BBS").c_str());
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const Bbs bbs;
  static const size_t lists = EntriesIn(bbs.root + "/BBS/CDLIST");
  const std::string config(reinterpret_cast<const char*>(data), size);
  WriteFile(bbs.root + "/BBS/FILECFG.PRO", config);

  vorn::HostFileSystem host({{'C', bbs.root}, {'D', bbs.root + "/CD"}}, bbs.root + "/BBS",
                            [](std::string_view) {});
  vorn::DryRunFileSystem fs(host);
  DroppedNotes notes;
  (void)vorn::ListAreas(
      fs, false, false,
      [](std::string_view line) {
        if (line.size() > vorn::kAreaTableWidth) __builtin_trap();
        return true;
      },
      notes);
  (void)vorn::ListAreas(
      fs, true, false, [](std::string_view line) { return line.find('\n') == line.npos; }, notes);
  (void)vorn::CheckAreas(fs, false, notes);

  // Nothing was made or changed.
  if (EntriesIn(bbs.root + "/BBS/CDLIST") != lists || EntriesIn(bbs.root + "/BBS") != 4) {
    __builtin_trap();
  }
  return 0;
}
