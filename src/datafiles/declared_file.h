#pragma once

#include <cstdint>
#include <string>

#include "platform/dos/file_system.h"

namespace vorn {

// A file the program writes, as the guarded open sees it. Every operation
// returns 0 or the DOS error number of its failure and posts nothing.
class DeclaredFile {
 public:
  virtual ~DeclaredFile() = default;
  // Read and write access, deny-write sharing.
  virtual int16_t Open() = 0;
  // Makes the file empty and leaves it closed; refused when the declaration
  // does not permit creation.
  virtual int16_t Create() = 0;
  // Writes what is still pending and closes; a failed write is returned.
  virtual int16_t Close() = 0;
  // The declared name, as messages show it (does not touch the error state).
  virtual std::string Name() const = 0;

  // What the host said of the last failed write, kept past the close.
  struct WriteFailure {
    int host_error = 0;    // its errno, 0 when it did not say
    bool torn = false;     // the write could not be taken back: the file
    uint64_t torn_at = 0;  // holds part of it from this offset on
  };
  const WriteFailure& write_failure() const { return write_failure_; }
  // The host's errno behind the last failed Open or Create; 0 when the
  // failure was not the host's.
  virtual int HostError() const { return 0; }

 protected:
  void KeepWriteFailure(const File& file) {
    write_failure_.host_error = file.host_error();
    write_failure_.torn = file.Torn(&write_failure_.torn_at);
  }

 private:
  WriteFailure write_failure_;
};

}  // namespace vorn
