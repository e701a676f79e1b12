#pragma once

#include <string>

namespace vorn {

// The version that the banner and --version show.
inline constexpr char kVersion[] = "1.05";

// The full help of --help: switches with their defaults, drives, quoting,
// options and exit statuses. Plain text with LF line ends.
std::string HelpText();
// The text of --version.
std::string VersionText();

}  // namespace vorn
