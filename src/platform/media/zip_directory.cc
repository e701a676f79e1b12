#include "platform/media/zip_directory.h"

#include <archive.h>
#include <archive_entry.h>
#include <errno.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>

#include "platform/dos/crc32.h"
#include "platform/dos/dos_error.h"
#include "platform/dos/little_endian.h"
#include "platform/media/zip_unpack.h"

namespace vorn {
namespace {

constexpr size_t kEndRecord = 22;
constexpr size_t kMaxComment = 0xFFFF;
// How far back from the end the end record is looked for, in turn.
constexpr size_t kLookBacks[] = {1024, 8192, kEndRecord + kMaxComment};
constexpr size_t kCentralEntry = 46;
constexpr size_t kLocalHeader = 30;
// A stored member of at most this many bytes (to be read) is read with its
// header.
constexpr size_t kSmallMember = 64 * 1024;
// What a local header's extra field is given room for in the header's read:
// most hold a time stamp and an owner, or nothing.
constexpr size_t kExtraRoom = 64;
// The central directory is read in pieces of at most this many bytes.
constexpr size_t kDirectoryPiece = 256 * 1024;

const uint8_t* Bytes(const std::string& s, size_t at) {
  return reinterpret_cast<const uint8_t*>(s.data()) + at;
}

bool HasMark(const std::string& s, size_t at, const char (&mark)[5]) {
  return s.size() >= at + 4 && std::memcmp(s.data() + at, mark, 4) == 0;
}

// Reads `count` bytes at `offset` into *out; false when fewer are there.
bool ReadAt(File& file, uint64_t offset, size_t count, std::string* out, uint64_t* bytes_read) {
  out->resize(count);
  if (file.Seek(offset) != kDosOk) return false;
  size_t done = 0;
  while (done < count) {
    size_t got = 0;
    if (file.Read(out->data() + done, count - done, &got) != kDosOk || got == 0) break;
    done += got;
  }
  *bytes_read += done;
  out->resize(done);
  return done == count;
}

// Where in `tail` (the last bytes of the file) the end record lies: the
// last "PK\5\6" whose comment runs exactly to the file's end; SIZE_MAX
// where none does.
size_t FindEndRecord(const std::string& tail) {
  if (tail.size() < kEndRecord) return SIZE_MAX;
  for (size_t i = tail.size() - kEndRecord + 1; i-- > 0;) {
    if (HasMark(tail, i, "PK\5\6") &&
        LoadLe16(Bytes(tail, i + 20)) == tail.size() - i - kEndRecord) {
      return i;
    }
  }
  return SIZE_MAX;
}

ZipStatus Odd(std::string* why, const char* what) {
  *why = what;
  return ZipStatus::kOdd;
}

// The central directory, read piece by piece as its entries are taken.
class DirectoryPieces {
 public:
  DirectoryPieces(File& file, uint64_t start, uint64_t end, uint64_t* bytes_read)
      : file_(file), next_(start), end_(end), bytes_read_(bytes_read) {}

  // The whole directory, found in `bytes` from `at` to the end record.
  void Seed(const std::string& bytes, size_t at) {
    buffer_.assign(bytes, at, static_cast<size_t>(end_ - next_));
    next_ = end_;
  }

  // Whether `count` more bytes are there; they begin at data().
  bool Have(size_t count) {
    if (buffer_.size() - at_ >= count) return true;
    buffer_.erase(0, at_);
    at_ = 0;
    uint64_t left = end_ - next_;
    size_t want = count - buffer_.size();
    if (want > left) return false;
    size_t piece = static_cast<size_t>(std::min<uint64_t>(left, std::max(want, kDirectoryPiece)));
    std::string more;
    if (!ReadAt(file_, next_, piece, &more, bytes_read_)) return false;
    next_ += piece;
    buffer_ += more;
    return true;
  }
  const std::string& buffer() const { return buffer_; }
  size_t at() const { return at_; }
  void Take(size_t count) { at_ += count; }
  bool AtEnd() const { return next_ == end_ && at_ == buffer_.size(); }

 private:
  File& file_;
  uint64_t next_;
  uint64_t end_;
  uint64_t* bytes_read_;
  std::string buffer_;
  size_t at_ = 0;
};

// The local header of `member`, whole (name and extra field included), and
// where its data begins. Read in one with the name as the directory has it,
// room for an extra field and the first `ahead` bytes of the data (as many
// as lie before the directory); what of the data came with it is left in
// *ahead_data.
bool ReadLocalHeader(File& file, const ZipMember& member, size_t ahead, std::string* header,
                     uint64_t* data, std::string* ahead_data, uint64_t* bytes_read,
                     std::string* why) {
  *why = "the member's local header is damaged";
  ahead_data->clear();
  if (member.local_offset + kLocalHeader > member.data_limit) return false;
  uint64_t room = member.data_limit - member.local_offset;
  size_t first = static_cast<size_t>(
      std::min<uint64_t>(room, kLocalHeader + member.name.size() + kExtraRoom + ahead));
  if (!ReadAt(file, member.local_offset, first, header, bytes_read) ||
      !HasMark(*header, 0, "PK\3\4")) {
    return false;
  }
  size_t name_size = LoadLe16(Bytes(*header, 26));
  size_t extra_size = LoadLe16(Bytes(*header, 28));
  size_t whole = kLocalHeader + name_size + extra_size;
  uint64_t start = member.local_offset + whole;
  if (start + member.compressed_size > member.data_limit) return false;
  std::string came;
  if (header->size() >= whole) {
    came.assign(*header, whole, ahead);
    header->resize(whole);
  } else {
    std::string rest;
    if (!ReadAt(file, member.local_offset + header->size(), whole - header->size(), &rest,
                bytes_read)) {
      return false;
    }
    *header += rest;
  }
  if (header->compare(kLocalHeader, name_size, member.name) != 0 ||
      LoadLe16(Bytes(*header, 8)) != member.method) {
    *why = "the member's local header does not agree with the central directory";
    return false;
  }
  *data = start;
  *ahead_data = std::move(came);
  return true;
}

// A stored member's data as it lies from `start`, to at most `limit` bytes
// (*data holding what was read of it already), checked against its CRC when
// all of it was read. False when it is not all there or fails its CRC:
// libarchive then gives its own verdict.
bool ReadStored(File& file, const ZipMember& member, uint64_t start, size_t limit,
                std::string* data, uint64_t* bytes_read) {
  size_t count = std::min<size_t>(member.size, limit);
  if (data->size() < count) {
    std::string rest;
    if (!ReadAt(file, start + data->size(), count - data->size(), &rest, bytes_read)) return false;
    *data += rest;
  }
  data->resize(count);
  return count < member.size || Crc32Of(*data) == member.crc;
}

// What the end record says of the central directory.
struct EndRecord {
  uint64_t directory_at = 0;  // where the central directory begins
  uint64_t end_at = 0;        // where the end record begins: the directory's end
  uint32_t entries = 0;
  std::string tail;  // the file's last bytes, read to find the record
  uint64_t tail_at = 0;
};

// Finds the end record of the `size` bytes of `file` and checks what it says.
ZipStatus ReadEndRecord(File& file, uint64_t size, EndRecord* record, uint64_t* bytes_read,
                        std::string* why) {
  // The end record is the last 22 bytes unless a comment follows it. The
  // first read takes more before it: most comments are short, and a short
  // directory then comes with it whole.
  std::string& tail = record->tail;
  size_t found = FindEndRecord(tail);
  for (size_t step : kLookBacks) {
    if (found != SIZE_MAX) break;
    size_t back = static_cast<size_t>(std::min<uint64_t>(size, step));
    if (back <= tail.size()) continue;
    std::string more;
    if (!ReadAt(file, size - back, back - tail.size(), &more, bytes_read)) {
      return Odd(why, "its end cannot be read");
    }
    tail.insert(0, more);
    found = FindEndRecord(tail);
    if (found != SIZE_MAX) break;
  }
  if (found == SIZE_MAX) return Odd(why, "its end record is missing");
  record->tail_at = size - tail.size();
  record->end_at = record->tail_at + found;
  const uint8_t* end = Bytes(tail, found);
  uint16_t disk = LoadLe16(end + 4);
  uint16_t directory_disk = LoadLe16(end + 6);
  uint16_t here = LoadLe16(end + 8);
  uint16_t total = LoadLe16(end + 10);
  uint32_t directory_size = LoadLe32(end + 12);
  uint32_t directory_at = LoadLe32(end + 16);
  if (here == 0xFFFF || total == 0xFFFF || directory_size == 0xFFFFFFFF ||
      directory_at == 0xFFFFFFFF) {
    return Odd(why, "a ZIP64 archive");
  }
  if (disk != 0 || directory_disk != 0 || here != total)
    return Odd(why, "an archive of several disks");
  if (uint64_t{directory_at} + directory_size != record->end_at) {
    return Odd(why, "its central directory does not end where its end record begins");
  }
  record->directory_at = directory_at;
  record->entries = total;
  return ZipStatus::kOk;
}

// Takes the next entry of the central directory (which begins at
// `directory_at`) from `pieces`.
ZipStatus TakeCentralEntry(DirectoryPieces& pieces, uint64_t directory_at, ZipMember* member,
                           std::string* why) {
  if (!pieces.Have(kCentralEntry) || !HasMark(pieces.buffer(), pieces.at(), "PK\1\2")) {
    return Odd(why, "its central directory is damaged");
  }
  const uint8_t* e = Bytes(pieces.buffer(), pieces.at());
  size_t name_size = LoadLe16(e + 28);
  size_t extra_size = LoadLe16(e + 30);
  size_t comment_size = LoadLe16(e + 32);
  member->flags = LoadLe16(e + 8);
  member->method = LoadLe16(e + 10);
  member->dos_time = LoadLe16(e + 12);
  member->dos_date = LoadLe16(e + 14);
  member->crc = LoadLe32(e + 16);
  member->compressed_size = LoadLe32(e + 20);
  member->size = LoadLe32(e + 24);
  uint16_t first_disk = LoadLe16(e + 34);
  member->local_offset = LoadLe32(e + 42);
  member->data_limit = directory_at;
  if (member->compressed_size == 0xFFFFFFFF || member->size == 0xFFFFFFFF ||
      member->local_offset == 0xFFFFFFFF || first_disk == 0xFFFF) {
    return Odd(why, "a ZIP64 archive");
  }
  if (first_disk != 0) return Odd(why, "an archive of several disks");
  if (member->local_offset + kLocalHeader + member->compressed_size > directory_at) {
    return Odd(why, "a member lies beyond the archive's data");
  }
  pieces.Take(kCentralEntry);
  if (!pieces.Have(name_size + extra_size + comment_size)) {
    return Odd(why, "its central directory is damaged");
  }
  member->name.assign(pieces.buffer(), pieces.at(), name_size);
  pieces.Take(name_size + extra_size + comment_size);
  return ZipStatus::kOk;
}

ZipStatus ReadDirectory(File& file, const std::function<bool(ZipMember&&)>& visit,
                        uint64_t* bytes_read, std::string* why, bool check_start,
                        std::string tail) {
  why->clear();
  uint64_t size = 0;
  std::string start;
  if (file.Size(&size) != kDosOk || size < kEndRecord) return ZipStatus::kNotZip;
  if (check_start && (!ReadAt(file, 0, 4, &start, bytes_read) ||
                      (!HasMark(start, 0, "PK\3\4") && !HasMark(start, 0, "PK\5\6")))) {
    return ZipStatus::kNotZip;
  }
  EndRecord record;
  record.tail = std::move(tail);
  if (ZipStatus status = ReadEndRecord(file, size, &record, bytes_read, why);
      status != ZipStatus::kOk) {
    return status;
  }
  DirectoryPieces pieces(file, record.directory_at, record.end_at, bytes_read);
  if (record.directory_at >= record.tail_at) {
    pieces.Seed(record.tail, static_cast<size_t>(record.directory_at - record.tail_at));
  }
  for (uint32_t n = 0; n < record.entries; ++n) {
    ZipMember member;
    if (ZipStatus status = TakeCentralEntry(pieces, record.directory_at, &member, why);
        status != ZipStatus::kOk) {
      return status;
    }
    if (!visit(std::move(member))) return ZipStatus::kOk;
  }
  if (!pieces.AtEnd()) return Odd(why, "its central directory does not add up");
  return ZipStatus::kOk;
}

}  // namespace

ZipStatus ReadZipDirectory(File& file, const std::function<bool(ZipMember&&)>& visit,
                           uint64_t* bytes_read, std::string* why) {
  return ReadDirectory(file, visit, bytes_read, why, true, {});
}

bool ReadZipTail(File& file, uint64_t size, std::string* tail, uint64_t* bytes_read) {
  size_t back = static_cast<size_t>(std::min<uint64_t>(size, kLookBacks[0]));
  return ReadAt(file, size - back, back, tail, bytes_read);
}

bool HoldsZipEnd(const std::string& tail) { return FindEndRecord(tail) != SIZE_MAX; }

ZipStatus ReadZipDirectoryFromTail(File& file, std::string tail,
                                   const std::function<bool(ZipMember&&)>& visit,
                                   uint64_t* bytes_read, std::string* why) {
  return ReadDirectory(file, visit, bytes_read, why, false, std::move(tail));
}

bool ZipDataOffset(File& file, const ZipMember& member, uint64_t* offset, uint64_t* bytes_read,
                   std::string* why) {
  std::string header, ahead;
  return ReadLocalHeader(file, member, 0, &header, offset, &ahead, bytes_read, why);
}

bool ReadZipMember(File& file, const ZipMember& member, size_t limit, ArchiveReadBuffer& buffer,
                   std::string* data, uint64_t* bytes_read, std::string* why) {
  data->clear();
  if (member.encrypted()) {
    *why = "the member is encrypted";
    return false;
  }
  const bool stored = member.stored();
  // A small member comes with its header's read: a stored one to the
  // bytes wanted, another whole.
  size_t wanted = stored ? std::min<size_t>(member.size, limit) : member.compressed_size;
  size_t ahead = wanted <= kSmallMember ? wanted : 0;
  std::string header;
  uint64_t start = 0;
  if (!ReadLocalHeader(file, member, ahead, &header, &start, data, bytes_read, why)) {
    return false;
  }
  if (stored && ReadStored(file, member, start, limit, data, bytes_read)) return true;
  std::string came = stored ? std::string() : std::move(*data);
  data->clear();
  return UnpackZipMember(file, member, std::move(header), start, std::move(came), limit, buffer,
                         data, bytes_read, why);
}

}  // namespace vorn
