#pragma once

// The members of an ARJ archive, read header by header by the program's own
// reader (platform/media/arj_archive.h); a member's data is unpacked by it
// at its open. A member stored encrypted is listed as encrypted; one split
// across volumes, or of a method not ARJ's, is listed but cannot be read.
// A volume label is no member.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/drives/archive_members.h"
#include "platform/media/arj_archive.h"

namespace vorn {

class ArjMembers : public ArchiveMembers {
 public:
  // A member's id is its place in the archive's order.
  Listed List(File& archive, MemberTree* tree, std::string* why, uint64_t* before) override;
  bool Unpack(File& archive, uint64_t id, size_t limit, std::string* data,
              std::string* why) override;

 private:
  std::unique_ptr<ArjArchive> arj_;  // over the archive List was given
  std::vector<ArjMember> members_;
};

}  // namespace vorn
