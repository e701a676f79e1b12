#pragma once

// The members of an archive that libarchive reads (ZIP, 7z, RAR, LZH, CAB,
// tar, plain or compressed; platform/media/archive_library.h). A ZIP is
// read by its own central directory (platform/media/zip_directory.h), a
// stored member in place, as a window of the archive; any other archive,
// and a ZIP not read so, by one pass of libarchive. That pass keeps what
// the run reads of the files of every directory (KeepFilesRead) as it
// goes: the members named (its list files), each of at most kMaxKeptMember
// bytes, and the FILE_ID.DIZ of each archive in it, read as
// ArchiveDizReader reads it from the archive unpacked (never more than one
// at a time), all of it at most kMaxKeptBytes; so a run over a compressed
// tar or a solid 7z reads it once. Other members of formats than ZIP are
// unpacked by a pass through the archive from its start, kept open so the
// next member further on continues it.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/drives/archive_members.h"
#include "platform/media/archive_library.h"
#include "platform/media/archive_reader.h"
#include "platform/media/zip_directory.h"

namespace vorn {

// The most of one member that the list's pass keeps, and of all of them:
// a list file of many thousand entries is far smaller.
constexpr size_t kMaxKeptMember = 4 * 1024 * 1024;
constexpr size_t kMaxKeptBytes = 64 * 1024 * 1024;

class ArchiveLibraryMembers : public ArchiveMembers {
 public:
  void KeepFilesRead(const FilesRead& read) override { keep_ = read; }
  // A ZIP's member id is its place in its central directory, any other's
  // its number in the archive's order.
  Listed List(File& archive, MemberTree* tree, std::string* why, uint64_t* before) override;
  InPlace OpenInPlace(const std::shared_ptr<File>& archive, uint64_t id, uint64_t size,
                      std::unique_ptr<File>* file, std::string* why) override;
  bool Unpack(File& archive, uint64_t id, size_t limit, std::string* data,
              std::string* why) override;

 private:
  bool ListByZipDirectory(File& archive, MemberTree* tree);
  // With `keep`, keeps what the run reads; *kept_failed when the data of a
  // member could not be read, which may have ended the pass early.
  Listed ListByLibarchive(File& archive, MemberTree* tree, std::string* why, uint64_t* before,
                          bool keep, bool* keep_failed);
  // Keeps what the run reads of the current member (number `number`, at
  // `path`, `size` bytes stated) of `a`; false when its data cannot be read.
  bool KeepWhatIsRead(archive* a, uint64_t number, std::string_view path, uint64_t size);
  // Reads the current member's data into keep_buffer_, at most `limit`
  // bytes and one more: false when it cannot be read.
  bool ReadToKeep(archive* a, size_t limit, uint64_t size);
  // Unpacks at most `limit` bytes of member number `number` by the pass.
  bool UnpackByPass(File& archive, uint64_t number, size_t limit, std::string* data,
                    std::string* why);

  std::vector<ZipMember> zip_;  // the members, when read by the ZIP's directory
  bool by_zip_ = false;
  // The reads of the list and of ZIP members; the pass has its own, as its
  // reader keeps what it was handed between reads.
  ArchiveReadBuffer read_buffer_;
  ArchiveReadBuffer pass_buffer_;
  std::unique_ptr<ArchiveSource> pass_source_;
  ArchiveHandle pass_;
  uint64_t pass_next_ = 0;  // the number of the member its next header is

  FilesRead keep_;
  // By member number, what the list's pass kept: members whole, shared
  // with the files opened on them, and the FILE_ID.DIZ of archives with
  // the size they unpack to.
  std::unordered_map<uint64_t, std::shared_ptr<const std::string>> kept_;
  struct KnownDiz {
    uint64_t size = 0;
    ArchiveDiz diz;
  };
  std::unordered_map<uint64_t, KnownDiz> known_diz_;
  size_t kept_bytes_ = 0;
  std::string keep_buffer_;  // where each member is read, while listing
  ArchiveDizReader diz_reader_;
};

}  // namespace vorn
