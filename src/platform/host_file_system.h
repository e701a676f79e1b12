#pragma once

// The host's files seen as DOS drives. Drive X: is the host directory that
// VORN_DRIVE_X names; DOS names are looked up component by component without
// regard to case (an entry with exactly those bytes wins, else the first host
// name in byte order that upper-cases to the component). Host errors come
// back as DOS error numbers.

#include <time.h>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/dos_name.h"
#include "platform/file_system.h"

namespace vorn {

// The DOS error number for the errno of a failed host call. A missing entry
// (ENOENT) gives 2; where the directory is missing too, the caller says 3.
int16_t DosErrorFromErrno(int error);

class HostFileSystem : public FileSystem {
 public:
  // Receives a one-line note for the user, without prefix or line end, such
  // as the first touch of an unmapped drive.
  using Note = std::function<void(std::string_view)>;

  // `drives`: the host directory of each mapped drive letter (upper case);
  // `cwd`: the host's current working directory.
  HostFileSystem(const std::map<char, std::string>& drives, const std::string& cwd, Note note);
  ~HostFileSystem() override;

  // Drives from VORN_DRIVE_A .. VORN_DRIVE_Z, the working directory from
  // getcwd.
  static std::unique_ptr<HostFileSystem> FromEnvironment(Note note);

  // The current drive's letter: the mapped drive whose directory holds the
  // working directory (the deepest one); 0 when none does and "\" is the
  // host's root.
  char current_drive() const { return current_.drive; }

  int16_t Open(std::string_view dos_name, OpenMode mode, std::unique_ptr<File>* file) override;
  int16_t Create(std::string_view dos_name) override;
  int16_t ListDirectory(std::string_view dos_dir, std::vector<DirEntry>* entries) override;
  int16_t Examine(std::string_view dos_dir, const DirEntry& entry, FileInfo* info) override;

 private:
  // The names of one host directory by their upper-cased form, for lookups
  // whose exact bytes miss; valid while the directory's mtime stays.
  struct Names {
    std::string dir;
    timespec mtime{};
    std::unordered_map<std::string, std::string> by_upper;
    uint64_t last_use = 0;
  };

  // The host directory of a drive's root; null for an unmapped drive (noted
  // once).
  const std::string* DriveRoot(char drive);
  // Resolves the first `count` components of `path`, which must all be
  // directories, to a host directory.
  int16_t ResolveDirectory(const DosPath& path, size_t count, std::string* host_dir);
  // Resolves the directory of `path`'s last component; false with *error
  // set when it cannot be (3, or 5 for the root itself as a file).
  bool ResolveParent(const DosPath& path, std::string* host_dir, int16_t* error);
  // The host name in `host_dir` that upper-cases to `component`: 2 when
  // there is none, 3 when the directory itself is gone.
  int16_t FindByUpperName(const std::string& host_dir, const std::string& component,
                          std::string* host_name);
  // The name listing of `host_dir`, read again when the directory changed.
  Names* NamesOf(const std::string& host_dir, int16_t* error);
  // Our own Create added `host_name`: keep the listing current without
  // reading the directory again.
  void AddCreatedName(const std::string& host_dir, const std::string& host_name);

  std::map<char, std::string> drives_;
  std::map<char, bool> noted_;  // drives whose trouble was told already
  DosPath current_;
  Note note_;
  // Host directories resolved already, by the DOS path of their components
  // (drive letter or "\" first), so paths sharing a prefix resolve it once.
  std::unordered_map<std::string, std::string> resolved_;
  std::vector<Names> names_;
  uint64_t use_clock_ = 0;
};

}  // namespace vorn
