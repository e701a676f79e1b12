/*
 * Finds the description of a file in one directory, first in its DESCRIPT.ION and, when that has
 * none and the name is an archive's, in the FILE_ID.DIZ inside it. SetDirectory comes first and
 * drops all that was held for the directory before. ReadArchivesAhead may then fill read_ahead_,
 * from which Describe takes results instead of opening the archive. A file that can't be read
 * costs its descriptions and leaves a note, but doesn't stop the caller.
 */
#include "import/file_descriptions.h"

#include <algorithm>
#include <memory>

#include "datafiles/diz_text.h"
#include "datafiles/file_error_state.h"
#include "platform/dos/dos_error.h"
#include "platform/dos/dos_name.h"

namespace vorn {
namespace {

// Reads `file` whole, up to `limit` bytes; false on a failed read.
bool ReadUpTo(File& file, size_t limit, std::string* bytes) {
  bytes->clear();
  char block[16 * 1024];
  while (bytes->size() < limit) {
    size_t count = 0;
    // Never asks past the limit: with 20000, the second read asks for 3616. A longer file is cut
    // there and still returns true.
    if (file.Read(block, std::min(sizeof block, limit - bytes->size()), &count) != kDosOk) {
      return false;
    }
    if (count == 0) break;
    bytes->append(block, count);
  }
  return true;
}

}  // namespace

// dir_path must end in a backslash, as names are appended to it. DESCRIPT.ION is read at first
// need.
void FileDescriptions::SetDirectory(std::string_view dir_path) {
  dir_.assign(dir_path);
  descript_ion_read_ = false;
  descript_ion_ = DescriptIon();
  read_ahead_.clear();
}

void FileDescriptions::ReadArchivesAhead(const std::vector<DirEntry>& archives) {
  if (!descript_ion_read_) ReadDescriptIon();
  std::vector<DirEntry> wanted;
  for (const DirEntry& entry : archives) {
    // An archive described in DESCRIPT.ION is never opened by Describe, so reading it ahead would
    // be wasted.
    if (descript_ion_.Find(entry.name) == nullptr) wanted.push_back(entry);
  }
  // What the read-ahead's workers read of them as they fetched the
  // directory, then the others, several at a time.
  std::vector<ArchiveDiz> read(wanted.size());
  const std::vector<char> fetched = fs_.TakeFetchedDizzes(dir_, wanted, &read);
  std::vector<DirEntry> left;
  std::vector<size_t> left_at;
  for (size_t i = 0; i < wanted.size(); ++i) {
    if (fetched[i] != 0) {
      read_ahead_[wanted[i].name] = std::move(read[i]);
    } else {
      left.push_back(wanted[i]);
      // Position in wanted, and so in read: if only the second of three was fetched, left_at is
      // {0, 2}.
      left_at.push_back(i);
    }
  }
  if (left.empty()) return;
  // The callback may run on several threads; each call writes only its own element of read, and
  // read_ahead_ is filled after they finish.
  const std::vector<char> handed = fs_.ReadListedFiles(dir_, left, [&](size_t index, File& file) {
    // A reader a thread: each keeps its buffers from one archive to the next.
    thread_local ArchiveDizReader reader;
    read[left_at[index]] = reader.Read(file);
  });
  for (size_t k = 0; k < left.size(); ++k) {
    // An archive not handed over stays out, so ReadDiz opens it itself and notes why that fails.
    if (handed[k] != 0) read_ahead_[left[k].name] = std::move(read[left_at[k]]);
  }
}

int16_t ReadDescriptIonOf(FileSystem& fs, std::string_view dir, DescriptIon* out) {
  *out = DescriptIon();
  std::string path(dir);
  path.append(FileDescriptions::kDescriptIonName);
  std::unique_ptr<File> file;
  // Often hidden: opened by its name, as DOS opens it.
  int16_t error = fs.Open(path, OpenMode::kRead, &file);
  // Having no DESCRIPT.ION is normal: success, with nothing in out.
  if (error == kDosFileNotFound || error == kDosPathNotFound) return kDosOk;
  if (error != kDosOk) return error;
  std::string bytes;
  if (!ReadUpTo(*file, FileDescriptions::kMaxDescriptIonBytes, &bytes)) return kDosAccessDenied;
  *out = DescriptIon::Parse(bytes);
  return kDosOk;
}

void FileDescriptions::ReadDescriptIon() {
  // Set before reading, so a failure is noted once for the directory and not tried again.
  descript_ion_read_ = true;
  if (int16_t error = ReadDescriptIonOf(fs_, dir_, &descript_ion_); error != kDosOk) {
    notes_.Note(dir_ + std::string(kDescriptIonName) + " could not be read (" +
                DosErrorReason(error) + "): its descriptions are not used");
  }
}

DescriptionSource FileDescriptions::Describe(std::string_view name,
                                             std::vector<std::string>* lines) {
  lines->clear();
  if (!descript_ion_read_) ReadDescriptIon();
  if (const std::string* found = descript_ion_.Find(name)) {
    // The <= gives an empty description one empty line; "a\nb" gives "a" and "b".
    for (size_t pos = 0; pos <= found->size();) {
      size_t end = std::min(found->find('\n', pos), found->size());
      lines->push_back(found->substr(pos, end - pos));
      pos = end + 1;
    }
    return DescriptionSource::kDescriptIon;
  }
  if (IsArchiveName(name) && ReadDiz(name, lines)) return DescriptionSource::kDiz;
  return DescriptionSource::kNone;
}

bool FileDescriptions::ReadDiz(std::string_view name, std::vector<std::string>* lines) {
  path_.assign(dir_).append(name);
  ArchiveDiz diz;
  if (auto ahead = read_ahead_.find(std::string(name)); ahead != read_ahead_.end()) {
    diz = std::move(ahead->second);
    // Its text has been moved out; asking again opens the archive.
    read_ahead_.erase(ahead);
  } else {
    std::unique_ptr<File> file;
    if (int16_t error = fs_.Open(path_, OpenMode::kRead, &file); error != kDosOk) {
      NoteUnread("it could not be opened (" + DosErrorReason(error) + ")");
      return false;
    }
    diz = archives_.Read(*file);
  }
  // Archives read ahead count only once they are asked for.
  stats_.archive_bytes_read += diz.bytes_read;
  switch (diz.status) {
    case ArchiveDizStatus::kFound:
      *lines = DizLines(diz.text);
      // A FILE_ID.DIZ that yields no lines counts as none found.
      return !lines->empty();
    case ArchiveDizStatus::kNone:
      return false;
    case ArchiveDizStatus::kNotArchive:
      NoteUnread("it is no archive of a format read here");
      return false;
    case ArchiveDizStatus::kUnreadable:
      NoteUnread(diz.why);
      return false;
  }
  return false;
}

void FileDescriptions::NoteUnread(const std::string& why) {
  // Counts every archive, but notes only the first kNamedUnread; path_ must already name it.
  if (stats_.archives_unread++ < kNamedUnread) {
    notes_.Note("no FILE_ID.DIZ read from " + path_ + ": " + why +
                "; it is listed without that description");
  }
}

}  // namespace vorn
