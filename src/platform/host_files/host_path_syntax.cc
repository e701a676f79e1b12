/*
 * Passes paths through unchanged, as the user already writes the POSIX form that the program
 * keeps.
 */
#include "platform/host_files/host_path_syntax.h"

namespace vorn {

bool IsAbsoluteHostPath(std::string_view path) { return path.starts_with('/'); }

std::string HostPathFromUser(std::string_view path) { return std::string(path); }

std::string NativePath(const std::string& host_path) { return host_path; }

}  // namespace vorn
