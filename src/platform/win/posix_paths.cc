// Host paths on Windows: "/D:/GAMES" is D:\GAMES, "/UNC/server/share/GAMES"
// is \\server\share\GAMES (see posix.h).

#include <windows.h>

#include "platform/win/posix.h"

namespace vorn {
namespace {

std::wstring Wide(std::string_view text) {
  if (text.empty()) return {};
  const int size = static_cast<int>(text.size());
  int length = MultiByteToWideChar(CP_UTF8, 0, text.data(), size, nullptr, 0);
  std::wstring wide(static_cast<size_t>(length), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, text.data(), size, wide.data(), length);
  return wide;
}

std::string Narrow(std::wstring_view wide) {
  if (wide.empty()) return {};
  const int size = static_cast<int>(wide.size());
  int length = WideCharToMultiByte(CP_UTF8, 0, wide.data(), size, nullptr, 0, nullptr, nullptr);
  std::string text(static_cast<size_t>(length), '\0');
  WideCharToMultiByte(CP_UTF8, 0, wide.data(), size, text.data(), length, nullptr, nullptr);
  return text;
}

bool IsLetter(wchar_t c) { return (c >= L'A' && c <= L'Z') || (c >= L'a' && c <= L'z'); }

}  // namespace

std::wstring WindowsPath(std::string_view host_path) {
  std::wstring path = Wide(host_path);
  for (wchar_t& c : path) {
    if (c == L'/') c = L'\\';
  }
  if (path.empty() || path[0] != L'\\') return path;  // relative: as Windows takes it
  // "\D:..." is D:..., the root of a drive its backslash.
  if (path.size() >= 3 && IsLetter(path[1]) && path[2] == L':') {
    path.erase(0, 1);
    if (path.size() == 2) path.push_back(L'\\');
    return path;
  }
  if (path.size() > 5 && path.compare(0, 5, L"\\UNC\\") == 0) return L"\\" + path.substr(4);
  // The host's root, above the drives, holds nothing that can be opened.
  return {};
}

std::string HostPathOf(std::wstring_view windows_path) {
  std::wstring path(windows_path);
  for (wchar_t& c : path) {
    if (c == L'/') c = L'\\';
  }
  if (path.compare(0, 8, L"\\\\?\\UNC\\") == 0) {
    path = L"\\\\" + path.substr(8);
  } else if (path.compare(0, 4, L"\\\\?\\") == 0 || path.compare(0, 4, L"\\??\\") == 0) {
    path.erase(0, 4);
  }
  std::wstring host;
  if (path.size() >= 2 && IsLetter(path[0]) && path[1] == L':') {
    host = L"/";
    host.push_back(static_cast<wchar_t>(towupper(path[0])));
    host.append(L":");
    host.append(path.substr(2));
  } else if (path.compare(0, 2, L"\\\\") == 0) {
    host = L"/UNC/" + path.substr(2);
  } else {
    host = path;
  }
  for (wchar_t& c : host) {
    if (c == L'\\') c = L'/';
  }
  while (host.size() > 1 && host.back() == L'/') host.pop_back();
  return Narrow(host);
}

}  // namespace vorn

// Where a path leads, every link and junction on the way followed (as the
// open would): the final path of the file it opens.
char* realpath(const char* path, char* resolved) {
  std::wstring windows = path[0] == '/' ? vorn::WindowsPath(path) : vorn::Wide(path);
  if (windows.empty()) {
    errno = ENOENT;
    return nullptr;
  }
  HANDLE handle = CreateFileW(windows.c_str(), FILE_READ_ATTRIBUTES,
                              FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                              OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (handle == INVALID_HANDLE_VALUE) {
    errno = vorn::ErrnoFromWindows(GetLastError());
    return nullptr;
  }
  std::wstring final_path(32768, L'\0');
  DWORD length = GetFinalPathNameByHandleW(handle, final_path.data(), 32768, FILE_NAME_NORMALIZED);
  if (length == 0 || length >= 32768) {
    // No final path to be had (an old share): the full path, as named.
    length = GetFullPathNameW(windows.c_str(), 32768, final_path.data(), nullptr);
  }
  CloseHandle(handle);
  if (length == 0 || length >= 32768) {
    errno = ENOENT;
    return nullptr;
  }
  final_path.resize(length);
  const std::string host = vorn::HostPathOf(final_path);
  if (resolved == nullptr) return _strdup(host.c_str());
  if (host.size() >= PATH_MAX) {
    errno = ENAMETOOLONG;
    return nullptr;
  }
  std::memcpy(resolved, host.c_str(), host.size() + 1);
  return resolved;
}
