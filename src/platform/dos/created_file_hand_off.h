#pragma once

// The file that Create made last, still open, locked and empty, handed to the
// read-write Open of the same name that follows instead of opening it again:
// every list file is created and then opened. It stays open only until the
// next Open, Create or listing, so no file is left locked behind the run.

#include <memory>

#include "platform/dos/dos_name.h"
#include "platform/dos/file_system.h"

namespace vorn {

class CreatedFileHandOff {
 public:
  // Keeps `file`, created as `path` (normalised); what was kept before goes.
  void Keep(const DosPath& path, std::unique_ptr<File> file);
  // The kept file into *file when `path` is the one it was created as; what
  // is kept goes either way.
  bool Take(const DosPath& path, std::unique_ptr<File>* file);
  // Closes the kept file, giving up its lock.
  void Drop() { file_.reset(); }

 private:
  std::unique_ptr<File> file_;
  DosPath path_;
};

}  // namespace vorn
