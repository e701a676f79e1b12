/*
 * Walks an ARJ archive header by header over a File and unpacks single members. Open must come
 * first: it takes the file's size, which bounds the later reads, and passes the main header. Next
 * then steps from member to member through offset_, while ReadData works from the member's own
 * data_offset and so leaves the walk where it was. Header and data reads go through ReadAt, which
 * serves small ones from a shared window.
 */
#include "platform/media/arj_archive.h"

#include <algorithm>
#include <cstring>

#include "platform/dos/crc32.h"
#include "platform/dos/dos_error.h"
#include "platform/dos/dos_name.h"
#include "platform/dos/little_endian.h"
#include "platform/host_process/local_dates.h"
#include "platform/media/arj_decode.h"

namespace vorn {
namespace {

constexpr uint8_t kMark0 = 0x60;
constexpr uint8_t kMark1 = 0xEA;
constexpr size_t kMaxBasicHeader = 2600;
constexpr size_t kFixedPart = 30;  // the basic header before its extra data
constexpr uint8_t kMainHeaderType = 2;
constexpr uint8_t kArjHostUnix = 2;
constexpr uint8_t kArjHostNext = 8;

uint16_t Le16(const char* p) { return LoadLe16(reinterpret_cast<const uint8_t*>(p)); }
uint32_t Le32(const char* p) { return LoadLe32(reinterpret_cast<const uint8_t*>(p)); }

}  // namespace

uint16_t ArjMember::DosDateWord() const {
  // The packers of UNIX-like hosts store the time as those hosts keep it.
  if (host_os == kArjHostUnix || host_os == kArjHostNext) {
    return LocalDosDate(static_cast<int64_t>(stamp));
  }
  // Otherwise the high word is the DOS date: a stamp of 0x28210000 gives 0x2821, 1 January 2000.
  return static_cast<uint16_t>(stamp >> 16);
}

bool ArjArchive::ReadAt(uint64_t offset, char* buffer, size_t size) {
  // Compared by subtraction, since offset + size could wrap. What passes lies wholly inside the
  // file, so a window filled from offset holds at least size bytes.
  if (offset > size_ || size > size_ - offset) return false;
  if (size > kWindowBytes) return ReadFromFile(offset, buffer, size);
  if (offset < window_at_ || offset + size > window_at_ + window_.size()) {
    window_.resize(static_cast<size_t>(std::min<uint64_t>(kWindowBytes, size_ - offset)));
    if (!ReadFromFile(offset, window_.data(), window_.size())) {
      // The failed read may have overwritten part of the window, so it must not serve later reads
      // under its old window_at_.
      window_.clear();
      return false;
    }
    window_at_ = offset;
  }
  std::memcpy(buffer, window_.data() + (offset - window_at_), size);
  return true;
}

bool ArjArchive::ReadFromFile(uint64_t offset, char* buffer, size_t size) {
  if (file_.Seek(offset) != kDosOk) return false;
  size_t done = 0;
  // A File may give fewer bytes than asked; only an error or a count of zero ends the loop early.
  while (done < size) {
    size_t count = 0;
    if (file_.Read(buffer + done, size - done, &count) != kDosOk || count == 0) return false;
    done += count;
    bytes_read_ += count;
  }
  return true;
}

// Reads the header at offset_ and leaves offset_ after its extended headers, where a member's data
// begins. At the end mark *end is set and offset_ stays put.
ArjStatus ArjArchive::ReadHeader(std::string* basic, bool* end, std::string* why) {
  char head[4];
  if (!ReadAt(offset_, head, sizeof head)) {
    *why = "the archive ends without its end mark";
    return ArjStatus::kDamaged;
  }
  if (static_cast<uint8_t>(head[0]) != kMark0 || static_cast<uint8_t>(head[1]) != kMark1) {
    *why = "a header lacks its mark";
    return ArjStatus::kDamaged;
  }
  size_t size = Le16(head + 2);
  *end = size == 0;
  if (*end) return ArjStatus::kOk;
  // The lower bound lets callers index the fixed fields of basic without checking its size again.
  if (size < kFixedPart || size > kMaxBasicHeader) {
    *why = "a header has an impossible size";
    return ArjStatus::kDamaged;
  }
  basic->resize(size + 4);
  if (!ReadAt(offset_ + 4, basic->data(), size + 4)) {
    *why = "the archive ends inside a header";
    return ArjStatus::kDamaged;
  }
  if (Crc32Of(std::string_view(basic->data(), size)) != Le32(basic->data() + size)) {
    *why = "a header's CRC does not match";
    return ArjStatus::kDamaged;
  }
  // The CRC was read along with the header; cutting it off makes basic.size() the limit for the
  // name search in Next.
  basic->resize(size);
  offset_ += 4 + size + 4;
  // Extended headers are passed over: nothing in them is needed here.
  for (;;) {
    char ext[2];
    if (!ReadAt(offset_, ext, sizeof ext)) {
      *why = "the archive ends inside a header";
      return ArjStatus::kDamaged;
    }
    offset_ += 2;
    uint16_t ext_size = Le16(ext);
    if (ext_size == 0) break;
    // Passes the extended header and its 4-byte CRC, unchecked: a size of 10 moves 14 bytes on.
    offset_ += ext_size + 4u;
  }
  return ArjStatus::kOk;
}

ArjStatus ArjArchive::Open(std::string* why) {
  if (file_.Size(&size_) != kDosOk) {
    *why = "the file cannot be read";
    return ArjStatus::kDamaged;
  }
  char mark[2];
  if (!ReadAt(0, mark, sizeof mark) || static_cast<uint8_t>(mark[0]) != kMark0 ||
      static_cast<uint8_t>(mark[1]) != kMark1) {
    // *why stays unset here; ArchiveDizReader takes this status as leave to try other formats.
    return ArjStatus::kNotArj;
  }
  offset_ = 0;
  std::string basic;
  bool end = false;
  ArjStatus status = ReadHeader(&basic, &end, why);
  if (status != ArjStatus::kOk) return status;
  if (end || static_cast<uint8_t>(basic[6]) != kMainHeaderType) {
    *why = "the archive has no main header";
    return ArjStatus::kDamaged;
  }
  return ArjStatus::kOk;
}

ArjStatus ArjArchive::Next(ArjMember* member, std::string* why) {
  std::string basic;
  bool end = false;
  ArjStatus status = ReadHeader(&basic, &end, why);
  if (status != ArjStatus::kOk) return status;
  if (end) return ArjStatus::kEnd;
  size_t first_size = static_cast<uint8_t>(basic[0]);
  // The first byte is the offset of the name, which must lie after the fixed fields and inside the
  // header.
  if (first_size < kFixedPart || first_size >= basic.size()) {
    *why = "a header has an impossible size";
    return ArjStatus::kDamaged;
  }
  const char* name = basic.data() + first_size;
  const void* nul = std::memchr(name, 0, basic.size() - first_size);
  if (nul == nullptr) {
    *why = "a member's name is not ended";
    return ArjStatus::kDamaged;
  }
  member->name.assign(name, static_cast<const char*>(nul));
  member->flags = static_cast<uint8_t>(basic[4]);
  member->method = static_cast<uint8_t>(basic[5]);
  member->type = static_cast<uint8_t>(basic[6]);
  member->host_os = static_cast<uint8_t>(basic[3]);
  member->stamp = Le32(basic.data() + 8);
  member->compressed_size = Le32(basic.data() + 12);
  member->original_size = Le32(basic.data() + 16);
  member->crc = Le32(basic.data() + 20);
  member->data_offset = offset_;
  // With 1000 bytes in the file and offset_ at 900, a packed size of 101 is refused. The min keeps
  // the subtraction from wrapping.
  if (member->compressed_size > size_ - std::min(size_, offset_)) {
    *why = "a member runs past the end of the archive";
    return ArjStatus::kDamaged;
  }
  offset_ += member->compressed_size;
  return ArjStatus::kOk;
}

ArjStatus ArjArchive::ReadData(const ArjMember& member, size_t limit, std::string* data,
                               std::string* why) {
  data->clear();
  if (member.flags & kArjGarbled) {
    *why = "the member is encrypted";
    return ArjStatus::kUnsupported;
  }
  if (member.flags & (kArjVolume | kArjExtFile)) {
    *why = "the member is split across volumes";
    return ArjStatus::kUnsupported;
  }
  if (member.method > 4) {
    *why = "the member's method " + std::to_string(member.method) + " is not one of ARJ's";
    return ArjStatus::kUnsupported;
  }
  size_t wanted = std::min<size_t>(member.original_size, limit);
  uint64_t position = member.data_offset;
  uint64_t left = member.compressed_size;
  bool read_failed = false;
  ArjInput input = [&](uint8_t* buffer, size_t size) -> size_t {
    size_t count = static_cast<size_t>(std::min<uint64_t>(size, left));
    if (count == 0 || !ReadAt(position, reinterpret_cast<char*>(buffer), count)) {
      // Tells a failed read from packed data that has simply run out, as both return 0 to the
      // decoder.
      read_failed = count != 0;
      return 0;
    }
    position += count;
    left -= count;
    return count;
  };
  bool decoded = false;
  if (member.method == 0) {
    // A stored member is sized by its packed bytes too, so a false original size cannot enlarge
    // the buffer; coming out shorter than wanted counts as damage.
    data->resize(std::min<uint64_t>(wanted, member.compressed_size));
    decoded = ReadAt(position, data->data(), data->size()) && data->size() == wanted;
  } else {
    decoded = ArjDecode(member.method, input, wanted, data) && !read_failed;
  }
  if (!decoded) {
    *why = read_failed ? "the archive cannot be read" : "a member's data is damaged";
    return ArjStatus::kDamaged;
  }
  // The CRC covers the whole member, so one cut at limit, such as 100000 bytes read to 65536, goes
  // unchecked.
  if (wanted == member.original_size && Crc32Of(*data) != member.crc) {
    *why = "a member's CRC does not match";
    return ArjStatus::kDamaged;
  }
  return ArjStatus::kOk;
}

}  // namespace vorn
