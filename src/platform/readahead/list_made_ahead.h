#pragma once

// A BBS list file that a read-ahead worker makes before the run comes to its
// directory, where the run planned it (ReadAhead::PlanLists): made new,
// locked, empty and open, as Create makes one. The run takes its descriptor
// in place of making the file itself (FetchedTakeOver::TakeMadeList); one
// that is not taken is removed again when it goes, so nothing is left of a
// list whose area was not made. The run's journal announced its slot before
// it was planned: a run killed in between puts it back as any list of the
// last batch.

#include <string>

#include "platform/host_files/unique_fd.h"

namespace vorn {

class ListMadeAhead {
 public:
  ListMadeAhead() = default;
  ListMadeAhead(std::string host_dir, std::string host_name)
      : host_dir_(std::move(host_dir)), host_name_(std::move(host_name)) {}
  ~ListMadeAhead() { Drop(); }
  // A copy is of the plan alone: the made file stays with its one owner.
  ListMadeAhead(const ListMadeAhead& other)
      : host_dir_(other.host_dir_), host_name_(other.host_name_) {}
  ListMadeAhead& operator=(const ListMadeAhead& other) {
    if (this != &other) *this = ListMadeAhead(other);
    return *this;
  }
  ListMadeAhead(ListMadeAhead&& other) noexcept = default;
  ListMadeAhead& operator=(ListMadeAhead&& other) noexcept {
    if (this != &other) {
      Drop();
      host_dir_ = std::move(other.host_dir_);
      host_name_ = std::move(other.host_name_);
      fd_ = std::move(other.fd_);
    }
    return *this;
  }

  bool planned() const { return !host_name_.empty(); }
  bool made() const { return static_cast<bool>(fd_); }
  const std::string& host_dir() const { return host_dir_; }
  const std::string& host_name() const { return host_name_; }

  // In the worker: makes the planned file where none of its name is; false
  // when it is there already, or cannot be made or locked.
  bool Make();
  // The descriptor of the made file, for the run to write it: it is the
  // run's from now on.
  UniqueFd Take() { return std::move(fd_); }
  // A made file that was not taken is removed.
  void Drop();

 private:
  std::string host_dir_;
  std::string host_name_;
  UniqueFd fd_;
};

}  // namespace vorn
