// The host's facts on Windows: its version as the kernel tells it (the
// version the compatibility layer gives programs may be an old one).

#include "platform/host_process/host_info.h"

#include <windows.h>

namespace vorn {

HostInfo ReadHostInfo() {
  HostInfo info{"Windows", "unknown", "x86_64"};
  using RtlGetVersionCall = LONG(WINAPI*)(OSVERSIONINFOW*);
  HMODULE ntdll = GetModuleHandleW(L"ntdll.dll");
  auto get_version = ntdll == nullptr ? nullptr
                                      : reinterpret_cast<RtlGetVersionCall>(reinterpret_cast<void*>(
                                            GetProcAddress(ntdll, "RtlGetVersion")));
  OSVERSIONINFOW version{};
  version.dwOSVersionInfoSize = sizeof version;
  if (get_version != nullptr && get_version(&version) == 0) {
    info.release = std::to_string(version.dwMajorVersion) + "." +
                   std::to_string(version.dwMinorVersion) + "." +
                   std::to_string(version.dwBuildNumber);
  }
  return info;
}

}  // namespace vorn
