// libFuzzer harness for the archive readers: each input is an archive in
// memory, read as a run reads one for its FILE_ID.DIZ (the ARJ reader, then
// libarchive), and the DIZ found made into description lines. The same
// bytes go through ARJ's decoders directly too, since inputs seldom reach a
// member's data through its headers. Built with -DVORN_FUZZ=ON (clang);
// `bash scripts/fuzz SECONDS 1 archive_diz_fuzz` runs it.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "datafiles/diz_text.h"
#include "platform/dos/dos_error.h"
#include "platform/dos/file_system.h"
#include "platform/media/archive_reader.h"
#include "platform/media/arj_archive.h"
#include "platform/media/arj_decode.h"

namespace {

constexpr size_t kDecodeLimit = 64 * 1024;

// A read-only file over the input's bytes.
class InputFile : public vorn::File {
 public:
  InputFile(const uint8_t* data, size_t size) : data_(data), size_(size) {}
  int16_t Read(char* buffer, size_t size, size_t* count) override {
    *count = std::min(size, size_ - std::min(size_, position_));
    if (*count > 0) std::memcpy(buffer, data_ + position_, *count);
    position_ += *count;
    return vorn::kDosOk;
  }
  int16_t Write(const char*, size_t) override { return vorn::kDosAccessDenied; }
  int16_t Seek(uint64_t offset) override {
    position_ = static_cast<size_t>(std::min<uint64_t>(offset, size_));
    return vorn::kDosOk;
  }
  int16_t Size(uint64_t* size) override {
    *size = size_;
    return vorn::kDosOk;
  }
  int16_t Truncate(uint64_t) override { return vorn::kDosAccessDenied; }

 private:
  const uint8_t* data_;
  size_t size_;
  size_t position_ = 0;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  InputFile file(data, size);
  vorn::ArchiveDiz diz = vorn::ReadArchiveDiz(file);
  if (diz.text.size() > vorn::kMaxDizBytes) __builtin_trap();
  (void)vorn::DizLines(diz.text);

  // The first byte picks the method, the rest is the compressed data.
  if (size > 0) {
    size_t pos = 1;
    vorn::ArjInput input = [&](uint8_t* buffer, size_t wanted) {
      size_t count = std::min(wanted, size - pos);
      std::memcpy(buffer, data + pos, count);
      pos += count;
      return count;
    };
    std::string out;
    uint8_t method = static_cast<uint8_t>(1 + data[0] % 4);
    (void)vorn::ArjDecode(method, input, kDecodeLimit, &out);
    if (out.size() > kDecodeLimit) __builtin_trap();
  }
  return 0;
}
