// flock on Windows. A file's lock is LockFileEx over the whole file, which
// DOSBox's own record locks (LockFile) meet: a BBS under DOSBox that locks
// a record of a file a run has locked is refused, as a second run is.
// A directory cannot be locked that way: its lock is a named object of the
// directory's identity (volume serial number and file index), held while
// the descriptor is open and gone with the process however it ends.

#include <windows.h>

#include <mutex>
#include <unordered_map>

#include "platform/win/posix.h"

namespace vorn {
namespace {

std::mutex& LocksMutex() {
  static std::mutex mutex;
  return mutex;
}

// The named object held for a directory descriptor.
std::unordered_map<int, HANDLE>& DirectoryLocks() {
  static std::unordered_map<int, HANDLE> locks;
  return locks;
}

// Closes the named object held for `fd`, if any; the caller holds the mutex.
void ReleaseHeld(int fd) {
  auto held = DirectoryLocks().find(fd);
  if (held == DirectoryLocks().end()) return;
  CloseHandle(held->second);
  DirectoryLocks().erase(held);
}

int LockDirectory(int fd, int operation) {
  if (operation & LOCK_UN) {
    ReleaseDirectoryLock(fd);
    return 0;
  }
  struct vorn_stat st;
  if (vorn_fstat(fd, &st) != 0) return -1;
  const std::wstring name =
      L"Local\\vorn-run-" + std::to_wstring(st.st_dev) + L"-" + std::to_wstring(st.st_ino);
  for (;;) {
    {
      std::lock_guard<std::mutex> lock(LocksMutex());
      if (DirectoryLocks().count(fd) != 0) return 0;
      HANDLE object = CreateMutexW(nullptr, FALSE, name.c_str());
      if (object == nullptr) {
        errno = ErrnoFromWindows(GetLastError());
        return -1;
      }
      if (GetLastError() != ERROR_ALREADY_EXISTS) {
        DirectoryLocks()[fd] = object;
        return 0;
      }
      CloseHandle(object);
    }
    if (operation & LOCK_NB) {
      errno = EWOULDBLOCK;
      return -1;
    }
    // Waited for without the table: the holder may be a thread of this
    // process, letting go.
    Sleep(100);
  }
}

}  // namespace

void ReleaseDirectoryLock(int fd) {
  std::lock_guard<std::mutex> lock(LocksMutex());
  ReleaseHeld(fd);
}

}  // namespace vorn

int flock(int fd, int operation) {
  std::string dir;
  if (vorn::DirectoryPathOfFd(fd, &dir)) return vorn::LockDirectory(fd, operation);
  HANDLE handle = reinterpret_cast<HANDLE>(_get_osfhandle(fd));
  OVERLAPPED whole = {};
  if (operation & LOCK_UN) {
    UnlockFileEx(handle, 0, MAXDWORD, MAXDWORD, &whole);
    return 0;
  }
  DWORD flags = (operation & LOCK_EX) ? LOCKFILE_EXCLUSIVE_LOCK : 0;
  if (operation & LOCK_NB) flags |= LOCKFILE_FAIL_IMMEDIATELY;
  if (!LockFileEx(handle, flags, 0, MAXDWORD, MAXDWORD, &whole)) {
    const DWORD error = GetLastError();
    errno = error == ERROR_LOCK_VIOLATION || error == ERROR_IO_PENDING
                ? EWOULDBLOCK
                : vorn::ErrnoFromWindows(error);
    return -1;
  }
  return 0;
}
