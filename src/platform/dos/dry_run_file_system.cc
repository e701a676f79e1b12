#include "platform/dos/dry_run_file_system.h"

#include <algorithm>
#include <new>

#include "platform/dos/dos_error.h"

namespace vorn {

// A file as a real run would see it: its bytes as they are on disk (or none,
// for a file the run would have made), and the size its writes would give it.
class DryRunFileSystem::DryFile : public File {
 public:
  DryFile(std::unique_ptr<File> on_disk, uint64_t size)
      : on_disk_(std::move(on_disk)), size_(size), disk_size_(size) {}

  int16_t Read(char* buffer, size_t size, size_t* count) override {
    *count = 0;
    // Bytes past what is on disk, or over a cut, would be ours: none are kept.
    uint64_t readable = std::min(size_, disk_size_);
    if (!on_disk_ || position_ >= readable) return kDosOk;
    size_t n = static_cast<size_t>(std::min<uint64_t>(size, readable - position_));
    if (int16_t error = on_disk_->Seek(position_); error != kDosOk) return error;
    if (int16_t error = on_disk_->Read(buffer, n, count); error != kDosOk) return error;
    position_ += *count;
    return kDosOk;
  }
  int16_t Write(const char*, size_t size) override {
    position_ += size;
    size_ = std::max(size_, position_);
    return kDosOk;
  }
  int16_t Seek(uint64_t offset) override {
    position_ = offset;
    return kDosOk;
  }
  int16_t Size(uint64_t* size) override {
    *size = size_;
    return kDosOk;
  }
  int16_t Truncate(uint64_t size) override {
    size_ = size;
    disk_size_ = std::min(disk_size_, size);
    return kDosOk;
  }

 private:
  std::unique_ptr<File> on_disk_;
  uint64_t size_;
  uint64_t disk_size_;
  uint64_t position_ = 0;
};

int16_t DryRunFileSystem::Open(std::string_view dos_name, OpenMode mode,
                               std::unique_ptr<File>* file) {
  if (!Writes(mode)) return real_.Open(dos_name, mode, file);
  file->reset();
  std::unique_ptr<File> on_disk;
  uint64_t size = 0;
  if (created_.find(dos_name) == created_.end()) {
    if (int16_t error = real_.Open(dos_name, OpenMode::kReadBbs, &on_disk); error != kDosOk) {
      return error;
    }
    if (int16_t error = on_disk->Size(&size); error != kDosOk) return error;
  }
  file->reset(new (std::nothrow) DryFile(std::move(on_disk), size));
  return *file ? int16_t{kDosOk} : int16_t{kDosInsufficientMemory};
}

int16_t DryRunFileSystem::Create(std::string_view dos_name) {
  // Made or cut to nothing: either way the run would have had an empty file,
  // if its directory is there.
  std::unique_ptr<File> on_disk;
  int16_t error = real_.Open(dos_name, OpenMode::kReadBbs, &on_disk);
  if (error != kDosOk && error != kDosFileNotFound) return error;
  if (error == kDosFileNotFound) {
    if (int16_t refused = real_.ProbeCreate(dos_name); refused != kDosOk) return refused;
  }
  created_.emplace(dos_name);
  return kDosOk;
}

}  // namespace vorn
