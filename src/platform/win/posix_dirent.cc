// Directory streams on Windows: FindFirstFileW over the directory's path,
// each entry's type and attributes from what the search brings.

#include <windows.h>

#include "platform/win/posix.h"

namespace {

// The last entry read on this thread and its attributes.
thread_local std::string last_name;
thread_local DWORD last_attributes = 0;

}  // namespace

uint32_t vorn::WindowsAttributesOf(int dir_fd, const char* name) {
  if (last_name == name) return last_attributes;
  struct vorn_stat st;
  return fstatat(dir_fd, name, &st, 0) == 0 ? st.win_attributes : 0;
}

struct VornDirectoryStream {
  HANDLE find = INVALID_HANDLE_VALUE;
  WIN32_FIND_DATAW data;
  bool pending = false;  // data holds an entry not yet delivered
  dirent entry;
};

DIR* opendir(const char* path) {
  std::wstring pattern = vorn::WindowsPath(path);
  if (pattern.empty()) {
    errno = ENOENT;
    return nullptr;
  }
  if (pattern.back() != L'\\') pattern.push_back(L'\\');
  pattern.push_back(L'*');
  auto* dir = new VornDirectoryStream;
  dir->find = FindFirstFileExW(pattern.c_str(), FindExInfoBasic, &dir->data, FindExSearchNameMatch,
                               nullptr, FIND_FIRST_EX_LARGE_FETCH);
  if (dir->find == INVALID_HANDLE_VALUE) {
    const DWORD error = GetLastError();
    // An empty root has not even "." to find.
    if (error != ERROR_FILE_NOT_FOUND) {
      errno = vorn::ErrnoFromWindows(error);
      delete dir;
      return nullptr;
    }
  } else {
    dir->pending = true;
  }
  return dir;
}

DIR* fdopendir(int fd) {
  std::string path;
  if (!vorn::DirectoryPathOfFd(fd, &path)) {
    errno = ENOTDIR;
    return nullptr;
  }
  DIR* dir = opendir(path.c_str());
  // The stream owns the descriptor, as POSIX's does.
  if (dir != nullptr) ::close(fd);
  return dir;
}

struct dirent* readdir(DIR* dir) {
  if (!dir->pending) {
    if (dir->find == INVALID_HANDLE_VALUE || !FindNextFileW(dir->find, &dir->data)) {
      const DWORD error = GetLastError();
      errno = dir->find == INVALID_HANDLE_VALUE || error == ERROR_NO_MORE_FILES
                  ? 0
                  : vorn::ErrnoFromWindows(error);
      return nullptr;
    }
  }
  dir->pending = false;
  const DWORD attributes = dir->data.dwFileAttributes;
  int length = WideCharToMultiByte(CP_UTF8, 0, dir->data.cFileName, -1, dir->entry.d_name,
                                   sizeof dir->entry.d_name, nullptr, nullptr);
  if (length == 0) dir->entry.d_name[0] = '\0';
  last_name = dir->entry.d_name;
  last_attributes = attributes;
  dir->entry.d_ino = 0;
  // A link or junction is told by a stat of where it leads.
  dir->entry.d_type = (attributes & FILE_ATTRIBUTE_REPARSE_POINT) ? DT_UNKNOWN
                      : (attributes & FILE_ATTRIBUTE_DIRECTORY)   ? DT_DIR
                                                                  : DT_REG;
  return &dir->entry;
}

int closedir(DIR* dir) {
  if (dir->find != INVALID_HANDLE_VALUE) FindClose(dir->find);
  delete dir;
  return 0;
}
