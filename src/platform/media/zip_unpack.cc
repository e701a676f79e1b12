#include "platform/media/zip_unpack.h"

#include <archive.h>
#include <archive_entry.h>
#include <errno.h>

#include <algorithm>

#include "platform/dos/crc32.h"
#include "platform/dos/dos_error.h"
#include "platform/dos/little_endian.h"

namespace vorn {
namespace {

constexpr uint16_t kDeflated = 8;

// What libarchive is fed: a header (the local header, or a gzip header),
// the member's data (what came with the header's read, then the rest from
// the file in reads that grow while they run on), then a trailer (a gzip
// trailer, or none).
struct MemberFeed {
  File& file;
  std::string header;
  uint64_t next;
  uint64_t end;
  uint64_t* bytes_read;
  char* buffer;            // takes the reads of the data
  std::string ahead = {};  // the data's first bytes, read with the header
  std::string trailer = {};
  bool header_given = false;
  bool ahead_given = false;
  bool trailer_given = false;
  bool positioned = false;
  size_t piece = 512;

  static constexpr size_t kMaxPiece = ArchiveReadBuffer::kSize;

  static la_ssize_t Read(archive* a, void* data, const void** out) {
    auto* self = static_cast<MemberFeed*>(data);
    if (!self->header_given) {
      self->header_given = true;
      *out = self->header.data();
      return static_cast<la_ssize_t>(self->header.size());
    }
    if (!self->ahead_given && !self->ahead.empty()) {
      self->ahead_given = true;
      self->next += self->ahead.size();
      *out = self->ahead.data();
      return static_cast<la_ssize_t>(self->ahead.size());
    }
    if (self->next >= self->end) {
      if (self->trailer_given || self->trailer.empty()) return 0;
      self->trailer_given = true;
      *out = self->trailer.data();
      return static_cast<la_ssize_t>(self->trailer.size());
    }
    if (!self->positioned) {
      if (self->file.Seek(self->next) != kDosOk) {
        archive_set_error(a, EIO, "the file cannot be read");
        return ARCHIVE_FATAL;
      }
      self->positioned = true;
    }
    size_t want = static_cast<size_t>(std::min<uint64_t>(self->piece, self->end - self->next));
    size_t got = 0;
    if (self->file.Read(self->buffer, want, &got) != kDosOk) {
      archive_set_error(a, EIO, "the file cannot be read");
      return ARCHIVE_FATAL;
    }
    self->next += got;
    *self->bytes_read += got;
    self->piece = std::min(self->piece * 2, kMaxPiece);
    *out = self->buffer;
    return static_cast<la_ssize_t>(got);
  }
};

// Reads the one entry libarchive makes of what `feed` gives, set up by
// `support`; false where a filter it needs is not built into libarchive.
bool ReadFed(MemberFeed& feed, size_t limit, size_t size_hint, void (*support)(archive*),
             std::string* data, std::string* why) {
  ArchiveHandle a(archive_read_new());
  if (!a) {
    *why = "no memory for the archive";
    return false;
  }
  support(a.get());
  archive_entry* entry = nullptr;
  if (archive_read_open(a.get(), &feed, nullptr, &MemberFeed::Read, nullptr) != ARCHIVE_OK ||
      archive_read_next_header(a.get(), &entry) < ARCHIVE_WARN) {
    *why = ArchiveWhy(a.get(), "the member cannot be read");
    return false;
  }
  if (archive_entry_is_encrypted(entry)) {
    *why = "the member is encrypted";
    return false;
  }
  return ReadArchiveData(a.get(), limit, size_hint, data, why);
}

void SupportGzip(archive* a) {
  // Only the built-in inflate: an outside gzip program is not run for it.
  if (archive_read_support_filter_gzip(a) == ARCHIVE_OK) archive_read_support_format_raw(a);
}

void SupportZip(archive* a) { archive_read_support_format_zip_streamable(a); }

std::string GzipHeader() { return std::string("\x1f\x8b\x08\0\0\0\0\0\0\x03", 10); }

std::string GzipTrailer(const ZipMember& member) {
  std::string trailer(8, '\0');
  auto* t = reinterpret_cast<uint8_t*>(trailer.data());
  StoreLe32(t, member.crc);
  StoreLe32(t + 4, member.size);
  return trailer;
}

}  // namespace

bool UnpackZipMember(File& file, const ZipMember& member, std::string header, uint64_t start,
                     std::string ahead, size_t limit, ArchiveReadBuffer& buffer, std::string* data,
                     uint64_t* bytes_read, std::string* why) {
  MemberFeed feed{file,       std::move(header), start, start + member.compressed_size,
                  bytes_read, buffer.data()};
  feed.ahead = std::move(ahead);
  if (member.method == kDeflated) {
    feed.header = GzipHeader();
    feed.trailer = GzipTrailer(member);
    // The gzip filter does not check the CRC: it is checked here, where
    // the whole member was read.
    if (!ReadFed(feed, limit, member.size, &SupportGzip, data, why)) return false;
    if (data->size() == member.size && Crc32Of(*data) != member.crc) {
      *why = "the member fails its CRC";
      return false;
    }
    if (data->size() < std::min<size_t>(member.size, limit)) {
      *why = "the member is cut short";
      return false;
    }
    return true;
  }
  // The sizes and CRC as the directory has them, in place of those that
  // follow the data.
  auto* h = reinterpret_cast<uint8_t*>(feed.header.data());
  StoreLe16(h + 6, static_cast<uint16_t>(member.flags & ~uint16_t{8}));
  StoreLe32(h + 14, member.crc);
  StoreLe32(h + 18, member.compressed_size);
  StoreLe32(h + 22, member.size);
  return ReadFed(feed, limit, member.size, &SupportZip, data, why);
}

}  // namespace vorn
