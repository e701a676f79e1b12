/*
 * Gives a test a folder of its own through Win32 calls: construction claims an unused name and
 * destruction deletes the tree under it. Relative paths arrive as UTF-8 with either slash, and one
 * method turns them into full backslash paths for the others. The folder's own path is the only
 * state, fixed at construction, so the const methods change the disk but not the object.
 */
#include "windows/units/test_folder.h"

#include <stdexcept>

namespace vorn::testing {
namespace {

// Removes the folder `path` and all it holds.
void RemoveTree(const std::wstring& path) {
  WIN32_FIND_DATAW data;
  HANDLE find = FindFirstFileW((path + L"\\*").c_str(), &data);
  if (find != INVALID_HANDLE_VALUE) {
    do {
      const std::wstring name = data.cFileName;
      if (name == L"." || name == L"..") continue;
      const std::wstring child = path + L"\\" + name;
      // DeleteFileW refuses a read-only file, and a test may have set that through Write. The
      // folder check below still works, as it reads the attributes FindFirstFileW or FindNextFileW
      // stored earlier.
      SetFileAttributesW(child.c_str(), FILE_ATTRIBUTE_NORMAL);
      if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
        RemoveTree(child);
      } else {
        DeleteFileW(child.c_str());
      }
    } while (FindNextFileW(find, &data));
    // An open search handle would keep the folder from being removed, so it is closed first.
    FindClose(find);
  }
  RemoveDirectoryW(path.c_str());
}

}  // namespace

std::wstring Wide(std::string_view text) {
  // MultiByteToWideChar treats a size of 0 as an error, so empty text is answered here.
  if (text.empty()) return {};
  const int size = static_cast<int>(text.size());
  // The call without a buffer only counts. With an explicit size no terminating null is counted:
  // the two bytes of "é" give length 1.
  const int length = MultiByteToWideChar(CP_UTF8, 0, text.data(), size, nullptr, 0);
  std::wstring wide(static_cast<size_t>(length), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, text.data(), size, wide.data(), length);
  return wide;
}

std::string Narrow(std::wstring_view wide) {
  if (wide.empty()) return {};
  const int size = static_cast<int>(wide.size());
  const int length =
      WideCharToMultiByte(CP_UTF8, 0, wide.data(), size, nullptr, 0, nullptr, nullptr);
  std::string text(static_cast<size_t>(length), '\0');
  WideCharToMultiByte(CP_UTF8, 0, wide.data(), size, text.data(), length, nullptr, nullptr);
  return text;
}

TestFolder::TestFolder() {
  wchar_t temp[MAX_PATH + 1];
  const DWORD length = GetTempPathW(MAX_PATH + 1, temp);
  // When the buffer is too small, GetTempPathW returns the size it needs, which is over MAX_PATH.
  if (length == 0 || length > MAX_PATH) throw std::runtime_error("no folder for temporary files");
  std::wstring base(temp, length);
  if (base.back() == L'\\') base.pop_back();
  // CreateDirectoryW refuses a folder that is there: the first free name is ours.
  for (unsigned n = 0;; ++n) {
    // In process 1234 the first folder ends in vorn-test-1234-0; a second one made while that
    // exists gets -1.
    path_ =
        base + L"\\vorn-test-" + std::to_wstring(GetCurrentProcessId()) + L"-" + std::to_wstring(n);
    if (CreateDirectoryW(path_.c_str(), nullptr)) return;
    // Only a taken name is worth another try; with any other error the loop would never end.
    if (GetLastError() != ERROR_ALREADY_EXISTS) throw std::runtime_error("cannot make a folder");
  }
}

TestFolder::~TestFolder() { RemoveTree(path_); }

std::wstring TestFolder::Windows(std::string_view relative) const {
  std::wstring path = path_;
  if (!relative.empty()) path += L"\\" + Wide(relative);
  for (wchar_t& c : path) {
    if (c == L'/') c = L'\\';
  }
  return path;
}

std::string TestFolder::Host(std::string_view relative) const {
  std::string path = "/" + Narrow(Windows(relative));
  for (char& c : path) {
    if (c == '\\') c = '/';
  }
  return path;
}

void TestFolder::MakeFolder(std::string_view relative) const {
  std::wstring path = Windows(relative);
  // Starts past path_ and its separator, as path_ exists already. With path_ "C:\t" and "a/b", it
  // makes "C:\t\a" and then "C:\t\a\b"; an empty `relative` makes nothing.
  for (size_t at = path_.size() + 1; at <= path.size(); ++at) {
    if (at == path.size() || path[at] == L'\\')
      CreateDirectoryW(path.substr(0, at).c_str(), nullptr);
  }
}

void TestFolder::Write(std::string_view relative, std::string_view bytes, DWORD attributes) const {
  const std::string_view::size_type slash = relative.find_last_of("/\\");
  if (slash != std::string_view::npos) MakeFolder(relative.substr(0, slash));
  const std::wstring path = Windows(relative);
  HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) throw std::runtime_error("cannot write " + Narrow(path));
  DWORD done = 0;
  WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &done, nullptr);
  CloseHandle(file);
  // CREATE_ALWAYS above fails on an existing read-only, hidden or system file, so a file given
  // such attributes here cannot be written again by Write.
  if (attributes != 0) SetFileAttributesW(path.c_str(), attributes);
}

std::string TestFolder::Read(std::string_view relative) const {
  HANDLE file =
      CreateFileW(Windows(relative).c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                  nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return "(missing)";
  std::string bytes;
  char buffer[4096];
  // At the end of the file ReadFile succeeds with 0 bytes, which ends the loop.
  DWORD got = 0;
  while (ReadFile(file, buffer, sizeof buffer, &got, nullptr) && got > 0) bytes.append(buffer, got);
  CloseHandle(file);
  return bytes;
}

}  // namespace vorn::testing
