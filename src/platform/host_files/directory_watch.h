#pragma once

// Tells which names watched host directories gained and lost since the last
// look (inotify), ours and everyone else's, in the order they came, without
// asking for the directories' times: names kept of a directory stay current
// by them without reading it again, whoever made the change (the read-ahead's
// workers among them). A stat of a directory marks its times as seen, and the kernel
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
  // A name that the directory `id` gained (`added`) or lost.
  struct NameChange {
    int id = -1;
    bool added = false;
    std::string name;
  };
  // What happened since the last look: the names gained and lost, in
  // order, into *names; returned, the ids of the directories whose names
  // can no longer be told so (events lost, or the watch ended), each once.
  std::vector<int> Look(std::vector<NameChange>* names);

 private:
  struct Watched {};

  // Ends every watch: what happened can no longer be told.
  void EndAll(std::vector<int>* changed);

  UniqueFd fd_;
  bool unusable_ = false;           // no inotify here
  std::map<int, Watched> watched_;  // by the kernel's watch descriptor
};

}  // namespace vorn
