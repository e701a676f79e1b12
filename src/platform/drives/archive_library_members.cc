#include "platform/drives/archive_library_members.h"

#include <archive.h>
#include <archive_entry.h>

#include <algorithm>
#include <cstring>

#include "platform/dos/dos_error.h"
#include "platform/dos/dos_name.h"
#include "platform/dos/read_only_file.h"
#include "platform/host_process/local_dates.h"

namespace vorn {
namespace {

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

// Bytes in memory: a member the list's pass kept (`owner` holds them), or
// one being listed.
class MemoryFile : public ReadOnlyFile {
 public:
  explicit MemoryFile(std::string_view bytes, std::shared_ptr<const std::string> owner = nullptr)
      : ReadOnlyFile(bytes.size()), bytes_(bytes), owner_(std::move(owner)) {}
  explicit MemoryFile(std::shared_ptr<const std::string> owner) : MemoryFile(*owner, owner) {}

 private:
  int16_t ReadAt(uint64_t offset, char* buffer, size_t size, size_t* count) override {
    std::memcpy(buffer, bytes_.data() + offset, size);
    *count = size;
    return kDosOk;
  }

  std::string_view bytes_;
  std::shared_ptr<const std::string> owner_;
};

// The last part of a member's path, as DOS names it.
std::string UpperLastPart(std::string_view path) {
  while (!path.empty() && (path.back() == '/' || path.back() == '\\')) path.remove_suffix(1);
  const size_t slash = path.find_last_of("/\\");
  return DosUpper(slash == std::string_view::npos ? path : path.substr(slash + 1));
}

uint64_t StoredSize(archive_entry* entry) {
  return archive_entry_size_is_set(entry) && archive_entry_size(entry) > 0
             ? static_cast<uint64_t>(archive_entry_size(entry))
             : 0;
}

}  // namespace

ArchiveMembers::Listed ArchiveLibraryMembers::List(File& archive, MemberTree* tree,
                                                   std::string* why, uint64_t* before) {
  if (ListByZipDirectory(archive, tree)) return Listed::kWhole;
  bool keep_failed = false;
  const bool keep = !keep_.names.empty() || keep_.archives_diz;
  Listed listed = ListByLibarchive(archive, tree, why, before, keep, &keep_failed);
  if (keep_failed) {
    // A member whose data is damaged may end the pass that reads it, where
    // the list alone would go on: listed again without keeping, its open
    // tells of the damage as any other's does.
    tree->Clear();
    kept_.clear();
    known_diz_.clear();
    kept_bytes_ = 0;
    listed = ListByLibarchive(archive, tree, why, before, false, &keep_failed);
  }
  std::string().swap(keep_buffer_);
  return listed;
}

bool ArchiveLibraryMembers::ListByZipDirectory(File& archive, MemberTree* tree) {
  uint64_t bytes = 0;
  std::string why;
  ZipStatus status = ReadZipDirectory(
      archive,
      [this, tree](ZipMember&& zip) {
        ArchiveMember member;
        member.directory = zip.directory();
        member.encrypted = zip.encrypted();
        member.size = zip.size;
        member.date = zip.dos_date;
        member.id = zip_.size();
        zip_.push_back(std::move(zip));
        tree->Add(zip_.back().name, member);
        return true;
      },
      &bytes, &why);
  if (status == ZipStatus::kOk) {
    by_zip_ = true;
    return true;
  }
  // Read again from the start, by libarchive.
  tree->Clear();
  zip_.clear();
  return false;
}

ArchiveMembers::Listed ArchiveLibraryMembers::ListByLibarchive(File& archive, MemberTree* tree,
                                                               std::string* why, uint64_t* before,
                                                               bool keep, bool* keep_failed) {
  ArchiveSource source(archive, read_buffer_);
  if (!source.Start()) {
    *why = "it cannot be read";
    return Listed::kUnreadable;
  }
  int opened = ARCHIVE_FATAL;
  ArchiveHandle a = OpenArchive(source, &opened, ArchiveFormats::kAll);
  if (!a) {
    *why = "no memory for the archive";
    return Listed::kUnreadable;
  }
  if (opened < ARCHIVE_WARN) {
    *why = NoFormatTookIt(a.get()) ? "no archive format read here recognises it"
                                   : ArchiveWhy(a.get(), "it is damaged");
    return Listed::kUnreadable;
  }
  for (uint64_t number = 0;; ++number) {
    archive_entry* entry = nullptr;
    int status = archive_read_next_header(a.get(), &entry);
    if (status == ARCHIVE_EOF) break;
    if (status < ARCHIVE_WARN) {
      *why = ArchiveWhy(a.get(), "it is damaged");
      *before = number;
      return number == 0 ? Listed::kUnreadable : Listed::kCutShort;
    }
    // Links, devices and the like are nothing a DOS program reads.
    auto type = archive_entry_filetype(entry);
    if (type != AE_IFREG && type != AE_IFDIR) continue;
    const char* name = archive_entry_pathname(entry);
    if (name == nullptr) {
      tree->LeaveOut("", "its path cannot be read");
      continue;
    }
    ArchiveMember member;
    member.directory = type == AE_IFDIR;
    member.encrypted = archive_entry_is_encrypted(entry) != 0;
    member.size = StoredSize(entry);
    member.date = archive_entry_mtime_is_set(entry) ? LocalDosDate(archive_entry_mtime(entry))
                                                    : FirstDosDate();
    member.id = number;
    tree->Add(name, member);
    if (keep && type == AE_IFREG && !member.encrypted &&
        !KeepWhatIsRead(a.get(), number, name, member.size)) {
      *keep_failed = true;
      *why = ArchiveWhy(a.get(), "it is damaged");
      return Listed::kCutShort;
    }
  }
  return Listed::kWhole;
}

bool ArchiveLibraryMembers::KeepWhatIsRead(archive* a, uint64_t number, std::string_view path,
                                           uint64_t size) {
  const std::string name = UpperLastPart(path);
  if (std::find(keep_.names.begin(), keep_.names.end(), name) != keep_.names.end()) {
    if (size > kMaxKeptMember || kept_bytes_ + size > kMaxKeptBytes) return true;
    if (!ReadToKeep(a, kMaxKeptMember, size)) return false;
    const size_t got = keep_buffer_.size();
    if (got > kMaxKeptMember || kept_bytes_ + got > kMaxKeptBytes) return true;
    kept_bytes_ += got;
    // Copied to its own size: the read grows its buffer ahead of the data.
    kept_[number] = std::make_shared<const std::string>(keep_buffer_);
    return true;
  }
  if (!keep_.archives_diz || !IsArchiveName(name)) return true;
  // As its open would unpack it; one that its open refuses is left to it.
  if (size > kMaxUnpackedMember || kept_bytes_ + kMaxDizBytes > kMaxKeptBytes) return true;
  if (!ReadToKeep(a, kMaxUnpackedMember, size)) return false;
  if (keep_buffer_.size() > kMaxUnpackedMember) return true;
  MemoryFile unpacked(keep_buffer_);
  KnownDiz& known = known_diz_[number];
  known.size = keep_buffer_.size();
  known.diz = diz_reader_.Read(unpacked);
  kept_bytes_ += known.diz.text.size() + known.diz.why.size();
  return true;
}

bool ArchiveLibraryMembers::ReadToKeep(archive* a, size_t limit, uint64_t size) {
  std::string why;
  // A stated size is no promise: one byte more tells a member too large.
  return ReadArchiveData(a, limit + 1, static_cast<size_t>(std::min<uint64_t>(size, limit)),
                         &keep_buffer_, &why);
}

ArchiveMembers::InPlace ArchiveLibraryMembers::OpenInPlace(const std::shared_ptr<File>& archive,
                                                           uint64_t id, uint64_t size,
                                                           std::unique_ptr<File>* file,
                                                           std::string* why) {
  if (auto kept = kept_.find(id); kept != kept_.end()) {
    *file = std::make_unique<MemoryFile>(kept->second);
    return InPlace::kOpened;
  }
  if (auto known = known_diz_.find(id); known != known_diz_.end()) {
    // Its bytes, should anything read them, by the pass.
    auto open = [this, archive, id](std::unique_ptr<File>* opened) -> int16_t {
      auto data = std::make_shared<std::string>();
      std::string unread;
      if (!UnpackByPass(*archive, id, kMaxUnpackedMember, data.get(), &unread)) {
        return kDosAccessDenied;
      }
      *opened = std::make_unique<MemoryFile>(std::move(data));
      return kDosOk;
    };
    *file = std::make_unique<DizKnownFile>(known->second.size, known->second.diz, open);
    return InPlace::kOpened;
  }
  if (!by_zip_ || !zip_[id].stored()) return InPlace::kNo;
  uint64_t start = 0;
  uint64_t bytes = 0;
  if (!ZipDataOffset(*archive, zip_[id], &start, &bytes, why)) return InPlace::kRefused;
  *file = std::make_unique<WindowFile>(archive, start, size);
  return InPlace::kOpened;
}

bool ArchiveLibraryMembers::Unpack(File& archive, uint64_t id, size_t limit, std::string* data,
                                   std::string* why) {
  uint64_t bytes = 0;
  return by_zip_ ? ReadZipMember(archive, zip_[id], limit, read_buffer_, data, &bytes, why)
                 : UnpackByPass(archive, id, limit, data, why);
}

bool ArchiveLibraryMembers::UnpackByPass(File& archive, uint64_t number, size_t limit,
                                         std::string* data, std::string* why) {
  if (!pass_ || pass_next_ > number) {
    pass_.reset();
    pass_source_ = std::make_unique<ArchiveSource>(archive, pass_buffer_);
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
  const uint64_t size = StoredSize(entry);
  if (!ReadArchiveData(pass_.get(), limit, static_cast<size_t>(std::min<uint64_t>(size, limit)),
                       data, why)) {
    pass_.reset();
    return false;
  }
  return true;
}

}  // namespace vorn
