#pragma once

// Told before each directory the run comes to how many more it knows it will
// come to: what pays off only over many more files made (watching the list
// directory, platform/paths/path_resolver.h) is kept while there are enough.

#include <cstddef>

namespace vorn {

class DirectoriesAhead {
 public:
  virtual ~DirectoriesAhead() = default;
  virtual void SetDirectoriesAhead(size_t count) = 0;
};

}  // namespace vorn
