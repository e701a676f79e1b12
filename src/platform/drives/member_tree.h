#pragma once

// The tree of an archive's members, made from their paths: a directory
// that a member's path implies exists; empty and "." parts of a path are
// dropped, a leading "/" too. A member whose path would lead outside the
// tree (a ".." part) or holds a NUL, and one whose path clashes with
// another's (a file where a directory is), is left out and counted, the
// first of them kept for a note.

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "platform/drives/tree_directory.h"

namespace vorn {

// What a member brings to its entry.
struct ArchiveMember {
  bool directory = false;
  bool encrypted = false;
  uint64_t size = 0;
  uint16_t date = 0;
  uint64_t id = 0;  // what its reader opens it by
};

class MemberTree {
 public:
  MemberTree() { Clear(); }

  // Puts the member at `path` ("/" or "\" between its parts) into the tree.
  // A directory named again takes its stored date; a file stored twice is
  // the later one, as unpacking would leave it.
  void Add(std::string_view path, const ArchiveMember& member);
  // Counts the member at `path` as left out, for `why`.
  void LeaveOut(std::string_view path, const char* why);
  // Back to the root alone, nothing left out: for a second reading.
  void Clear();

  uint64_t left_out() const { return left_out_; }
  // The first left out: its path in quotes and why, as a note shows them.
  const std::string& first_left_out() const { return first_left_out_; }

  // The tree's directories, each sorted, the root first; a directory
  // entry's id is its place in them plus 1, as is each one's own id.
  std::vector<TreeDirectory> Finish();

 private:
  struct Node {
    TreeEntry entry;
    std::vector<uint32_t> children;
    std::map<std::string, uint32_t> by_name;
  };
  uint32_t Child(uint32_t parent, const std::string& name, bool directory);

  std::vector<Node> nodes_;  // nodes_[0] is the root
  uint64_t left_out_ = 0;
  std::string first_left_out_;
};

// The date of an implied directory, and of a member that stores none.
uint16_t FirstDosDate();

}  // namespace vorn
