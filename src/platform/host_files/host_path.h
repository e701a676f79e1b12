#pragma once

// Where the process stands on the host: its working directory, and a path
// with its links and dots resolved.

#include <string>

namespace vorn {

// The working directory; empty when it cannot be had (removed meanwhile).
std::string WorkingDirectory();

// realpath(3) of `path`: the absolute path with no link, "." or "..";
// empty when it cannot be resolved (a component missing).
std::string RealPathOf(const std::string& path);

}  // namespace vorn
