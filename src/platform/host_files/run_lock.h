#pragma once

// One run per BBS at a time. A run takes the lock of file_lock.h on the BBS's
// directory (the one that holds FILECFG.PRO) before it writes anything and
// keeps it to its end, so a second run fails before it has written a byte
// instead of mixing its records with the first one's. A lock on the directory
// itself needs no file of its own; it goes when the process ends, however it
// ends.

#include <cstdint>
#include <string>

#include "platform/host_files/unique_fd.h"

namespace vorn {

class RunLock {
 public:
  RunLock() = default;
  RunLock(const RunLock&) = delete;
  RunLock& operator=(const RunLock&) = delete;

  // Locks the host directory `host_dir`: kDosOk, 32 "File Is Already Locked"
  // when another run holds it (after waiting for it to end, with `wait`), or
  // the DOS number of what kept the directory from being opened.
  int16_t Acquire(const std::string& host_dir, bool wait);
  bool held() const { return static_cast<bool>(fd_); }
  // Lets it go: another run may take it.
  void Release() { fd_.reset(); }

 private:
  UniqueFd fd_;
};

}  // namespace vorn
