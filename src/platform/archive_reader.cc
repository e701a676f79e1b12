#include "platform/archive_reader.h"

#include <archive.h>
#include <archive_entry.h>
#include <errno.h>
#include <stdio.h>

#include <algorithm>
#include <memory>

#include "platform/arj_archive.h"
#include "platform/dos_error.h"
#include "platform/dos_name.h"

namespace vorn {
namespace {

// libarchive's reads of the file. A seek drops what it had read ahead, and
// the ZIP reader seeks to every member's local header, so the first read
// after a seek is small and the reads grow while they run on.
class Source {
 public:
  explicit Source(File& file) : file_(file) {}

  bool Start() { return file_.Size(&size_) == kDosOk && file_.Seek(0) == kDosOk; }
  uint64_t bytes_read() const { return bytes_read_; }

  static la_ssize_t Read(archive* a, void* data, const void** buffer) {
    auto* self = static_cast<Source*>(data);
    size_t want = std::min(self->next_read_, kMaxRead);
    size_t count = 0;
    if (self->file_.Read(self->buffer_.get(), want, &count) != kDosOk) {
      archive_set_error(a, EIO, "the file cannot be read");
      return ARCHIVE_FATAL;
    }
    self->position_ += count;
    self->bytes_read_ += count;
    self->next_read_ = std::min(want * 2, kMaxRead);
    *buffer = self->buffer_.get();
    return static_cast<la_ssize_t>(count);
  }

  static la_int64_t Seek(archive* a, void* data, la_int64_t offset, int whence) {
    auto* self = static_cast<Source*>(data);
    int64_t base = whence == SEEK_SET   ? 0
                   : whence == SEEK_CUR ? static_cast<int64_t>(self->position_)
                                        : static_cast<int64_t>(self->size_);
    int64_t target = base + offset;
    if (target < 0 || static_cast<uint64_t>(target) > self->size_) {
      archive_set_error(a, EINVAL, "a seek outside the file");
      return ARCHIVE_FATAL;
    }
    return self->MoveTo(static_cast<uint64_t>(target)) ? target : ARCHIVE_FATAL;
  }

  static la_int64_t Skip(archive*, void* data, la_int64_t request) {
    auto* self = static_cast<Source*>(data);
    if (request <= 0) return 0;
    uint64_t step =
        std::min<uint64_t>(static_cast<uint64_t>(request), self->size_ - self->position_);
    return self->MoveTo(self->position_ + step) ? static_cast<la_int64_t>(step) : 0;
  }

 private:
  static constexpr size_t kFirstRead = 512;
  static constexpr size_t kMaxRead = 64 * 1024;

  bool MoveTo(uint64_t target) {
    if (file_.Seek(target) != kDosOk) return false;
    position_ = target;
    next_read_ = kFirstRead;
    return true;
  }

  File& file_;
  uint64_t size_ = 0;
  uint64_t position_ = 0;
  uint64_t bytes_read_ = 0;
  size_t next_read_ = kFirstRead;
  std::unique_ptr<char[]> buffer_ = std::make_unique<char[]>(kMaxRead);
};

struct ArchiveCloser {
  void operator()(archive* a) const { archive_read_free(a); }
};

std::string Why(archive* a, const char* fallback) {
  const char* text = archive_error_string(a);
  return text != nullptr && *text != '\0' ? text : fallback;
}

ArchiveDiz Unreadable(std::string why) {
  ArchiveDiz result;
  result.status = ArchiveDizStatus::kUnreadable;
  result.why = std::move(why);
  return result;
}

// Reads at most kMaxDizBytes of the current member.
ArchiveDiz ReadMember(archive* a, archive_entry* entry) {
  if (archive_entry_is_encrypted(entry)) return Unreadable("the member is encrypted");
  ArchiveDiz result;
  result.status = ArchiveDizStatus::kFound;
  result.text.resize(kMaxDizBytes);
  size_t done = 0;
  while (done < kMaxDizBytes) {
    la_ssize_t count = archive_read_data(a, result.text.data() + done, kMaxDizBytes - done);
    if (count < 0) return Unreadable(Why(a, "the member cannot be read"));
    if (count == 0) break;
    done += static_cast<size_t>(count);
  }
  result.text.resize(done);
  return result;
}

ArchiveDiz ReadWithLibarchive(File& file) {
  Source source(file);
  if (!source.Start()) return Unreadable("the file cannot be read");
  std::unique_ptr<archive, ArchiveCloser> a(archive_read_new());
  if (!a) return Unreadable("no memory for the archive");
  // Only formats and filters that work within the library: no outside
  // program, nothing that names host files (mtree), no raw data.
  // A ZIP is read from its central directory; one that lost it (cut
  // short) from its start, member by member.
  archive_read_support_format_zip(a.get());
  archive_read_support_format_7zip(a.get());
  archive_read_support_format_rar(a.get());
  archive_read_support_format_rar5(a.get());
  archive_read_support_format_lha(a.get());
  archive_read_support_format_cab(a.get());
  archive_read_support_format_tar(a.get());
  archive_read_support_filter_gzip(a.get());
  archive_read_support_filter_bzip2(a.get());
  archive_read_support_filter_xz(a.get());
  archive_read_set_read_callback(a.get(), &Source::Read);
  archive_read_set_seek_callback(a.get(), &Source::Seek);
  archive_read_set_skip_callback(a.get(), &Source::Skip);
  archive_read_set_callback_data(a.get(), &source);

  ArchiveDiz result;
  if (archive_read_open1(a.get()) < ARCHIVE_WARN) {
    // No format took the file: not an archive, unlike one that fails.
    if (archive_format(a.get()) == 0) {
      result.status = ArchiveDizStatus::kNotArchive;
    } else {
      result = Unreadable(Why(a.get(), "the archive cannot be read"));
    }
  } else {
    for (;;) {
      archive_entry* entry = nullptr;
      int status = archive_read_next_header(a.get(), &entry);
      if (status == ARCHIVE_EOF) {
        result.status = ArchiveDizStatus::kNone;
        break;
      }
      if (status < ARCHIVE_WARN) {
        result = Unreadable(Why(a.get(), "the archive is damaged"));
        break;
      }
      const char* name = archive_entry_pathname(entry);
      if (name != nullptr && archive_entry_filetype(entry) == AE_IFREG && IsRootDizName(name)) {
        result = ReadMember(a.get(), entry);
        break;
      }
    }
  }
  result.bytes_read = source.bytes_read();
  return result;
}

}  // namespace

bool IsRootDizName(std::string_view name) {
  while (name.starts_with("./") || name.starts_with(".\\")) name.remove_prefix(2);
  while (!name.empty() && (name.front() == '/' || name.front() == '\\')) name.remove_prefix(1);
  return DosUpper(name) == "FILE_ID.DIZ";
}

ArchiveDiz ReadArchiveDiz(File& file) {
  ArjArchive arj(file);
  std::string why;
  ArjStatus status = arj.Open(&why);
  if (status == ArjStatus::kNotArj) {
    uint64_t sniffed = arj.bytes_read();
    ArchiveDiz result = ReadWithLibarchive(file);
    result.bytes_read += sniffed;
    return result;
  }
  ArchiveDiz result;
  ArjMember member;
  while (status == ArjStatus::kOk) {
    status = arj.Next(&member, &why);
    if (status == ArjStatus::kOk && member.type != kArjDirectory && IsRootDizName(member.name)) {
      status = arj.ReadData(member, kMaxDizBytes, &result.text, &why);
      if (status == ArjStatus::kOk) result.status = ArchiveDizStatus::kFound;
      break;
    }
  }
  if (status == ArjStatus::kEnd) {
    result.status = ArchiveDizStatus::kNone;
  } else if (status != ArjStatus::kOk) {
    result = Unreadable(why);
  }
  result.bytes_read = arj.bytes_read();
  return result;
}

}  // namespace vorn
