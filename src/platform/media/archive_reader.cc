#include "platform/media/archive_reader.h"

#include <archive.h>
#include <archive_entry.h>

#include <algorithm>

#include "platform/dos/dos_error.h"
#include "platform/dos/dos_name.h"
#include "platform/media/arj_archive.h"
#include "platform/media/zip_directory.h"

namespace vorn {
namespace {

// Enough of the start to tell every format by its mark (LZH's ends at 7).
constexpr size_t kHeadBytes = 8;

ArchiveDiz Unreadable(std::string why) {
  ArchiveDiz result;
  result.status = ArchiveDizStatus::kUnreadable;
  result.why = std::move(why);
  return result;
}

// The first bytes of `file`, fewer when it is shorter or cannot be read
// (the readers then find out for themselves).
std::string_view ReadHead(File& file, char (&head)[kHeadBytes], uint64_t* bytes_read) {
  size_t done = 0;
  if (file.Seek(0) == kDosOk) {
    while (done < kHeadBytes) {
      size_t got = 0;
      if (file.Read(head + done, kHeadBytes - done, &got) != kDosOk || got == 0) break;
      done += got;
    }
  }
  *bytes_read += done;
  return std::string_view(head, done);
}

bool HasArjMark(std::string_view head) {
  return head.size() >= 2 && static_cast<uint8_t>(head[0]) == 0x60 &&
         static_cast<uint8_t>(head[1]) == 0xEA;
}

// Reads at most kMaxDizBytes of the current member.
ArchiveDiz ReadMember(archive* a, archive_entry* entry) {
  if (archive_entry_is_encrypted(entry)) return Unreadable("the member is encrypted");
  ArchiveDiz result;
  result.status = ArchiveDizStatus::kFound;
  size_t hint =
      archive_entry_size_is_set(entry) && archive_entry_size(entry) > 0
          ? static_cast<size_t>(std::min<int64_t>(archive_entry_size(entry), int64_t{kMaxDizBytes}))
          : 0;
  std::string why;
  if (!ReadArchiveData(a, kMaxDizBytes, hint, &result.text, &why)) return Unreadable(why);
  return result;
}

ArchiveDiz ReadWithLibarchive(File& file, ArchiveReadBuffer& buffer, ArchiveFormats formats) {
  ArchiveSource source(file, buffer);
  if (!source.Start()) return Unreadable("the file cannot be read");
  int opened = ARCHIVE_FATAL;
  ArchiveHandle a = OpenArchive(source, &opened, formats);
  if (!a) return Unreadable("no memory for the archive");
  ArchiveDiz result;
  if (opened < ARCHIVE_WARN) {
    // No format took the file: not an archive, unlike one that fails.
    if (NoFormatTookIt(a.get())) {
      result.status = ArchiveDizStatus::kNotArchive;
    } else {
      result = Unreadable(ArchiveWhy(a.get(), "the archive cannot be read"));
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
        result = Unreadable(ArchiveWhy(a.get(), "the archive is damaged"));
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

// A ZIP read by its own central directory: the end, the directory and the
// one member. False when it is to be read by libarchive instead (one not
// read so, or one whose member could not be read here: libarchive then
// gives its own verdict).
bool ReadZipDiz(File& file, std::string tail, ArchiveReadBuffer& buffer, ArchiveDiz* result) {
  std::string why;
  ZipMember diz;
  bool found = false;
  ZipStatus status = ReadZipDirectoryFromTail(
      file, std::move(tail),
      [&](ZipMember&& member) {
        if (member.directory() || !IsRootDizName(member.name)) return true;
        diz = std::move(member);
        found = true;
        return false;
      },
      &result->bytes_read, &why);
  if (status != ZipStatus::kOk) return false;
  if (!found) {
    result->status = ArchiveDizStatus::kNone;
    return true;
  }
  if (diz.encrypted()) {
    uint64_t read = result->bytes_read;
    *result = Unreadable("the member is encrypted");
    result->bytes_read = read;
    return true;
  }
  if (!ReadZipMember(file, diz, kMaxDizBytes, buffer, &result->text, &result->bytes_read, &why)) {
    return false;
  }
  result->status = ArchiveDizStatus::kFound;
  return true;
}

ArchiveDiz ReadArj(ArjArchive& arj, ArjStatus status, std::string* why) {
  ArchiveDiz result;
  ArjMember member;
  while (status == ArjStatus::kOk) {
    status = arj.Next(&member, why);
    if (status == ArjStatus::kOk && member.type != kArjDirectory && IsRootDizName(member.name)) {
      status = arj.ReadData(member, kMaxDizBytes, &result.text, why);
      if (status == ArjStatus::kOk) result.status = ArchiveDizStatus::kFound;
      break;
    }
  }
  if (status == ArjStatus::kEnd) {
    result.status = ArchiveDizStatus::kNone;
  } else if (status != ArjStatus::kOk) {
    result = Unreadable(*why);
  }
  result.bytes_read = arj.bytes_read();
  return result;
}

}  // namespace

bool IsRootDizName(std::string_view name) {
  while (name.starts_with("./") || name.starts_with(".\\")) name.remove_prefix(2);
  while (!name.empty() && (name.front() == '/' || name.front() == '\\')) name.remove_prefix(1);
  const std::string upper = DosUpper(name);
  return upper == "FILE_ID.DIZ" || upper == "DESC.SDI";
}

int16_t DizKnownFile::ReadAt(uint64_t offset, char* buffer, size_t size, size_t* count) {
  *count = 0;
  int16_t error = file_ ? int16_t{kDosOk} : open_(&file_);
  if (error == kDosOk) error = file_->Seek(offset);
  if (error == kDosOk) error = file_->Read(buffer, size, count);
  return error;
}

ArchiveDiz ArchiveDizReader::Read(File& file) {
  if (const auto* known = dynamic_cast<const DizKnownFile*>(&file)) return known->diz();
  uint64_t sniffed = 0;
  uint64_t size = 0;
  if (file.Size(&size) != kDosOk) return Unreadable("the file cannot be read");
  // A ZIP (most archives on such discs) is told by its end, whose one read
  // takes its central directory too when that is short; its start is not
  // read.
  std::string tail;
  if (!ReadZipTail(file, size, &tail, &sniffed)) tail.clear();
  const bool zip_end = HoldsZipEnd(tail);
  ArchiveDiz result;
  if (zip_end) {
    result.bytes_read = sniffed;
    if (ReadZipDiz(file, std::move(tail), buffer_, &result)) return result;
    sniffed = result.bytes_read;
  }
  char bytes[kHeadBytes];
  std::string_view head = ReadHead(file, bytes, &sniffed);
  ArchiveFormats formats = FormatsByMark(head);
  if (HasArjMark(head)) {
    ArjArchive arj(file);
    std::string why;
    ArjStatus status = arj.Open(&why);
    if (status != ArjStatus::kNotArj) {
      result = ReadArj(arj, status, &why);
      result.bytes_read += sniffed;
      return result;
    }
    sniffed += arj.bytes_read();
  }
  if (formats == ArchiveFormats::kZip && !zip_end) {
    // A long comment puts the end record further back.
    result.bytes_read = sniffed;
    if (ReadZipDiz(file, std::move(tail), buffer_, &result)) return result;
    sniffed = result.bytes_read;
  }
  result = ReadWithLibarchive(file, buffer_, formats);
  if (formats != ArchiveFormats::kAll && result.status == ArchiveDizStatus::kNotArchive) {
    // The format its mark names did not take it: every other is asked.
    sniffed += result.bytes_read;
    result = ReadWithLibarchive(file, buffer_, ArchiveFormats::kAll);
  }
  result.bytes_read += sniffed;
  return result;
}

ArchiveDiz ReadArchiveDiz(File& file) { return ArchiveDizReader().Read(file); }

}  // namespace vorn
