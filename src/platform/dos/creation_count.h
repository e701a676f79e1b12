#pragma once

// How many files a file system has made, so that a listing read while the
// count was lower is known to lack a name: the directory search
// (platform/dos/directory_search.h) reads its directory again then.

#include <cstdint>

namespace vorn {

class CreationCount {
 public:
  uint64_t count() const { return count_; }
  void Add() { ++count_; }

 private:
  uint64_t count_ = 0;
};

}  // namespace vorn
