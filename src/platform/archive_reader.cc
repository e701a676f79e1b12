/*
 * Finds the FILE_ID.DIZ in an archive's root and returns its text, or why there is none.
 * ReadArchiveDiz tries ARJ first, then a ZIP's own central directory, and leaves to libarchive
 * whatever neither settles. The first member whose name matches ends the search, whether or not it
 * can be read. The count of bytes read is carried through the attempts, so it has to be put back
 * whenever a result is replaced.
 */
#include "platform/archive_reader.h"

#include <archive.h>
#include <archive_entry.h>

#include "platform/archive_library.h"
#include "platform/arj_archive.h"
#include "platform/dos_error.h"
#include "platform/dos_name.h"
#include "platform/zip_directory.h"

namespace vorn {
namespace {

// The result is a fresh one without a byte count; callers set bytes_read after assigning it.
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
  std::string why;
  if (!ReadArchiveData(a, kMaxDizBytes, kMaxDizBytes, &result.text, &why)) return Unreadable(why);
  return result;
}

ArchiveDiz ReadWithLibarchive(File& file) {
  ArchiveSource source(file);
  if (!source.Start()) return Unreadable("the file cannot be read");
  int opened = ARCHIVE_FATAL;
  ArchiveHandle a = OpenArchive(source, &opened);
  if (!a) return Unreadable("no memory for the archive");
  ArchiveDiz result;
  // libarchive's codes fall as trouble grows (OK 0, WARN -20, FAILED -25, FATAL -30), so an
  // archive opened with a mere warning is still read.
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
      // libarchive can give a null name, for one it cannot convert; such a member is passed over.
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
// one member. False when it is to be read by libarchive instead (not a
// ZIP, or one not read so, or one whose member could not be read here:
// libarchive then gives its own verdict).
bool ReadZipDiz(File& file, ArchiveDiz* result) {
  std::string why;
  ZipMember diz;
  bool found = false;
  ZipStatus status = ReadZipDirectory(
      file,
      [&](ZipMember&& member) {
        // True asks for the next member, false stops the walk; a walk stopped this way still has
        // to report kOk for the member to be used below.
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
    // Saved because the assignment replaces the whole result, count included.
    uint64_t read = result->bytes_read;
    *result = Unreadable("the member is encrypted");
    result->bytes_read = read;
    return true;
  }
  if (!ReadZipMember(file, diz, kMaxDizBytes, &result->text, &result->bytes_read, &why)) {
    return false;
  }
  result->status = ArchiveDizStatus::kFound;
  return true;
}

}  // namespace

// Only the root counts: "./file_id.diz" and "/FILE_ID.DIZ" match, "SUB/FILE_ID.DIZ" does not.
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
    ArchiveDiz result;
    result.bytes_read = arj.bytes_read();
    if (ReadZipDiz(file, &result)) return result;
    // The failed ZIP attempt leaves its count in `result`, which the next line overwrites; it is
    // added back afterwards.
    uint64_t sniffed = result.bytes_read;
    result = ReadWithLibarchive(file);
    result.bytes_read += sniffed;
    return result;
  }
  ArchiveDiz result;
  ArjMember member;
  // The loop is left with kOk only after the text was read; kEnd means no member matched, and any
  // other status is a failure explained by `why`.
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
