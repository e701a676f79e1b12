#pragma once

// The host's files seen as DOS drives. Drive X: is the host directory that
// VORN_DRIVE_X names; DOS names are looked up component by component without
// regard to case (an entry with exactly those bytes wins, else the first host
// name in byte order that upper-cases to the component). Host errors come
// back as DOS error numbers.
//
// A run makes millions of calls, so the common ones are kept to the system
// calls they need: a path whose components exist with exactly their bytes is
// used as it stands (a failure falls back to the lookup component by
// component), the last directory listed stays open so its entries are
// examined through it, and a file just created stays open for the open that
// follows.

#include <sys/types.h>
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
  HostFileSystem(const HostFileSystem&) = delete;
  HostFileSystem& operator=(const HostFileSystem&) = delete;

  // Drives from VORN_DRIVE_A .. VORN_DRIVE_Z, the working directory from
  // getcwd.
  static std::unique_ptr<HostFileSystem> FromEnvironment(Note note);

  // The current drive's letter: the mapped drive whose directory holds the
  // working directory (the deepest one); 0 when none does and "\" is the
  // host's root.
  char current_drive() const { return current_.drive; }

  int16_t Open(std::string_view dos_name, OpenMode mode, std::unique_ptr<File>* file) override;
  // The file stays open, locked and empty, until the next Open, Create or
  // ListDirectory: the read/write Open of the same name that follows a
  // Create takes it over instead of opening it again.
  int16_t Create(std::string_view dos_name) override;
  int16_t ListDirectory(std::string_view dos_dir, std::vector<DirEntry>* entries) override;
  int16_t Examine(std::string_view dos_dir, const DirEntry& entry, FileInfo* info) override;
  int16_t IdentifyDirectory(std::string_view dos_dir, uint64_t* device, uint64_t* inode) override;

 private:
  // The names of one host directory by their upper-cased form, for lookups
  // whose exact bytes miss; valid while the directory's mtime stays.
  struct Names {
    std::string dir;
    timespec mtime{};
    std::unordered_map<std::string, std::string> by_upper;
    uint64_t last_use = 0;
  };

  // What is known of one file system (device), learnt once.
  struct Device {
    dev_t id = 0;
    // A FAT file system keeps hidden and system, read with an ioctl.
    bool dos_attributes = false;
    // Whether a directory entry's inode number is the one stat reports, so
    // a subdirectory's identity needs no stat.
    bool entry_inodes = false;
  };

  // One entry read from a directory, before sorting.
  struct SortKey {
    PackedName name;
    uint32_t index;
  };

  // Heterogeneous lookup: a prefix of the key being built is looked up
  // without copying it.
  struct KeyHash {
    using is_transparent = void;
    size_t operator()(std::string_view key) const { return std::hash<std::string_view>{}(key); }
  };
  using Resolved = std::unordered_map<std::string, std::string, KeyHash, std::equal_to<>>;

  // The host directory of a drive's root; null for an unmapped drive (noted
  // once).
  const std::string* DriveRoot(char drive);
  // key_ := the DOS path of the first `count` components of `path` (drive
  // letter or "\" first); prefix_ends_[d] is where the prefix of d
  // components ends in it.
  void BuildKey(const DosPath& path, size_t count);
  // The deepest prefix of key_ resolved already (*depth its components);
  // null when not even the drive's root is.
  const std::string* DeepestResolved(size_t count, size_t* depth) const;
  // Resolves the first `count` components of `path`, which must all be
  // directories, to a host directory, looking each one up.
  int16_t ResolveDirectory(const DosPath& path, size_t count, std::string* host_dir);
  // The host directory that the first `count` components of `path` name
  // when those not resolved yet exist with exactly their bytes; *sure when
  // every one was resolved already.
  int16_t LocateDirectory(const DosPath& path, size_t count, std::string* host_dir, bool* sure);
  // Runs `attempt` (true on success, errno set on failure) on the located
  // directory; when it fails there and the directory was not sure, resolves
  // it component by component and, where that differs, runs it again.
  // Returns the directory's own error; the attempt's outcome is the
  // caller's to check.
  template <typename Attempt>
  int16_t InDirectory(const DosPath& path, size_t count, std::string* host_dir, Attempt attempt);
  // Keeps a resolution that an attempt proved.
  void Remember(const DosPath& path, size_t count, const std::string& host_dir);
  // Open or Create of a drive's root: 5 for the root as a file, or why the
  // root cannot be reached.
  int16_t RootAsFile(const DosPath& path);
  // The host name in `host_dir` that upper-cases to `component`: 2 when
  // there is none, 3 when the directory itself is gone.
  int16_t FindByUpperName(const std::string& host_dir, const std::string& component,
                          std::string* host_name);
  // The name listing of `host_dir`, read again when the directory changed.
  Names* NamesOf(const std::string& host_dir, int16_t* error);
  // Our own Create added `host_name`: keep the listing current without
  // reading the directory again.
  void AddCreatedName(const std::string& host_dir, const std::string& host_name);

  // `name` in `dir`: through the open listed directory when it is that one.
  int OpenIn(const std::string& dir, std::string_view name, int flags, mode_t mode = 0);
  // What is known of the file system of the open directory `dir_fd`.
  const Device& DeviceOf(int dir_fd, dev_t id);
  // Reads the open directory `dir_fd` into found_ and keys_.
  void ReadEntries(int dir_fd, const Device& device);
  // Adds the entry `name` of `dir_fd` to found_ unless a DOS search cannot
  // deliver it.
  void AddEntry(int dir_fd, const Device& device, const char* host_name, unsigned char type,
                uint64_t inode);
  // Hands the file that Create left open to the Open that asks for it.
  int16_t TakeCreated(std::unique_ptr<File>* file);
  void CloseListedDirectory();
  void CloseCreated();

  std::map<char, std::string> drives_;
  std::map<char, bool> noted_;  // drives whose trouble was told already
  DosPath current_;
  Note note_;
  // Host directories resolved already, by the DOS path of their components
  // (drive letter or "\" first), so paths sharing a prefix resolve it once.
  Resolved resolved_;
  std::vector<Names> names_;
  uint64_t use_clock_ = 0;
  std::vector<Device> devices_;

  // The directory that ListDirectory read last, still open, and which
  // listing that was.
  int listed_fd_ = -1;
  std::string listed_dir_;
  uint64_t listed_id_ = 0;

  // The file that Create made last, still open and locked: its directory
  // and the DOS component it was created as.
  int created_fd_ = -1;
  uint64_t created_size_ = 0;
  std::string created_dir_;
  std::string created_component_;

  // Reused from call to call, so the common calls allocate nothing.
  DosPath path_;
  std::string key_;
  std::vector<size_t> prefix_ends_;
  std::string dir_;
  std::string host_path_;
  std::vector<char> dirent_buffer_;
  std::vector<DirEntry> found_;
  std::vector<SortKey> keys_;
};

}  // namespace vorn
