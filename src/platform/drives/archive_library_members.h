#pragma once

// The members of an archive that libarchive reads (ZIP, 7z, RAR, LZH, CAB,
// tar, plain or compressed; platform/media/archive_library.h). A ZIP is
// read by its own central directory (platform/media/zip_directory.h), a
// stored member in place, as a window of the archive; any other archive,
// and a ZIP not read so, by one pass of libarchive. Members of other
// formats than ZIP are unpacked by a pass through the archive from its
// start, kept open so the next member further on continues it.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/drives/archive_members.h"
#include "platform/media/archive_library.h"
#include "platform/media/zip_directory.h"

namespace vorn {

class ArchiveLibraryMembers : public ArchiveMembers {
 public:
  // A ZIP's member id is its place in its central directory, any other's
  // its number in the archive's order.
  Listed List(File& archive, MemberTree* tree, std::string* why, uint64_t* before) override;
  InPlace OpenInPlace(const std::shared_ptr<File>& archive, uint64_t id, uint64_t size,
                      std::unique_ptr<File>* file, std::string* why) override;
  bool Unpack(File& archive, uint64_t id, size_t limit, std::string* data,
              std::string* why) override;

 private:
  bool ListByZipDirectory(File& archive, MemberTree* tree);
  Listed ListByLibarchive(File& archive, MemberTree* tree, std::string* why, uint64_t* before);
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
};

}  // namespace vorn
