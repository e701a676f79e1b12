/*
 * Keeps one tree of nodes per drive letter and answers the DOS-style file calls from it. A name is
 * normalised first, then Lookup walks the tree; the formatted path also serves as the key for
 * staged failures and as the name in recorded events. Open hands out handles that point straight
 * at a node and count themselves on it, and Open and Remove consult those counts to refuse a
 * conflicting call. Setup calls such as AddFile change the tree silently, while Create, Remove and
 * a handle's writes, cuts and syncs are appended to the event log.
 */
#include "doubles/memory_file_system.h"

#include <algorithm>

#include "platform/dos/dos_error.h"

namespace vorn {

// A file or a directory: content is used for files, children for directories. The parent's map
// owns the node, so erasing the entry destroys the whole subtree.
struct MemoryFileSystem::Node {
  bool is_directory = false;
  uint8_t attributes = 0;
  std::string content;
  uint16_t date = 0;
  // Handed out by MakeDirectory only; a file keeps 0.
  uint64_t inode = 0;
  // Open handles that deny writing to others.
  int deny_write_opens = 0;
  // Every open handle: an open file is not removed under it.
  int opens = 0;
  // Keyed by the upper-cased name, so iteration is in DOS order.
  std::map<std::string, std::unique_ptr<Node>> children;
};

class MemoryFileSystem::OpenFile : public File {
 public:
  OpenFile(MemoryFileSystem& fs, Node* node, std::string key, OpenMode mode)
      : fs_(fs), node_(node), key_(std::move(key)), mode_(mode) {
    // Only writing handles count here, so a reader neither blocks a writer nor is blocked by one.
    if (Writes(mode_)) ++node_->deny_write_opens;
    ++node_->opens;
  }
  // Takes back exactly what the constructor counted, and touches the node to do so, which is why
  // the node must still exist when a handle closes.
  ~OpenFile() override {
    if (Writes(mode_)) --node_->deny_write_opens;
    --node_->opens;
  }

  int16_t Read(char* buffer, size_t size, size_t* count) override {
    *count = 0;
    const std::string& content = node_->content;
    // End of file is a success with a count of 0. It is tested before the staged failure, so a
    // file shorter than the staged limit reads to its end without an error.
    if (position_ >= content.size()) return kDosOk;
    uint64_t end = content.size();
    const Staged* staged = fs_.StagedFor(key_);
    if (staged != nullptr && staged->fail_reads_after) {
      if (position_ >= *staged->fail_reads_after) return kDosAccessDenied;
      // The read that reaches the limit is cut short and succeeds; the next one fails. With 10
      // bytes and a limit of 6, a 16-byte read returns 6, and the read at position 6 is refused.
      end = std::min(end, *staged->fail_reads_after);
    }
    size_t n = static_cast<size_t>(std::min<uint64_t>(size, end - position_));
    std::copy_n(content.data() + position_, n, buffer);
    position_ += n;
    *count = n;
    return kDosOk;
  }

  int16_t Write(const char* data, size_t size) override {
    if (!Writes(mode_)) return kDosAccessDenied;
    // Tested before anything changes, so a refused write leaves content, position and event log as
    // they were.
    if (!WithinLimit(position_ + size)) return kDosAccessDenied;
    std::string& content = node_->content;
    // Grows the file only when the write ends past it. After a Seek beyond the end, the gap is
    // filled with zero bytes.
    if (content.size() < position_ + size) content.resize(position_ + size, '\0');
    std::copy_n(data, size, content.data() + position_);
    fs_.Record({Event::Kind::kWrite, key_, position_, std::string(data, size)});
    position_ += size;
    return kDosOk;
  }

  // Accepts an offset past the end: a read there returns nothing, and a write there extends the
  // file.
  int16_t Seek(uint64_t offset) override {
    position_ = offset;
    return kDosOk;
  }

  int16_t Size(uint64_t* size) override {
    *size = node_->content.size();
    return kDosOk;
  }

  int16_t Truncate(uint64_t size) override {
    if (!Writes(mode_)) return kDosAccessDenied;
    if (!WithinLimit(size)) return kDosAccessDenied;
    // Also lengthens a file, with zero bytes. The handle's position stays where it was, even if it
    // now lies past the end.
    node_->content.resize(size, '\0');
    fs_.Record({Event::Kind::kTruncate, key_, size, {}});
    return kDosOk;
  }

  int16_t Sync() override {
    // A sync through a read-only handle succeeds but leaves no event.
    if (Writes(mode_)) fs_.Record({Event::Kind::kSync, key_, 0, {}});
    return kDosOk;
  }
  // Whoever wrote it: a file open only for reading is synced too.
  int16_t SyncData() override {
    fs_.Record({Event::Kind::kSync, key_, 0, {}});
    return kDosOk;
  }
  int16_t SyncFileSystem() override {
    fs_.Record({Event::Kind::kSync, kEveryFile, 0, {}});
    return kDosOk;
  }

 private:
  // Takes the length the file would reach, and the limit itself is still allowed: with a limit of
  // 4, three bytes at 0 fit, and two more at 3 would end at 5 and are refused.
  bool WithinLimit(uint64_t end) const {
    const Staged* staged = fs_.StagedFor(key_);
    return staged == nullptr || !staged->size_limit || end <= *staged->size_limit;
  }

  MemoryFileSystem& fs_;
  // Not owned. It stays valid because Remove refuses a node with open handles and Create empties
  // an existing node instead of replacing it.
  Node* node_;
  std::string key_;
  OpenMode mode_;
  uint64_t position_ = 0;
};

MemoryFileSystem::MemoryFileSystem() {
  current_.drive = 'C';
  MakeDirectory("C:\\");
}

// Defined here because destroying the map's unique_ptrs needs the complete Node, which the header
// only declares.
MemoryFileSystem::~MemoryFileSystem() = default;

DosPath MemoryFileSystem::Normalize(std::string_view dos_name) const {
  return NormalizeDosName(dos_name, current_);
}

MemoryFileSystem::Staged* MemoryFileSystem::StagedFor(const std::string& key) {
  auto it = staged_.find(key);
  return it == staged_.end() ? nullptr : &it->second;
}

MemoryFileSystem::Node* MemoryFileSystem::Lookup(const DosPath& path, int16_t* error) const {
  auto drive = drives_.find(path.drive);
  if (drive == drives_.end()) {
    *error = kDosPathNotFound;
    return nullptr;
  }
  Node* node = drive->second.get();
  for (size_t i = 0; i < path.components.size(); ++i) {
    if (!node->is_directory) {
      *error = kDosPathNotFound;
      return nullptr;
    }
    // For C:\BBS\A.TXT, a missing A.TXT gives file not found, but a missing BBS gives path not
    // found, as does a file standing where a directory is needed.
    auto child = node->children.find(path.components[i]);
    if (child == node->children.end()) {
      *error = i + 1 == path.components.size() ? kDosFileNotFound : kDosPathNotFound;
      return nullptr;
    }
    node = child->second.get();
  }
  *error = kDosOk;
  return node;
}

MemoryFileSystem::Node* MemoryFileSystem::Find(std::string_view dos_name) const {
  int16_t error;
  return Lookup(Normalize(dos_name), &error);
}

// Creates whatever is missing and leaves existing nodes alone. Returns null when a file stands in
// the way; directories made before that point remain.
MemoryFileSystem::Node* MemoryFileSystem::MakeDirectory(std::string_view dos_dir) {
  DosPath path = Normalize(dos_dir);
  std::unique_ptr<Node>& root = drives_[path.drive];
  if (!root) {
    root = std::make_unique<Node>();
    root->is_directory = true;
    root->inode = next_inode_++;
  }
  Node* node = root.get();
  for (const std::string& component : path.components) {
    if (!node->is_directory) return nullptr;
    std::unique_ptr<Node>& child = node->children[component];
    if (!child) {
      child = std::make_unique<Node>();
      child->is_directory = true;
      child->inode = next_inode_++;
    }
    node = child.get();
  }
  return node->is_directory ? node : nullptr;
}

void MemoryFileSystem::SetCurrentDirectory(std::string_view dos_dir) {
  // A relative name is resolved against the old current directory. The target need not exist.
  current_ = Normalize(dos_dir);
}

void MemoryFileSystem::AddDirectory(std::string_view dos_dir, uint8_t attributes) {
  Node* node = MakeDirectory(dos_dir);
  if (node != nullptr) node->attributes = attributes;
}

void MemoryFileSystem::AddFile(std::string_view dos_name, std::string content, uint16_t date,
                               uint8_t attributes) {
  DosPath path = Normalize(dos_name);
  if (path.components.empty()) return;
  std::string name = path.components.back();
  path.components.pop_back();
  Node* dir = MakeDirectory(FormatDosPath(path));
  if (dir == nullptr) return;
  // An existing file is overwritten in place, without regard to its read-only attribute or open
  // handles.
  std::unique_ptr<Node>& file = dir->children[name];
  if (!file) file = std::make_unique<Node>();
  if (file->is_directory) return;
  file->content = std::move(content);
  file->date = date;
  file->attributes = attributes;
}

void MemoryFileSystem::SetReportedSize(std::string_view dos_name, uint32_t size) {
  // The key is fixed with the current directory of this moment; a later change of directory does
  // not move it.
  staged_[FormatDosPath(Normalize(dos_name))].reported_size = size;
}

std::optional<std::string> MemoryFileSystem::Content(std::string_view dos_name) const {
  const Node* node = Find(dos_name);
  if (node == nullptr || node->is_directory) return std::nullopt;
  return node->content;
}

bool MemoryFileSystem::Exists(std::string_view dos_name) const { return Find(dos_name) != nullptr; }

void MemoryFileSystem::FailOpen(std::string_view dos_name, int16_t error) {
  staged_[FormatDosPath(Normalize(dos_name))].fail_open = error;
}

void MemoryFileSystem::FailCreate(std::string_view dos_name, int16_t error) {
  staged_[FormatDosPath(Normalize(dos_name))].fail_create = error;
}

void MemoryFileSystem::LimitSize(std::string_view dos_name, uint64_t limit) {
  staged_[FormatDosPath(Normalize(dos_name))].size_limit = limit;
}

void MemoryFileSystem::FailReadsAfter(std::string_view dos_name, uint64_t bytes) {
  staged_[FormatDosPath(Normalize(dos_name))].fail_reads_after = bytes;
}

int16_t MemoryFileSystem::Open(std::string_view dos_name, OpenMode mode,
                               std::unique_ptr<File>* file) {
  // Counts attempts, including those that fail below.
  ++open_count_;
  // Closes the handle the caller still holds in this pointer before the checks, so reopening a
  // file through it does not meet its own lock.
  file->reset();
  DosPath path = Normalize(dos_name);
  std::string key = FormatDosPath(path);
  int16_t error;
  Node* node = Lookup(path, &error);
  if (node == nullptr) return error;
  if (node->is_directory) return kDosAccessDenied;
  const Staged* staged = StagedFor(key);
  // Reached only for an existing file; a staged name that is missing reports the lookup's error
  // instead.
  if (staged != nullptr && staged->fail_open != kDosOk) return staged->fail_open;
  if (Writes(mode)) {
    if ((node->attributes & kAttrReadOnly) != 0) return kDosAccessDenied;
    if (node->deny_write_opens > 0) return kDosFileLocked;
  }
  *file = std::make_unique<OpenFile>(*this, node, std::move(key), mode);
  return kDosOk;
}

MemoryFileSystem::Node* MemoryFileSystem::ParentOf(DosPath path, std::string* name,
                                                   int16_t* error) const {
  *error = kDosAccessDenied;
  if (path.components.empty()) return nullptr;
  *name = path.components.back();
  path.components.pop_back();
  // Lookup's own error is discarded: a missing parent is path not found whichever component was
  // absent. The error is set even on success, so callers read it only when the result is null.
  Node* dir = Lookup(path, error);
  *error = kDosPathNotFound;
  return dir != nullptr && dir->is_directory ? dir : nullptr;
}

int16_t MemoryFileSystem::Create(std::string_view dos_name) {
  DosPath path = Normalize(dos_name);
  std::string key = FormatDosPath(path);
  std::string name;
  int16_t error;
  Node* dir = ParentOf(std::move(path), &name, &error);
  if (dir == nullptr) return error;
  const Staged* staged = StagedFor(key);
  // Must come before the map access below, which inserts an empty slot for a new name; returning
  // after that would leave a null child for later walks to trip over.
  if (staged != nullptr && staged->fail_create != kDosOk) return staged->fail_create;
  std::unique_ptr<Node>& file = dir->children[name];
  if (file) {
    if (file->is_directory || (file->attributes & kAttrReadOnly) != 0) return kDosAccessDenied;
    // Keeps the node with its date and attributes, so open handles still point at it.
    file->content.clear();
  } else {
    file = std::make_unique<Node>();
  }
  creations_.Add();
  Record({Event::Kind::kCreate, key, 0, {}});
  return kDosOk;
}

int16_t MemoryFileSystem::Remove(std::string_view dos_name) {
  DosPath path = Normalize(dos_name);
  std::string key = FormatDosPath(path);
  std::string name;
  int16_t error;
  Node* dir = ParentOf(std::move(path), &name, &error);
  if (dir == nullptr) return error;
  auto it = dir->children.find(name);
  if (it == dir->children.end()) return kDosFileNotFound;
  // Erasing an open node would leave its handles with a dangling pointer.
  if (it->second->is_directory || it->second->opens > 0) return kDosAccessDenied;
  dir->children.erase(it);
  Record({Event::Kind::kRemove, key, 0, {}});
  return kDosOk;
}

std::map<std::string, std::string> MemoryFileSystem::Files() const {
  std::map<std::string, std::string> files;
  // The lambda receives itself as an argument because it cannot name itself in its own body.
  // Directories contribute only their part of the path, so an empty one does not appear.
  auto walk = [&files](auto& self, const Node& node, const std::string& at) -> void {
    for (const auto& [name, child] : node.children) {
      if (child->is_directory) {
        self(self, *child, at + name + "\\");
      } else {
        files.emplace(at + name, child->content);
      }
    }
  };
  for (const auto& [drive, root] : drives_) walk(walk, *root, std::string(1, drive) + ":\\");
  return files;
}

int16_t MemoryFileSystem::ListDirectory(std::string_view dos_dir, std::vector<DirEntry>* entries) {
  ++list_count_;
  entries->clear();
  int16_t error;
  const Node* dir = Lookup(Normalize(dos_dir), &error);
  if (dir == nullptr || !dir->is_directory) return kDosPathNotFound;
  for (const auto& [name, node] : dir->children) {
    // A name that is no valid short name is left out of the listing, though Lookup still finds it.
    if (!IsValidShortName(name)) continue;
    DirEntry entry;
    entry.name = name;
    entry.host_name = name;
    entry.attributes = node->attributes;
    if (node->is_directory) {
      entry.attributes |= kAttrDirectory;
      // The same pair IdentifyDirectory returns, so a caller can match an entry with an opened
      // directory. One counter numbers the directories of all drives, so a constant device is
      // enough.
      entry.device = 1;
      entry.inode = node->inode;
    }
    entries->push_back(std::move(entry));
  }
  return kDosOk;
}

int16_t MemoryFileSystem::Examine(std::string_view dos_dir, const DirEntry& entry, FileInfo* info) {
  DosPath path = Normalize(dos_dir);
  path.components.push_back(entry.host_name);
  std::string key = FormatDosPath(path);
  int16_t error;
  const Node* node = Lookup(path, &error);
  if (node == nullptr) return error;
  const Staged* staged = StagedFor(key);
  if (staged != nullptr && staged->reported_size) {
    info->size = *staged->reported_size;
  } else {
    // DOS sizes have 32 bits; a longer content is reported as 4294967295 and not wrapped round.
    info->size = static_cast<uint32_t>(std::min<uint64_t>(node->content.size(), 0xFFFFFFFFu));
  }
  info->date = node->date;
  return kDosOk;
}

int16_t MemoryFileSystem::IdentifyDirectory(std::string_view dos_dir, uint64_t* device,
                                            uint64_t* inode) {
  int16_t error;
  const Node* dir = Lookup(Normalize(dos_dir), &error);
  if (dir == nullptr || !dir->is_directory) return kDosPathNotFound;
  *device = 1;
  *inode = dir->inode;
  return kDosOk;
}

}  // namespace vorn
