#pragma once

// Told before each directory the run comes to how many more it knows it will
// come to: what pays off only over many more files made (watching the list
// directory, platform/paths/path_resolver.h) is kept while there are enough.

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

namespace vorn {

class DirectoriesAhead {
 public:
  virtual ~DirectoriesAhead() = default;
  virtual void SetDirectoriesAhead(size_t count) = 0;
  // The BBS list (a DOS name) that the run makes for its directory `index`
  // (from 1) when that becomes an area; empty where it is not to be made
  // ahead.
  using ListAt = std::function<std::string(size_t index)>;
  // From the run's thread: the lists of the directories posted to the
  // read-ahead from now on are made ahead by its workers where they can be:
  // never within the drive of `cd_dir` (the CD's directory the run started
  // at), whose listings would show a list before the run made it. With
  // none, no more are, and those made and not taken are removed.
  virtual void MakeListsAhead(ListAt list_at, std::string_view cd_dir = {}) {
    (void)list_at;
    (void)cd_dir;
  }
};

}  // namespace vorn
