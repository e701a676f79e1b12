#pragma once

#include <string>

namespace vorn {

// Facts about the host that the halt window's System button shows.
struct HostInfo {
  std::string system;   // "Linux"
  std::string release;  // the kernel's release
  std::string machine;  // "x86_64"
};

// From uname; a fact that cannot be learned is "unknown".
HostInfo ReadHostInfo();

}  // namespace vorn
