#pragma once

#include <cstdint>
#include <string>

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
};

}  // namespace vorn
