/*
 * Builds a directory tree from member paths that may come in any order. Add splits a path and
 * walks it down through Child, which finds or makes one node per name; nodes refer to each other
 * by their index in one vector. Finish turns the nodes into sorted directories and empties the
 * tree.
 */
#include "platform/drives/member_tree.h"

#include <algorithm>

#include "platform/dos/dos_name.h"

namespace vorn {
namespace {

// A member's path as a note may show it: no byte that would act on a
// terminal.
std::string Printable(std::string_view path) {
  std::string text(path);
  for (char& c : text) {
    // The cast keeps bytes from 0x80 up out of the test where char is signed; they would be
    // negative and become "?".
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) c = '?';
  }
  return text;
}

}  // namespace

uint16_t FirstDosDate() { return DosDate(1980, 1, 1); }

void MemberTree::Clear() {
  nodes_.assign(1, Node{});
  nodes_[0].entry.directory = true;
  nodes_[0].entry.date = FirstDosDate();
  left_out_ = 0;
  first_left_out_.clear();
}

void MemberTree::LeaveOut(std::string_view path, const char* why) {
  if (left_out_++ == 0) first_left_out_ = "\"" + Printable(path) + "\" (" + why + ")";
}

uint32_t MemberTree::Child(uint32_t parent, const std::string& name, bool directory) {
  // The size before the push is the index the new node will get. It is copied out of the map, and
  // the parent is looked up again below, because push_back may move the nodes.
  auto [it, made] = nodes_[parent].by_name.try_emplace(name, static_cast<uint32_t>(nodes_.size()));
  const uint32_t child = it->second;
  if (!made) return child;
  Node node;
  node.entry.name = name;
  node.entry.upper = DosUpper(name);
  node.entry.directory = directory;
  node.entry.date = FirstDosDate();
  nodes_.push_back(std::move(node));
  nodes_[parent].children.push_back(child);
  return child;
}

void MemberTree::Add(std::string_view path, const ArchiveMember& member) {
  if (path.find('\0') != std::string_view::npos) return LeaveOut(path, "its path holds a NUL");
  std::vector<std::string> parts;
  // "/a//b" gives "", "a", "" and "b"; the empty parts are dropped. Without a further separator
  // the end is the path's size, which puts the next start past it and ends the loop.
  for (size_t at = 0; at <= path.size();) {
    size_t end = std::min(path.find_first_of("/\\", at), path.size());
    std::string_view part = path.substr(at, end - at);
    if (part == "..") return LeaveOut(path, "its path leads outside the archive");
    if (!part.empty() && part != ".") parts.emplace_back(part);
    at = end + 1;
  }
  if (parts.empty()) return;  // the root itself
  uint32_t dir = 0;
  for (size_t i = 0; i + 1 < parts.size(); ++i) {
    dir = Child(dir, parts[i], true);
    if (!nodes_[dir].entry.directory) {
      return LeaveOut(path, "a file stands where its directory is");
    }
  }
  TreeEntry& entry = nodes_[Child(dir, parts.back(), member.directory)].entry;
  // Child returns an existing node whatever its kind, so a clash shows only here. A node of the
  // same kind has its values replaced.
  if (entry.directory != member.directory) {
    return LeaveOut(
        path, member.directory ? "a file stands where it is" : "a directory stands where it is");
  }
  entry.encrypted = member.encrypted;
  entry.size = member.size;
  entry.date = member.date;
  entry.id = member.id;
}

std::vector<TreeDirectory> MemberTree::Finish() {
  // Each directory's place among the directories, in the order of the
  // nodes; kFile for a file.
  constexpr uint32_t kFile = UINT32_MAX;
  // Nodes root, directory, file, directory get the places 0, 1, kFile, 2, and so the directories
  // get the ids 1, 2 and 3.
  std::vector<uint32_t> place(nodes_.size(), kFile);
  uint32_t directories = 0;
  for (size_t i = 0; i < nodes_.size(); ++i) {
    if (nodes_[i].entry.directory) place[i] = directories++;
  }
  std::vector<TreeDirectory> tree(directories);
  for (size_t i = 0; i < nodes_.size(); ++i) {
    const Node& node = nodes_[i];
    if (place[i] == kFile) continue;
    TreeDirectory& dir = tree[place[i]];
    dir.id = place[i] + 1;
    dir.entries.reserve(node.children.size());
    for (uint32_t child : node.children) {
      // Each node has one parent, so its entry is moved out once; its list of children stays for
      // its own turn.
      TreeEntry& entry = dir.entries.emplace_back(std::move(nodes_[child].entry));
      if (place[child] != kFile) entry.id = place[child] + 1;
    }
    dir.Sort();
  }
  // This also resets the count and the first path left out, so they must be read before Finish.
  Clear();
  return tree;
}

}  // namespace vorn
