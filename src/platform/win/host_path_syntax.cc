// A Windows path as the user writes it: "D:\GAMES", "D:/GAMES", "D:" (the
// drive's root: every drive's current directory is its root here),
// "\\server\share\GAMES", or relative with either separator; one in the
// program's own form ("/D:/GAMES") is taken as it is.

#include "platform/host_files/host_path_syntax.h"

namespace vorn {
namespace {

bool IsLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

bool HasDrive(std::string_view path) {
  return path.size() >= 2 && IsLetter(path[0]) && path[1] == ':';
}

bool IsSeparator(char c) { return c == '\\' || c == '/'; }

}  // namespace

bool IsAbsoluteHostPath(std::string_view path) {
  return HasDrive(path) || (!path.empty() && IsSeparator(path[0]));
}

std::string HostPathFromUser(std::string_view path) {
  std::string host;
  if (HasDrive(path)) {
    host = "/";
    host.push_back(static_cast<char>(path[0] & ~0x20));
    host.push_back(':');
    path.remove_prefix(2);
    if (!path.empty() && !IsSeparator(path[0])) host.push_back('/');
  } else if (path.size() >= 2 && IsSeparator(path[0]) && IsSeparator(path[1])) {
    host = "/UNC";
    path.remove_prefix(1);
  }
  for (char c : path) host.push_back(c == '\\' ? '/' : c);
  return host;
}

std::string NativePath(const std::string& host_path) {
  std::string path = host_path;
  if (path.size() >= 3 && path[0] == '/' && path[2] == ':') {
    path.erase(0, 1);
    if (path.size() == 2) path.push_back('/');
  } else if (path.starts_with("/UNC/")) {
    path = "/" + path.substr(4);
  }
  for (char& c : path) {
    if (c == '/') c = '\\';
  }
  return path;
}

}  // namespace vorn
