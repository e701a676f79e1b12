/*
 * Lets libarchive read an archive out of a File and turns its results into plain values and texts.
 * ArchiveSource::Start comes first, as it learns the size that bounds seeks and skips; OpenArchive
 * then ties the source to a handle, with the formats FormatsByMark picked or all of them. From
 * there libarchive pulls bytes through the static callbacks, which share the source's position and
 * read size, and ReadArchiveData gathers a member's bytes.
 */
#include "platform/media/archive_library.h"

#include <archive.h>
#include <errno.h>
#include <stdio.h>

#include <algorithm>

#include "platform/dos/dos_error.h"

namespace vorn {

void ArchiveFree::operator()(archive* a) const { archive_read_free(a); }

// Allocated at the first call and kept, without the cost of clearing bytes that a read will
// overwrite.
char* ArchiveReadBuffer::data() {
  if (!bytes_) bytes_ = std::make_unique_for_overwrite<char[]>(kSize);
  return bytes_.get();
}

ArchiveSource::ArchiveSource(File& file, ArchiveReadBuffer& buffer)
    : file_(file), buffer_(buffer.data()) {}

// `bytes_read_` is not reset here, so it adds up over several starts.
bool ArchiveSource::Start() {
  position_ = 0;
  next_read_ = kFirstRead;
  return file_.Size(&size_) == kDosOk && file_.Seek(0) == kDosOk;
}

int64_t ArchiveSource::Read(archive* a, void* data, const void** buffer) {
  auto* self = static_cast<ArchiveSource*>(data);
  size_t want = std::min(self->next_read_, kMaxRead);
  size_t count = 0;
  if (self->file_.Read(self->buffer_, want, &count) != kDosOk) {
    archive_set_error(a, EIO, "the file cannot be read");
    return ARCHIVE_FATAL;
  }
  self->position_ += count;
  self->bytes_read_ += count;
  // Reads that follow one another double in size up to kMaxRead; MoveTo sets the size back, as a
  // jump may be for a few bytes only.
  self->next_read_ = std::min(want * 2, kMaxRead);
  *buffer = self->buffer_;
  // A count of 0 tells libarchive that the file has ended.
  return static_cast<int64_t>(count);
}

int64_t ArchiveSource::Seek(archive* a, void* data, int64_t offset, int whence) {
  auto* self = static_cast<ArchiveSource*>(data);
  int64_t base = whence == SEEK_SET   ? 0
                 : whence == SEEK_CUR ? static_cast<int64_t>(self->position_)
                                      : static_cast<int64_t>(self->size_);
  int64_t target = base + offset;
  // The end itself is a valid target. In a file of 100 bytes, -22 from the end gives 78 and 0
  // gives 100, while 1 gives 101 and is refused.
  if (target < 0 || static_cast<uint64_t>(target) > self->size_) {
    archive_set_error(a, EINVAL, "a seek outside the file");
    return ARCHIVE_FATAL;
  }
  return self->MoveTo(static_cast<uint64_t>(target)) ? target : ARCHIVE_FATAL;
}

// Returning 0 is no error: libarchive then reads over the bytes instead. A skip stops at the
// file's end: at 900 of 1000, a request for 300 moves 100 and returns 100. The check on the
// position keeps the unsigned subtraction from wrapping.
int64_t ArchiveSource::Skip(archive*, void* data, int64_t request) {
  auto* self = static_cast<ArchiveSource*>(data);
  if (request <= 0 || self->position_ > self->size_) return 0;
  uint64_t step = std::min<uint64_t>(static_cast<uint64_t>(request), self->size_ - self->position_);
  return self->MoveTo(self->position_ + step) ? static_cast<int64_t>(step) : 0;
}

bool ArchiveSource::MoveTo(uint64_t target) {
  if (file_.Seek(target) != kDosOk) return false;
  // Set only after the file has moved, so a failed seek leaves the recorded position as it was.
  position_ = target;
  next_read_ = kFirstRead;
  return true;
}

// A head too short for a mark does not match it, and whatever matches none gets kAll, so an
// unknown head costs time but rules no format out.
ArchiveFormats FormatsByMark(std::string_view head) {
  auto has = [&](std::string_view mark, size_t at = 0) {
    return head.size() >= at + mark.size() && head.substr(at, mark.size()) == mark;
  };
  using namespace std::string_view_literals;
  // The second mark is the end record, with which a ZIP without members begins.
  if (has("PK\3\4"sv) || has("PK\5\6"sv)) return ArchiveFormats::kZip;
  if (has("7z\xBC\xAF\x27\x1C"sv)) return ArchiveFormats::k7z;
  if (has("Rar!\x1A\x07"sv)) return ArchiveFormats::kRar;
  // The sv suffix keeps the four NULs; as a C string the mark would end after "MSCF".
  if (has("MSCF\0\0\0\0"sv)) return ArchiveFormats::kCab;
  // "-lh5-" or "-lz4-" after the header's size and checksum.
  if (has("-l"sv, 2) && has("-"sv, 6) && (head[4] == 'h' || head[4] == 'z')) {
    return ArchiveFormats::kLha;
  }
  return ArchiveFormats::kAll;
}

// `status` is fatal until the open has run, so a null handle reports failure too. After a failed
// open the handle is still returned, for ArchiveWhy to take the reason from.
ArchiveHandle OpenArchive(ArchiveSource& source, int* status, ArchiveFormats formats) {
  ArchiveHandle a(archive_read_new());
  *status = ARCHIVE_FATAL;
  if (!a) return a;
  // Each format set up costs its allocations and its bid on every file.
  bool all = formats == ArchiveFormats::kAll;
  // A ZIP is read from its central directory; one that lost it (cut short)
  // from its start, member by member.
  if (all || formats == ArchiveFormats::kZip) archive_read_support_format_zip(a.get());
  if (all || formats == ArchiveFormats::k7z) archive_read_support_format_7zip(a.get());
  if (all || formats == ArchiveFormats::kRar) {
    archive_read_support_format_rar(a.get());
    archive_read_support_format_rar5(a.get());
  }
  if (all || formats == ArchiveFormats::kLha) archive_read_support_format_lha(a.get());
  if (all || formats == ArchiveFormats::kCab) archive_read_support_format_cab(a.get());
  // FormatsByMark has no mark for tar or the outer compressions, so they are set up only here.
  if (all) {
    archive_read_support_format_tar(a.get());
    archive_read_support_filter_gzip(a.get());
    archive_read_support_filter_bzip2(a.get());
    archive_read_support_filter_xz(a.get());
  }
  archive_read_set_read_callback(a.get(), &ArchiveSource::Read);
  archive_read_set_seek_callback(a.get(), &ArchiveSource::Seek);
  archive_read_set_skip_callback(a.get(), &ArchiveSource::Skip);
  // libarchive keeps this bare pointer: the source must stay in place as long as the handle reads.
  archive_read_set_callback_data(a.get(), &source);
  *status = archive_read_open1(a.get());
  return a;
}

// A member longer than `limit` is cut there and still returns true; a failed read leaves `data`
// empty.
bool ReadArchiveData(archive* a, size_t limit, size_t size_hint, std::string* data,
                     std::string* why) {
  // Grown as it fills: a member's stated size is no promise.
  data->resize(std::min(limit, size_hint));
  size_t done = 0;
  while (done < limit) {
    // A call with no room left would return 0 and pass for the member's end. With a limit of 10000
    // and a hint of 0, the size goes from 0 to 4096 and then to 10000.
    if (done == data->size()) data->resize(std::min(limit, done * 2 + 4096));
    la_ssize_t count = archive_read_data(a, data->data() + done, data->size() - done);
    if (count < 0) {
      *why = ArchiveWhy(a, "the member cannot be read");
      data->clear();
      return false;
    }
    if (count == 0) break;
    done += static_cast<size_t>(count);
  }
  data->resize(done);
  return true;
}

// libarchive sets this code as it reads headers, so 0 just after a successful open proves nothing
// yet.
bool NoFormatTookIt(archive* a) { return archive_format(a) == 0; }

std::string ArchiveWhy(archive* a, const char* fallback) {
  const char* text = archive_error_string(a);
  std::string why = text != nullptr ? text : "";
  // Some of libarchive's texts end in a full stop, which would close a
  // note in its middle.
  while (!why.empty() && (why.back() == '.' || why.back() == ' ')) why.pop_back();
  // A text of nothing but stops and blanks has become empty and counts as none.
  return why.empty() ? fallback : why;
}

}  // namespace vorn
