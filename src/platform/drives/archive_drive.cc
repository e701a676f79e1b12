#include "platform/drives/archive_drive.h"

#include <archive.h>
#include <archive_entry.h>
#include <errno.h>

#include <algorithm>
#include <cstring>
#include <optional>

#include "platform/dos/dos_error.h"
#include "platform/dos/read_only_file.h"
#include "platform/host/entry_calls.h"
#include "platform/host/host_error.h"
#include "platform/host/host_file.h"
#include "platform/host/unique_fd.h"

namespace vorn {
namespace {

// No host device number comes near it, and it is not an image's, so an
// archive's directories are never taken for another drive's.
constexpr uint64_t kArchiveDevice = uint64_t{3} << 62;
// Where an ISO 9660 image's first volume descriptor says "CD001".
constexpr uint64_t kVolumeMark = 32768 + 1;

uint16_t FirstDosDate() { return DosDate(1980, 1, 1); }

// A member's path as a note may show it: no byte that would act on a
// terminal.
std::string Printable(std::string_view path) {
  std::string text(path);
  for (char& c : text) {
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) c = '?';
  }
  return text;
}

// A stored member, read in place: a window of the archive file, which it
// shares with the drive and every other window (each read seeks first).
class WindowFile : public ReadOnlyFile {
 public:
  WindowFile(std::shared_ptr<File> archive, uint64_t start, uint64_t size)
      : ReadOnlyFile(size), archive_(std::move(archive)), start_(start) {}

 private:
  int16_t ReadAt(uint64_t offset, char* buffer, size_t size, size_t* count) override {
    int16_t error = archive_->Seek(start_ + offset);
    if (error == kDosOk) error = archive_->Read(buffer, size, count);
    return error;
  }

  std::shared_ptr<File> archive_;
  uint64_t start_;
};

// A member unpacked at its open.
class UnpackedFile : public ReadOnlyFile {
 public:
  explicit UnpackedFile(std::string data) : ReadOnlyFile(data.size()), data_(std::move(data)) {}

 private:
  int16_t ReadAt(uint64_t offset, char* buffer, size_t size, size_t* count) override {
    std::memcpy(buffer, data_.data() + offset, size);
    *count = size;
    return kDosOk;
  }

  std::string data_;
};

}  // namespace

bool ArchiveDrive::Recognises(const std::string& path) {
  UniqueFd fd = OpenToRead(path);
  if (!fd) return false;
  unsigned char head[512] = {};
  size_t got = 0;
  if (!ReadAt(fd.get(), 0, head, sizeof head, &got) || got == 0) return false;
  char volume[5];
  size_t volume_got = 0;
  if (ReadAt(fd.get(), kVolumeMark, volume, sizeof volume, &volume_got) &&
      volume_got == sizeof volume && std::memcmp(volume, "CD001", 5) == 0) {
    return false;
  }
  auto has = [&](const char* mark, size_t size, size_t at = 0) {
    return got >= at + size && std::memcmp(head + at, mark, size) == 0;
  };
  return has("PK\3\4", 4) || has("PK\5\6", 4) ||  // ZIP, an empty one
         has("7z\xBC\xAF\x27\x1C", 6) ||          // 7z
         has("Rar!\x1A\x07", 6) ||                // RAR, RAR5
         has("MSCF\0\0\0\0", 8) ||                // CAB
         has("\x1F\x8B", 2) || has("BZh", 3) ||   // gzip, bzip2
         has("\xFD"
             "7zXZ\0",
             6) ||                              // xz
         has("ustar", 5, 257) ||                // tar
         (has("-l", 2, 2) && has("-", 1, 6) &&  // LZH: "-lh5-" at 2
          (head[4] == 'h' || head[4] == 'z'));
}

ArchiveDrive::ArchiveDrive(char letter, std::string path, DriveMap& map)
    : letter_(letter),
      path_(std::move(path)),
      note_(map.note()),
      device_(kArchiveDevice | static_cast<unsigned char>(letter)) {}

bool ArchiveDrive::Ready() {
  if (opened_) return usable_;
  opened_ = true;
  std::string why = "it cannot be opened";
  UniqueFd fd = OpenToRead(path_);
  if (!fd) {
    why = HostReason(errno);
  } else {
    archive_ = std::make_shared<HostFile>(std::move(fd), false, std::nullopt);
    nodes_.assign(1, Node{});
    nodes_[0].directory = true;
    nodes_[0].date = FirstDosDate();
    building_.assign(1, {});
    usable_ = ReadByZipDirectory() || ReadByLibarchive(&why);
  }
  building_.clear();
  building_.shrink_to_fit();
  if (!usable_) {
    archive_.reset();
    nodes_.clear();
    if (note_) {
      note_(std::string("drive ") + letter_ + ": is mapped to the archive " + path_ +
            ", which cannot be read: " + why);
    }
    return false;
  }
  SortChildren();
  if (left_out_ > 0 && note_) {
    note_(std::string("drive ") + letter_ + ": " + std::to_string(left_out_) +
          (left_out_ == 1 ? " member" : " members") + " of the archive " + path_ +
          " left out, the first: " + first_left_out_);
  }
  return true;
}

bool ArchiveDrive::ReadByZipDirectory() {
  uint64_t bytes = 0;
  std::string why;
  ZipStatus status = ReadZipDirectory(
      *archive_,
      [this](ZipMember&& zip) {
        Member member;
        member.directory = zip.directory();
        member.encrypted = zip.encrypted();
        member.size = zip.size;
        member.date = zip.dos_date;
        member.member = zip_.size();
        zip_.push_back(std::move(zip));
        Add(zip_.back().name, member);
        return true;
      },
      &bytes, &why);
  if (status == ZipStatus::kOk) {
    by_zip_ = true;
    return true;
  }
  // Read again from the start, by libarchive.
  nodes_.resize(1);
  nodes_[0].children.clear();
  building_.assign(1, {});
  zip_.clear();
  left_out_ = 0;
  first_left_out_.clear();
  return false;
}

bool ArchiveDrive::ReadByLibarchive(std::string* why) {
  ArchiveSource source(*archive_, read_buffer_);
  if (!source.Start()) {
    *why = "it cannot be read";
    return false;
  }
  int opened = ARCHIVE_FATAL;
  ArchiveHandle a = OpenArchive(source, &opened, ArchiveFormats::kAll);
  if (!a) {
    *why = "no memory for the archive";
    return false;
  }
  if (opened < ARCHIVE_WARN) {
    *why = NoFormatTookIt(a.get()) ? "no archive format read here recognises it"
                                   : ArchiveWhy(a.get(), "it is damaged");
    return false;
  }
  for (uint64_t number = 0;; ++number) {
    archive_entry* entry = nullptr;
    int status = archive_read_next_header(a.get(), &entry);
    if (status == ARCHIVE_EOF) break;
    if (status < ARCHIVE_WARN) {
      std::string damage = ArchiveWhy(a.get(), "it is damaged");
      if (number == 0) {
        *why = damage;
        return false;
      }
      cut_short_ = true;
      if (note_) {
        note_(std::string("drive ") + letter_ + ": the archive " + path_ +
              " is damaged after its first " + std::to_string(number) +
              " members; the rest is left out (" + damage + ")");
      }
      break;
    }
    // Links, devices and the like are nothing a DOS program reads.
    auto type = archive_entry_filetype(entry);
    if (type != AE_IFREG && type != AE_IFDIR) continue;
    const char* name = archive_entry_pathname(entry);
    if (name == nullptr) {
      LeaveOut("", "its path cannot be read");
      continue;
    }
    Member member;
    member.directory = type == AE_IFDIR;
    member.encrypted = archive_entry_is_encrypted(entry) != 0;
    if (archive_entry_size_is_set(entry) && archive_entry_size(entry) > 0) {
      member.size = static_cast<uint64_t>(archive_entry_size(entry));
    }
    member.date = archive_entry_mtime_is_set(entry) ? DosDateFromTime(archive_entry_mtime(entry))
                                                    : FirstDosDate();
    member.member = number;
    Add(name, member);
  }
  return true;
}

void ArchiveDrive::LeaveOut(std::string_view path, const char* why) {
  if (left_out_++ == 0) first_left_out_ = "\"" + Printable(path) + "\" (" + why + ")";
}

uint32_t ArchiveDrive::Child(uint32_t parent, const std::string& name, bool directory) {
  auto [it, made] = building_[parent].try_emplace(name, static_cast<uint32_t>(nodes_.size()));
  if (!made) return it->second;
  Node node;
  node.name = name;
  node.upper = DosUpper(name);
  node.directory = directory;
  node.date = FirstDosDate();
  nodes_.push_back(std::move(node));
  nodes_[parent].children.push_back(it->second);
  building_.emplace_back();
  return it->second;
}

void ArchiveDrive::Add(std::string_view path, const Member& member) {
  if (path.find('\0') != std::string_view::npos) return LeaveOut(path, "its path holds a NUL");
  std::vector<std::string> parts;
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
    if (!nodes_[dir].directory) return LeaveOut(path, "a file stands where its directory is");
  }
  uint32_t at = Child(dir, parts.back(), member.directory);
  Node& node = nodes_[at];
  if (node.directory != member.directory) {
    return LeaveOut(
        path, member.directory ? "a file stands where it is" : "a directory stands where it is");
  }
  // A directory named again takes its stored date; a file stored twice is
  // the later one, as unpacking would leave it.
  node.encrypted = member.encrypted;
  node.size = member.size;
  node.date = member.date;
  node.member = member.member;
}

void ArchiveDrive::SortChildren() {
  for (Node& node : nodes_) {
    std::sort(node.children.begin(), node.children.end(), [this](uint32_t a, uint32_t b) {
      if (nodes_[a].upper != nodes_[b].upper) return nodes_[a].upper < nodes_[b].upper;
      return nodes_[a].name < nodes_[b].name;
    });
  }
}

const ArchiveDrive::Node* ArchiveDrive::Lookup(const Node& dir,
                                               const std::string& component) const {
  auto first = std::lower_bound(
      dir.children.begin(), dir.children.end(), component,
      [this](uint32_t i, const std::string& key) { return nodes_[i].upper < key; });
  const Node* found = nullptr;
  for (auto it = first; it != dir.children.end() && nodes_[*it].upper == component; ++it) {
    const Node& child = nodes_[*it];
    if (child.name == component) return &child;
    if (found == nullptr) found = &child;
  }
  return found;
}

int16_t ArchiveDrive::Locate(const DosPath& path, size_t count, const Node** dir) {
  if (!Ready()) return kDosPathNotFound;
  const Node* here = &nodes_[0];
  for (size_t i = 0; i < count; ++i) {
    here = Lookup(*here, path.components[i]);
    if (here == nullptr || !here->directory) return kDosPathNotFound;
  }
  *dir = here;
  return kDosOk;
}

int16_t ArchiveDrive::Open(const DosPath& path, OpenMode mode, std::unique_ptr<File>* file) {
  file->reset();
  const Node* dir = nullptr;
  if (path.components.empty()) {
    return Locate(path, 0, &dir) == kDosOk ? kDosAccessDenied : kDosPathNotFound;
  }
  int16_t error = Locate(path, path.components.size() - 1, &dir);
  if (error != kDosOk) return error;
  const Node* node = Lookup(*dir, path.components.back());
  if (node == nullptr) return kDosFileNotFound;
  // Read-only; a directory is no file.
  if (mode != OpenMode::kRead || node->directory) return kDosAccessDenied;
  return OpenMember(*node, path, file);
}

int16_t ArchiveDrive::OpenMember(const Node& node, const DosPath& path,
                                 std::unique_ptr<File>* file) {
  if (node.encrypted) return RefuseOpen(node, path, "it is encrypted");
  uint64_t bytes = 0;
  std::string why;
  if (by_zip_) {
    const ZipMember& zip = zip_[node.member];
    if (zip.stored()) {
      uint64_t start = 0;
      if (!ZipDataOffset(*archive_, zip, &start, &bytes, &why)) return RefuseOpen(node, path, why);
      *file = std::make_unique<WindowFile>(archive_, start, zip.size);
      return kDosOk;
    }
  }
  const std::string too_large = "it is larger than " +
                                std::to_string(kMaxUnpackedMember / (1024 * 1024)) +
                                " MiB, the most unpacked from an archive";
  if (node.size > kMaxUnpackedMember) return RefuseOpen(node, path, too_large);
  std::string data;
  bool read = by_zip_ ? ReadZipMember(*archive_, zip_[node.member], kMaxUnpackedMember + 1,
                                      read_buffer_, &data, &bytes, &why)
                      : ReadByPass(node.member, kMaxUnpackedMember + 1, &data, &why);
  if (!read) return RefuseOpen(node, path, why);
  if (data.size() > kMaxUnpackedMember) return RefuseOpen(node, path, too_large);
  *file = std::make_unique<UnpackedFile>(std::move(data));
  return kDosOk;
}

bool ArchiveDrive::ReadByPass(uint64_t number, size_t limit, std::string* data, std::string* why) {
  if (!pass_ || pass_next_ > number) {
    pass_.reset();
    pass_source_ = std::make_unique<ArchiveSource>(*archive_, pass_buffer_);
    int opened = ARCHIVE_FATAL;
    if (pass_source_->Start()) pass_ = OpenArchive(*pass_source_, &opened, ArchiveFormats::kAll);
    if (!pass_ || opened < ARCHIVE_WARN) {
      *why = pass_ ? ArchiveWhy(pass_.get(), "the archive cannot be read")
                   : "the archive cannot be read";
      pass_.reset();
      return false;
    }
    pass_next_ = 0;
  }
  archive_entry* entry = nullptr;
  while (pass_next_ <= number) {
    int status = archive_read_next_header(pass_.get(), &entry);
    if (status == ARCHIVE_EOF || status < ARCHIVE_WARN) {
      *why = ArchiveWhy(pass_.get(), "the archive is damaged");
      pass_.reset();
      return false;
    }
    ++pass_next_;
  }
  if (archive_entry_is_encrypted(entry)) {
    *why = "it is encrypted";
    return false;
  }
  uint64_t size = archive_entry_size_is_set(entry) && archive_entry_size(entry) > 0
                      ? static_cast<uint64_t>(archive_entry_size(entry))
                      : 0;
  if (!ReadArchiveData(pass_.get(), limit, static_cast<size_t>(std::min<uint64_t>(size, limit)),
                       data, why)) {
    pass_.reset();
    return false;
  }
  return true;
}

int16_t ArchiveDrive::RefuseOpen(const Node& node, const DosPath& path, const std::string& why) {
  if (refused_.insert(&node).second && note_) {
    note_(FormatDosPath(path) + " cannot be read from the archive " + path_ + ": " + why);
  }
  return kDosAccessDenied;
}

int16_t ArchiveDrive::Create(const DosPath& path, std::unique_ptr<File>* made) {
  (void)path;
  made->reset();
  return Ready() ? int16_t{kDosAccessDenied} : int16_t{kDosPathNotFound};
}

int16_t ArchiveDrive::ListDirectory(const DosPath& path, std::vector<DirEntry>* entries) {
  entries->clear();
  const Node* dir = nullptr;
  int16_t error = Locate(path, path.components.size(), &dir);
  if (error != kDosOk) return error;
  const uint64_t listing = NewListingId();
  entries->reserve(dir->children.size());
  for (uint32_t i : dir->children) {
    const Node& node = nodes_[i];
    if (!IsValidShortName(node.name)) continue;
    DirEntry& entry = entries->emplace_back();
    entry.name = node.upper;
    entry.host_name = node.name;
    entry.attributes = node.directory ? kAttrDirectory : 0;
    if (node.directory) {
      entry.device = device_;
      entry.inode = i + 1;
    }
    entry.listing = listing;
  }
  return kDosOk;
}

int16_t ArchiveDrive::Examine(const DosPath& path, const DirEntry& entry, FileInfo* info) {
  const Node* dir = nullptr;
  int16_t error = Locate(path, path.components.size(), &dir);
  if (error != kDosOk) return error;
  auto first = std::lower_bound(
      dir->children.begin(), dir->children.end(), entry.name,
      [this](uint32_t i, const std::string& key) { return nodes_[i].upper < key; });
  for (auto it = first; it != dir->children.end() && nodes_[*it].upper == entry.name; ++it) {
    const Node& node = nodes_[*it];
    if (node.name != entry.host_name) continue;
    info->size =
        node.directory ? 0 : static_cast<uint32_t>(std::min<uint64_t>(node.size, UINT32_MAX));
    info->date = node.date;
    return kDosOk;
  }
  return kDosFileNotFound;
}

int16_t ArchiveDrive::IdentifyDirectory(const DosPath& path, uint64_t* device, uint64_t* inode) {
  const Node* dir = nullptr;
  int16_t error = Locate(path, path.components.size(), &dir);
  if (error != kDosOk) return error;
  *device = device_;
  *inode = static_cast<uint64_t>(dir - nodes_.data()) + 1;
  return kDosOk;
}

}  // namespace vorn
