#include "platform/directory_spellings.h"

namespace vorn {

void DirectorySpellings::Add(std::string key, std::string host_dir) {
  std::lock_guard<std::mutex> lock(mutex_);
  AddLocked(std::move(key), std::move(host_dir));
}

void DirectorySpellings::AddLocked(std::string key, std::string host_dir) {
  if (by_key_.size() >= kMaxDirectories) by_key_.clear();
  by_key_.insert_or_assign(std::move(key), std::move(host_dir));
}

bool DirectorySpellings::Find(std::string_view key, std::string* host_dir) const {
  std::lock_guard<std::mutex> lock(mutex_);
  auto it = by_key_.find(key);
  if (it == by_key_.end()) return false;
  host_dir->assign(it->second);
  return true;
}

}  // namespace vorn
