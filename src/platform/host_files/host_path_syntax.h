#pragma once

// How a host path is written where the user gives one (a VORN_DRIVE_X
// variable, a DOSBox configuration's mount line, an option). The program
// keeps host paths in the POSIX form: absolute when they begin with "/".
// On POSIX what the user writes is that form already; on Windows "D:\GAMES"
// is "/D:/GAMES" and "\\server\share" is "/UNC/server/share"
// (platform/win/).

#include <string>
#include <string_view>

namespace vorn {

// Whether the user's `path` names a place without the working directory.
bool IsAbsoluteHostPath(std::string_view path);
// The program's form of the user's `path`.
std::string HostPathFromUser(std::string_view path);
// The host path as a library that opens files by name takes it (libcdio).
std::string NativePath(const std::string& host_path);

}  // namespace vorn
