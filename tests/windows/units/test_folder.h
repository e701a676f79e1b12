#pragma once

// For vorn_win_tests.exe: a new folder for a test's files on Windows,
// removed with everything in it at the end, and its files made and read
// with Windows' own calls, so what is tested is only what the program does.

#include <windows.h>

#include <string>
#include <string_view>

namespace vorn::testing {

// The UTF-16 of `text`, and back.
std::wstring Wide(std::string_view text);
std::string Narrow(std::wstring_view wide);

class TestFolder {
 public:
  // In the user's folder for temporary files.
  TestFolder();
  ~TestFolder();
  TestFolder(const TestFolder&) = delete;
  TestFolder& operator=(const TestFolder&) = delete;

  // `relative` (with / or \) in the folder, as Windows writes it:
  // "C:\users\...\vorn-test-...\relative".
  std::wstring Windows(std::string_view relative = {}) const;
  // The same as the program keeps host paths: "/C:/users/.../relative".
  std::string Host(std::string_view relative = {}) const;

  // Makes a folder and those on its way.
  void MakeFolder(std::string_view relative) const;
  // Writes a file, its folders made first; `attributes` set after.
  void Write(std::string_view relative, std::string_view bytes, DWORD attributes = 0) const;
  // The file's bytes, or "(missing)".
  std::string Read(std::string_view relative) const;

 private:
  std::wstring path_;
};

}  // namespace vorn::testing
