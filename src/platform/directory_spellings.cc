/*
 * Keeps a mutex-guarded map from directory path to host name; Add and Find take the lock
 * themselves, while AddLocked relies on its caller holding it.
 */
#include "platform/directory_spellings.h"

namespace vorn {

void DirectorySpellings::Add(std::string key, std::string host_name) {
  std::lock_guard<std::mutex> lock(mutex_);
  AddLocked(std::move(key), std::move(host_name));
}

void DirectorySpellings::AddLocked(std::string key, std::string host_name) {
  // Tested before the insert, so in a full table even a key already present clears everything
  // first.
  if (by_key_.size() >= kMaxDirectories) by_key_.clear();
  by_key_.insert_or_assign(std::move(key), std::move(host_name));
}

bool DirectorySpellings::Find(std::string_view key, std::string* host_name) const {
  std::lock_guard<std::mutex> lock(mutex_);
  auto it = by_key_.find(key);
  if (it == by_key_.end()) return false;
  host_name->assign(it->second);
  return true;
}

}  // namespace vorn
