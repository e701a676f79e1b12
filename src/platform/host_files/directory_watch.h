#pragma once

// Tells which watched host directories had an entry added, removed or
// renamed by anyone but us since the last look (inotify), without asking for
// their times. A stat of a directory marks its times as seen, and the kernel
// then stamps every later change in it with a fresh time, which makes it
// stamp and write back the inode of each file written after that too: a run
// that checked its list directory's time around every new list file paid
// that on every write of the run.
//
// Only a directory on a file system whose every change passes through this
// host's kernel is watched: a network share's may be made elsewhere, unseen.
// A directory that is already watched under another host path is not
// watched again: our own creations made through one path would pass for
// another program's under the other.

#include <cstdint>
#include <deque>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "platform/host_files/unique_fd.h"

namespace vorn {

class DirectoryWatch {
 public:
  // Starts watching `host_dir`; the id of the watch, or -1 when the
  // directory cannot be watched.
  int Add(const std::string& host_dir);
  void Remove(int id);
  // Whether the watch `id` still holds: a directory that went, or events
  // that could not be read, end it.
  bool Holds(int id) const { return watched_.count(id) != 0; }
  // We made `name` in the watched directory `id`: its creation is not a
  // change.
  void ExpectCreation(int id, std::string_view name);
  // What happened since the last look: the ids of the directories that
  // changed or whose watch ended since, each once.
  std::vector<int> Look();

 private:
  struct Watched {
    // Our own creations whose events have not been read yet, in order.
    std::deque<std::string> expected;
  };

  // Ends every watch: what happened can no longer be told.
  void EndAll(std::vector<int>* changed);

  UniqueFd fd_;
  bool unusable_ = false;           // no inotify here
  std::map<int, Watched> watched_;  // by the kernel's watch descriptor
};

}  // namespace vorn
