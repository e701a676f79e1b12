/*
 * Keeps a file of whole lines, written only at its end. Opening one first cuts off an unfinished
 * last line, so new text cannot join onto it. An append that fails half-way records the error and
 * tries to take its own bytes back; once failed() holds, further lines are dropped.
 */
#include "platform/host_files/line_file.h"

#include <errno.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>

#include "platform/dos/dos_error.h"
#include "platform/host_files/host_error.h"
#include "platform/host_files/host_file.h"
#include "platform/host_files/output_stream.h"

namespace vorn {
namespace {

constexpr size_t kTailChunk = 4096;

}  // namespace

int16_t LineFile::Open(const std::string& path, std::unique_ptr<LineFile>* file, int* host_error) {
  *host_error = 0;
  if (path == "-") {
    // Nothing is opened for "-": fd_ stays empty, which also makes TakeBack leave the output
    // alone.
    file->reset(new LineFile(UniqueFd()));
    return kDosOk;
  }
  int fd;
  do {
    fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_APPEND | O_CLOEXEC, 0666);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) {
    *host_error = errno;
    // With O_CREAT only a directory on the way can be missing.
    return errno == ENOENT ? int16_t{kDosPathNotFound} : DosErrorFromErrno(errno);
  }
  std::unique_ptr<LineFile> opened(new LineFile(UniqueFd(fd)));
  if (!opened->CutPartialLine()) {
    *host_error = errno;
    return DosErrorFromErrno(errno);
  }
  *file = std::move(opened);
  return kDosOk;
}

bool LineFile::CutPartialLine() {
  struct stat st;
  if (::fstat(fd_.get(), &st) != 0) return false;
  // A FIFO or a device has no end to mend.
  if (!S_ISREG(st.st_mode) || st.st_size == 0) return true;
  char chunk[kTailChunk];
  off_t end = st.st_size;
  off_t keep = 0;  // the length up to and with the last "\n"
  // Searches backwards, a chunk at a time, for the last newline. In the 10 bytes "abc\ndefghi" it
  // is at index 3, so `keep` becomes 4; with no newline `keep` stays 0 and the file is emptied.
  for (off_t at = end; at > 0;) {
    const off_t start = std::max<off_t>(0, at - static_cast<off_t>(sizeof chunk));
    const ssize_t n = ::pread(fd_.get(), chunk, static_cast<size_t>(at - start), start);
    if (n <= 0) return n == 0;
    const char* last = nullptr;
    for (ssize_t i = n; i > 0; --i) {
      if (chunk[i - 1] == '\n') {
        last = chunk + i - 1;
        break;
      }
    }
    // Only the chunk at the file's end can show this; a newline closing an earlier chunk still has
    // a partial line after it.
    if (at == end && last == chunk + n - 1) return true;  // ends in a whole line
    if (last != nullptr) {
      keep = start + (last - chunk) + 1;
      break;
    }
    at = start;
  }
  if (::ftruncate(fd_.get(), keep) != 0) return false;
  cut_partial_line_ = true;
  return true;
}

bool LineFile::Append(std::string_view line) {
  if (failed()) return false;
  text_.assign(line).push_back('\n');
  WholeHostWrite whole;
  size_t done = 0;
  while (done < text_.size()) {
    const ssize_t n = ::write(fd(), text_.data() + done, text_.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      error_ = n < 0 ? errno : ENOSPC;
      TakeBack(done);
      return false;
    }
    done += static_cast<size_t>(n);
  }
  return true;
}

void LineFile::TakeBack(size_t done) {
  if (done == 0 || !fd_) return;
  // Only bytes that are still the file's last ones are ours to cut.
  struct stat st;
  // After an O_APPEND write the offset stands just past our bytes. With 5 bytes added to 100,
  // offset and size are both 105 and the cut is to 100; a larger size means someone else wrote
  // after us.
  const off_t end = ::lseek(fd_.get(), 0, SEEK_CUR);
  if (end < 0 || ::fstat(fd_.get(), &st) != 0 || st.st_size != end) return;
  if (static_cast<size_t>(end) >= done) {
    (void)::ftruncate(fd_.get(), end - static_cast<off_t>(done));
  }
}

void LineFile::AppendOnTheWayOut(std::string_view line, int timeout_ms) {
  if (failed()) return;
  std::string text(line);
  text.push_back('\n');
  OutputStream out(fd(), 0);
  out.WriteWithin(text, timeout_ms);
}

}  // namespace vorn
