#pragma once

// An open host file. A write is whole or absent: one that fails half-way at
// the end of the file (a full disk, a file-size limit) is cut back to the
// file's old end, so the file keeps no partial record. Bytes written over
// old ones cannot be given back; Torn reports those, as it does an undo
// that fails.

#include <cstdint>
#include <optional>

#include "platform/dos/file_system.h"
#include "platform/host_files/unique_fd.h"

namespace vorn {

// For the thread that ends the run on a signal, before the process ends: a
// write of a host file in progress is waited for, up to `timeout_ms` (a disc
// that never answers cannot keep the process alive), and no write starts
// after; a thread that would start one waits for the end instead. Ending
// in the middle of a write would keep the part written so far (the kernel
// stops a write at a page boundary), a torn record.
void StopHostFileWrites(int timeout_ms);

// Held by a write of a host file for its whole length; once the writes are
// stopped, the thread that would start one waits for the process's end. The
// thread that stopped them still writes: the last marks of the run's
// journal, on its way out.
class WholeHostWrite {
 public:
  WholeHostWrite();
  ~WholeHostWrite();
  WholeHostWrite(const WholeHostWrite&) = delete;
  WholeHostWrite& operator=(const WholeHostWrite&) = delete;

 private:
  bool locked_ = false;
};

// Whether a file system's sync may run while its files are written, the
// later writes going with the next sync: so on Linux. Windows has no sync
// of a whole volume for us; ours puts on the disk each file opened for
// writing since the last one, so a file open across one would be missed by
// the next.
bool FileSystemSyncsMayOverlapWrites();

class HostFile : public File {
 public:
  // `size`: what the file held at the open, seen after any lock was taken
  // (the lock goes with the descriptor); none to take it when it is first
  // asked for.
  // `append`: the descriptor was opened with O_APPEND, so Append leaves
  // the end to the kernel.
  HostFile(UniqueFd fd, bool writable, std::optional<uint64_t> size, bool append = false);

  int16_t Read(char* buffer, size_t size, size_t* count) override;
  int16_t Write(const char* data, size_t size) override;
  // Through O_APPEND: no seek to find the end first. A failure half-way
  // cuts our bytes off again, the end then known from a stat; the lock
  // keeps anyone else from adding after them meanwhile.
  int16_t Append(const char* data, size_t size) override;
  bool Torn(uint64_t* offset) const override;
  int host_error() const override { return error_; }
  int16_t Seek(uint64_t offset) override;
  // A CD's file does not change under us, and a writer holds the deny-write
  // lock, so the size changes only by our own writes, which keep it. Taken
  // by a seek to the end where it is not known: unlike a stat, that leaves
  // the file's times unmarked as seen, so the kernel need not stamp each
  // later write with a fresh time and write the inode back for it.
  int16_t Size(uint64_t* size) override;
  int16_t Truncate(uint64_t size) override;
  // fsync: the data and the length. A new file's name is on the disk with
  // it where the file system commits the directory with the file (ext4,
  // XFS, btrfs do).
  int16_t Sync() override;
  int16_t SyncFileSystem() override;
  int16_t SyncData() override;
  // The device number of its file system (fstat).
  int16_t FileSystemId(uint64_t* id) override;
  // A file only read closes without a word; one written says a failure of
  // close(2) as a write's failure.
  int16_t Close() override;

 private:
  // Takes back the `done` bytes written at `start` before the failure, the
  // file having held `before` bytes; false when some of them stay.
  bool UndoPartialWrite(uint64_t start, size_t done, uint64_t before);
  // A sync by `call` (0 or -1 with errno), again while a signal cuts it short.
  template <typename Call>
  int16_t Synced(Call call);

  UniqueFd fd_;
  bool writable_;
  bool append_;
  uint64_t size_;
  bool size_known_ = true;
  uint64_t position_ = 0;
  // Where the last failed write left bytes of its own, when it did.
  bool torn_ = false;
  uint64_t torn_at_ = 0;
  int error_ = 0;  // errno of the last failure
};

}  // namespace vorn
