// The POSIX calls of the host room on Windows: paths, descriptors, status,
// positioned reads and writes, locks and syncs (see posix.h).

#include "platform/win/posix.h"

#include <windows.h>

#include <cstdarg>
#include <mutex>
#include <set>
#include <unordered_map>

namespace vorn {
namespace {

// What a descriptor was opened on: the host room opens a directory to
// open names in it (openat), which a Windows handle cannot do by itself.
struct OpenedPath {
  // The path in the program's own form, not the Windows one: Joined adds names to it with '/'.
  std::string host_path;
  bool directory = false;
};

// One mutex guards both Table and Written. It is not recursive, so a function that takes it, such
// as Remember or PathOfFd, must not be called while it is held.
std::mutex& TableMutex() {
  static std::mutex mutex;
  return mutex;
}

// Filled by OpenPath and vorn_dup, emptied by vorn_close. A descriptor opened in another way has
// no entry, and openat cannot resolve names against it.
std::unordered_map<int, OpenedPath>& Table() {
  static std::unordered_map<int, OpenedPath> table;
  return table;
}

// Assigns rather than inserts: the runtime hands out closed numbers again, and the newest opening
// must win.
void Remember(int fd, std::string host_path, bool directory) {
  std::lock_guard<std::mutex> lock(TableMutex());
  Table()[fd] = OpenedPath{std::move(host_path), directory};
}

// The files opened for writing since the last syncfs: Windows cannot put a
// whole volume on the disk without an administrator's rights, so syncfs
// puts each of them there.
std::set<std::string>& Written() {
  // Being a set, it holds a file once however often it was opened, so syncfs flushes it once.
  static std::set<std::string> written;
  return written;
}

// Gives a copy, not a pointer into the table, because another thread may close the descriptor as
// soon as the lock is let go.
bool PathOfFd(int fd, OpenedPath* opened) {
  std::lock_guard<std::mutex> lock(TableMutex());
  auto it = Table().find(fd);
  if (it == Table().end()) return false;
  *opened = it->second;
  return true;
}

// A bad descriptor gives -1 here, which is INVALID_HANDLE_VALUE; vorn_fstat relies on that for its
// EBADF.
HANDLE HandleOf(int fd) { return reinterpret_cast<HANDLE>(_get_osfhandle(fd)); }

int64_t FileTimeToUnixNs(const FILETIME& time) {
  const int64_t ticks =
      (static_cast<int64_t>(time.dwHighDateTime) << 32) | static_cast<int64_t>(time.dwLowDateTime);
  // 100 ns ticks since 1601-01-01.
  return (ticks - 116444736000000000LL) * 100;
}

timespec TimespecOf(const FILETIME& time) {
  const int64_t ns = FileTimeToUnixNs(time);
  int64_t seconds = ns / 1000000000;
  int64_t rest = ns % 1000000000;
  // Division rounds toward zero, but tv_nsec may not be negative. For 100 ns before 1970, ns is
  // -100: seconds 0 and rest -100 become seconds -1 and rest 999999900.
  if (rest < 0) {
    rest += 1000000000;
    --seconds;
  }
  return timespec{static_cast<time_t>(seconds), static_cast<long>(rest)};
}

int StatOfHandle(HANDLE handle, struct vorn_stat* st) {
  BY_HANDLE_FILE_INFORMATION info;
  if (!GetFileInformationByHandle(handle, &info)) {
    errno = ErrnoFromWindows(GetLastError());
    return -1;
  }
  *st = {};
  const DWORD type = GetFileType(handle);
  if (type == FILE_TYPE_CHAR || type == FILE_TYPE_PIPE) {
    st->st_mode = type == FILE_TYPE_CHAR ? S_IFCHR : S_IFIFO;
    return 0;
  }
  st->st_dev = info.dwVolumeSerialNumber;
  // The index comes in two halves: high 1 and low 2 make 0x100000002. Only together with st_dev
  // does it identify a file, as indexes repeat between volumes.
  st->st_ino = (static_cast<uint64_t>(info.nFileIndexHigh) << 32) | info.nFileIndexLow;
  st->st_nlink = info.nNumberOfLinks;
  const bool directory = (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
  // The permission bits are fixed and do not show a read-only file; whoever needs that looks at
  // win_attributes.
  st->st_mode = directory ? (S_IFDIR | 0755) : (S_IFREG | 0644);
  if (!directory) {
    st->st_size =
        static_cast<int64_t>((static_cast<uint64_t>(info.nFileSizeHigh) << 32) | info.nFileSizeLow);
  }
  st->st_atim = TimespecOf(info.ftLastAccessTime);
  st->st_mtim = TimespecOf(info.ftLastWriteTime);
  st->st_ctim = TimespecOf(info.ftCreationTime);
  st->win_attributes = info.dwFileAttributes;
  return 0;
}

// Opens `host_path` as Windows opens a file or, with `directory`, a
// directory. Files are shared for reading and writing, as DOSBox opens
// them: what keeps another writer out is the lock (flock).
HANDLE OpenHandle(const std::string& host_path, DWORD access, DWORD disposition, bool directory) {
  const std::wstring path = WindowsPath(host_path);
  // The last error is set by hand because callers turn GetLastError into errno, and no Windows
  // call has failed yet to set it.
  if (path.empty()) {
    SetLastError(ERROR_PATH_NOT_FOUND);
    return INVALID_HANDLE_VALUE;
  }
  // FILE_SHARE_DELETE lets a file be renamed or removed while it is open, as on POSIX. Windows
  // opens a directory only with FILE_FLAG_BACKUP_SEMANTICS, and the flag does no harm on a plain
  // file, so vorn_stat can ask with it before it knows which it has.
  return CreateFileW(path.c_str(), access, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                     nullptr, disposition,
                     directory ? FILE_FLAG_BACKUP_SEMANTICS : FILE_ATTRIBUTE_NORMAL, nullptr);
}

// An absolute path ignores the descriptor. Otherwise "/D:/GAMES" and "A.ZIP" give
// "/D:/GAMES/A.ZIP", and "." gives "/D:/GAMES/". An empty result means the descriptor is not in
// the table, which callers report as EBADF.
std::string Joined(int dir_fd, const char* path) {
  if (dir_fd == AT_FDCWD || path[0] == '/') return path;
  OpenedPath dir;
  if (!PathOfFd(dir_fd, &dir)) return {};
  std::string joined = dir.host_path;
  if (joined.empty() || joined.back() != '/') joined.push_back('/');
  if (std::string_view(path) != ".") joined.append(path);
  return joined;
}

int OpenPath(const std::string& host_path, int flags) {
  if (host_path.empty()) {
    errno = EBADF;
    return -1;
  }
  if (flags & O_TMPFILE) {
    errno = EOPNOTSUPP;
    return -1;
  }
  // O_PATH opens for attributes alone, like O_DIRECTORY, but accepts a plain file too: only
  // O_DIRECTORY leads to ENOTDIR below.
  const bool want_directory = (flags & (O_DIRECTORY | O_PATH)) != 0;
  const int access_mode = flags & (O_RDONLY | O_WRONLY | O_RDWR);
  DWORD access = GENERIC_READ;
  if (access_mode == O_WRONLY) access = GENERIC_WRITE;
  if (access_mode == O_RDWR) access = GENERIC_READ | GENERIC_WRITE;
  DWORD disposition = OPEN_EXISTING;
  // O_CREAT with O_TRUNC goes from OPEN_ALWAYS to CREATE_ALWAYS, and O_TRUNC alone becomes
  // TRUNCATE_EXISTING. With O_EXCL it stays CREATE_NEW, since a file just made has nothing to cut.
  if (flags & O_CREAT) disposition = (flags & O_EXCL) ? CREATE_NEW : OPEN_ALWAYS;
  if ((flags & O_TRUNC) && disposition == OPEN_EXISTING) disposition = TRUNCATE_EXISTING;
  if ((flags & O_TRUNC) && disposition == OPEN_ALWAYS) disposition = CREATE_ALWAYS;

  // A plain read also asks the directory way, because POSIX lets a directory be opened with
  // O_RDONLY and the caller may not know that the path is one.
  HANDLE handle = OpenHandle(host_path, want_directory ? FILE_READ_ATTRIBUTES : access, disposition,
                             want_directory || access == GENERIC_READ);
  if (handle == INVALID_HANDLE_VALUE) {
    errno = ErrnoFromWindows(GetLastError());
    return -1;
  }
  struct vorn_stat st;
  if (StatOfHandle(handle, &st) != 0) {
    CloseHandle(handle);
    return -1;
  }
  const bool is_directory = S_ISDIR(st.st_mode);
  if ((flags & O_DIRECTORY) && !is_directory) {
    CloseHandle(handle);
    errno = ENOTDIR;
    return -1;
  }
  if (is_directory && access != GENERIC_READ) {
    CloseHandle(handle);
    errno = EISDIR;
    return -1;
  }
  int crt_flags =
      _O_BINARY | (flags & O_APPEND ? _O_APPEND : 0) | (access_mode == O_RDONLY ? _O_RDONLY : 0);
  // From here the descriptor owns the handle and closing it closes both. Until this succeeds, each
  // failing path has to close the handle itself.
  int fd = _open_osfhandle(reinterpret_cast<intptr_t>(handle), crt_flags);
  if (fd < 0) {
    CloseHandle(handle);
    errno = EMFILE;
    return -1;
  }
  Remember(fd, host_path, is_directory);
  // Noted at opening, whether or not anything gets written, and kept after the close, so syncfs
  // also reaches files closed by then. Remember has let go of the mutex, so it can be taken again.
  if (access != GENERIC_READ) {
    std::lock_guard<std::mutex> lock(TableMutex());
    Written().insert(host_path);
  }
  return fd;
}

}  // namespace

int ErrnoFromWindows(unsigned long error) {
  switch (error) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_INVALID_NAME:
    case ERROR_BAD_NETPATH:
    case ERROR_BAD_NET_NAME:
      return ENOENT;
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_DRIVE:
    case ERROR_DIRECTORY:
      return ENOENT;
    case ERROR_ACCESS_DENIED:
    case ERROR_WRITE_PROTECT:
      return EACCES;
    // A file another program holds open without sharing it is held against
    // us as a lock is (DOS's own "sharing violation", 32).
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
      return EWOULDBLOCK;
    case ERROR_TOO_MANY_OPEN_FILES:
      return EMFILE;
    case ERROR_NOT_ENOUGH_MEMORY:
    case ERROR_OUTOFMEMORY:
      return ENOMEM;
    case ERROR_FILE_EXISTS:
    case ERROR_ALREADY_EXISTS:
      return EEXIST;
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
      return ENOSPC;
    case ERROR_NOT_READY:
    case ERROR_CRC:
    case ERROR_SECTOR_NOT_FOUND:
    case ERROR_READ_FAULT:
    case ERROR_WRITE_FAULT:
      return EIO;
    case ERROR_DIR_NOT_EMPTY:
      return ENOTEMPTY;
    case ERROR_NOT_SUPPORTED:
      return EOPNOTSUPP;
    case ERROR_FILENAME_EXCED_RANGE:
      return ENAMETOOLONG;
  }
  // Codes not listed end here, so a caller that must tell a new one apart needs a case above.
  return EINVAL;
}

}  // namespace vorn

using vorn::ErrnoFromWindows;

// The permission argument after the flags is never read: a created file gets the rights Windows
// gives by default.
int vorn_open(const char* path, int flags, ...) { return vorn::OpenPath(path, flags); }

int openat(int dir_fd, const char* path, int flags, ...) {
  return vorn::OpenPath(vorn::Joined(dir_fd, path), flags);
}

int vorn_fstat(int fd, struct vorn_stat* st) {
  HANDLE handle = vorn::HandleOf(fd);
  if (handle == INVALID_HANDLE_VALUE) {
    errno = EBADF;
    return -1;
  }
  return vorn::StatOfHandle(handle, st);
}

int fstatat(int dir_fd, const char* path, struct vorn_stat* st, int flags) {
  // An empty path with AT_EMPTY_PATH means the descriptor itself, so it also works on a plain file
  // and needs no entry in the table.
  if (*path == '\0' && (flags & AT_EMPTY_PATH)) return vorn_fstat(dir_fd, st);
  const std::string host_path = vorn::Joined(dir_fd, path);
  // Checked here because vorn_stat would see only an empty path and could not tell that the
  // descriptor was at fault.
  if (host_path.empty()) {
    errno = EBADF;
    return -1;
  }
  return vorn_stat(host_path.c_str(), st);
}

int vorn_stat(const char* path, struct vorn_stat* st) {
  HANDLE handle = vorn::OpenHandle(path, FILE_READ_ATTRIBUTES, OPEN_EXISTING, true);
  if (handle == INVALID_HANDLE_VALUE) {
    errno = ErrnoFromWindows(GetLastError());
    return -1;
  }
  // errno is already set from the last error inside StatOfHandle, so closing the handle cannot
  // disturb it.
  int result = vorn::StatOfHandle(handle, st);
  CloseHandle(handle);
  return result;
}

ssize_t pread(int fd, void* buffer, size_t size, off_t offset) {
  OVERLAPPED at = {};
  // The offset is split into 32-bit halves: 0x100000010 gives Offset 0x10 and OffsetHigh 1.
  at.Offset = static_cast<DWORD>(static_cast<uint64_t>(offset));
  at.OffsetHigh = static_cast<DWORD>(static_cast<uint64_t>(offset) >> 32);
  DWORD done = 0;
  // Windows counts in 32 bits, and a plain cast would turn 4 GiB into 0, which reads as the end of
  // the file. At most 1 GiB goes in one call, so a caller has to accept a short count and go on.
  const DWORD want = size > 0x40000000 ? 0x40000000 : static_cast<DWORD>(size);
  if (!ReadFile(vorn::HandleOf(fd), buffer, want, &done, &at)) {
    const DWORD error = GetLastError();
    // A positioned read at or past the end fails on Windows, where POSIX returns 0 bytes.
    if (error == ERROR_HANDLE_EOF) return 0;
    errno = ErrnoFromWindows(error);
    return -1;
  }
  return static_cast<ssize_t>(done);
}

ssize_t pwrite(int fd, const void* data, size_t size, off_t offset) {
  OVERLAPPED at = {};
  at.Offset = static_cast<DWORD>(static_cast<uint64_t>(offset));
  at.OffsetHigh = static_cast<DWORD>(static_cast<uint64_t>(offset) >> 32);
  DWORD done = 0;
  const DWORD want = size > 0x40000000 ? 0x40000000 : static_cast<DWORD>(size);
  if (!WriteFile(vorn::HandleOf(fd), data, want, &done, &at)) {
    errno = ErrnoFromWindows(GetLastError());
    return -1;
  }
  return static_cast<ssize_t>(done);
}

int fsync(int fd) {
  // A directory's entries are in the file system's own log (NTFS): nothing
  // of them waits to be written.
  std::string dir;
  if (vorn::DirectoryPathOfFd(fd, &dir)) return 0;
  if (FlushFileBuffers(vorn::HandleOf(fd))) return 0;
  DWORD error = GetLastError();
  // Windows flushes only through a handle that may write; POSIX syncs a file
  // opened for reading too: the file is flushed through a handle of its own.
  vorn::OpenedPath opened;
  if (error == ERROR_ACCESS_DENIED && vorn::PathOfFd(fd, &opened)) {
    HANDLE handle = vorn::OpenHandle(opened.host_path, GENERIC_WRITE, OPEN_EXISTING, false);
    // A file no one may write holds nothing waiting to be written.
    if (handle == INVALID_HANDLE_VALUE) return 0;
    const bool flushed = FlushFileBuffers(handle) != 0;
    // Taken before CloseHandle, which may replace the last error.
    error = GetLastError();
    CloseHandle(handle);
    if (flushed) return 0;
  }
  errno = ErrnoFromWindows(error);
  return -1;
}

int fdatasync(int fd) { return fsync(fd); }

int syncfs(int fd) {
  (void)fd;
  std::set<std::string> written;
  {
    std::lock_guard<std::mutex> lock(vorn::TableMutex());
    // Swapping takes the list and leaves an empty one in a single step. The slow flushing then
    // runs without the mutex, so other threads can go on opening files, which count for the next
    // call.
    written.swap(vorn::Written());
  }
  for (const std::string& path : written) {
    HANDLE handle = vorn::OpenHandle(path, GENERIC_WRITE, OPEN_EXISTING, false);
    if (handle == INVALID_HANDLE_VALUE) continue;  // removed since: nothing to keep
    const bool flushed = FlushFileBuffers(handle) != 0;
    const DWORD error = GetLastError();
    CloseHandle(handle);
    if (!flushed) {
      errno = ErrnoFromWindows(error);
      return -1;
    }
  }
  return 0;
}

char* vorn_getcwd(char* buffer, size_t size) {
  wchar_t path[32768];
  DWORD length = GetCurrentDirectoryW(32768, path);
  // When the buffer is too small, the call returns the length it needs instead of 0, so both ends
  // are checked.
  if (length == 0 || length >= 32768) {
    errno = ENOENT;
    return nullptr;
  }
  const std::string host_path = vorn::HostPathOf(std::wstring_view(path, length));
  // With no buffer given, the size is ignored and the caller must free the result.
  if (buffer == nullptr) return _strdup(host_path.c_str());
  // The terminating zero counts: "/D:/GAMES" has 9 bytes and needs a size of 10.
  if (host_path.size() + 1 > size) {
    errno = ERANGE;
    return nullptr;
  }
  std::memcpy(buffer, host_path.c_str(), host_path.size() + 1);
  return buffer;
}

int vorn_unlink(const char* path) {
  if (!DeleteFileW(vorn::WindowsPath(path).c_str())) {
    errno = ErrnoFromWindows(GetLastError());
    return -1;
  }
  return 0;
}

// Only existence and, for W_OK, the read-only attribute are looked at; R_OK and X_OK pass for
// whatever exists.
int vorn_access(const char* path, int mode) {
  const DWORD attributes = GetFileAttributesW(vorn::WindowsPath(path).c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) {
    errno = ErrnoFromWindows(GetLastError());
    return -1;
  }
  // A read-only attribute keeps a file from being written; on a directory
  // Windows gives it no such meaning.
  if ((mode & W_OK) && (attributes & FILE_ATTRIBUTE_READONLY) &&
      !(attributes & FILE_ATTRIBUTE_DIRECTORY)) {
    errno = EACCES;
    return -1;
  }
  return 0;
}

FILE* vorn_fopen(const char* path, const char* mode) {
  // Widened byte by byte, which is right only for ASCII, as mode letters are.
  std::wstring wide_mode(mode, mode + std::strlen(mode));
  return _wfopen(vorn::WindowsPath(path).c_str(), wide_mode.c_str());
}

struct tm* localtime_r(const time_t* time, struct tm* result) {
  // The Windows call takes its arguments in the opposite order and returns 0 on success.
  return localtime_s(result, time) == 0 ? result : nullptr;
}

char* vorn_strerror_r(int error, char* buffer, size_t size) {
  // On failure the buffer is made an empty string, so the caller can print the result without a
  // check; with size 0 it is not touched.
  if (strerror_s(buffer, size, error) != 0 && size > 0) buffer[0] = '\0';
  return buffer;
}

int vorn_dup(int fd) {
  int copy = _dup(fd);
  vorn::OpenedPath opened;
  // The copy gets an entry of its own, so openat and fsync still know its path after the first
  // descriptor is closed.
  if (copy >= 0 && vorn::PathOfFd(fd, &opened)) {
    vorn::Remember(copy, opened.host_path, opened.directory);
  }
  return copy;
}

int vorn_close(int fd) {
  {
    // The entry must go before the descriptor does: once _close returns, another thread may be
    // given the same number, and a late erase would remove that thread's new entry.
    std::lock_guard<std::mutex> lock(vorn::TableMutex());
    vorn::Table().erase(fd);
  }
  vorn::ReleaseDirectoryLock(fd);
  return ::_close(fd);
}

long sysconf(int name) {
  if (name != _SC_NPROCESSORS_ONLN) {
    errno = EINVAL;
    return -1;
  }
  // Asks for all processor groups, as a single group holds no more than 64 processors.
  return static_cast<long>(GetActiveProcessorCount(ALL_PROCESSOR_GROUPS));
}

int pause() {
  Sleep(INFINITE);
  return -1;
}

bool vorn::DirectoryPathOfFd(int fd, std::string* host_path) {
  OpenedPath opened;
  // On false the output string is left as it was; a plain file counts as false just like an
  // unknown descriptor, so fsync goes on to flush it.
  if (!PathOfFd(fd, &opened) || !opened.directory) return false;
  *host_path = opened.host_path;
  return true;
}
