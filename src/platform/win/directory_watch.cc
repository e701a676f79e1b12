// No directory watch on Windows: every Add says the directory cannot be
// watched, and the resolver then looks at a directory's time as it does
// where inotify is missing.

#include "platform/host_files/directory_watch.h"

namespace vorn {

int DirectoryWatch::Add(const std::string& host_dir) {
  (void)host_dir;
  unusable_ = true;
  return -1;
}

void DirectoryWatch::Remove(int id) { watched_.erase(id); }

std::vector<int> DirectoryWatch::Look(std::vector<NameChange>* names) {
  (void)names;
  return {};
}

void DirectoryWatch::EndAll(std::vector<int>* changed) {
  for (const auto& [id, watched] : watched_) changed->push_back(id);
  watched_.clear();
}

}  // namespace vorn
