/*
 * Reads an ARJ archive's headers one after another into a member table and the drive's tree, then
 * unpacks single members from that table. A tree entry's id is its index in the table, and both
 * the table and the open reader come from List, so List must run before Unpack.
 */
#include "platform/drives/arj_members.h"

namespace vorn {
namespace {

// Member types that hold a file's data; a directory is kArjDirectory.
constexpr uint8_t kArjBinary = 0;
constexpr uint8_t kArjText = 1;

}  // namespace

ArchiveMembers::Listed ArjMembers::List(File& archive, MemberTree* tree, std::string* why,
                                        uint64_t* before) {
  arj_ = std::make_unique<ArjArchive>(archive);
  ArjStatus status = arj_->Open(why);
  if (status == ArjStatus::kNotArj) *why = "it does not begin as an ARJ archive does";
  if (status != ArjStatus::kOk) return Listed::kUnreadable;
  for (;;) {
    ArjMember member;
    status = arj_->Next(&member, why);
    if (status == ArjStatus::kEnd) return Listed::kWhole;
    // An error after three kept members gives *before 3 and kCutShort; one before the first kept
    // member leaves nothing to show, hence kUnreadable.
    if (status != ArjStatus::kOk) {
      *before = members_.size();
      return members_.empty() ? Listed::kUnreadable : Listed::kCutShort;
    }
    // A volume's label and the like are nothing a DOS program reads.
    if (member.type != kArjBinary && member.type != kArjText && member.type != kArjDirectory) {
      continue;
    }
    ArchiveMember entry;
    entry.directory = member.type == kArjDirectory;
    entry.encrypted = (member.flags & kArjGarbled) != 0;
    entry.size = entry.directory ? 0 : member.original_size;
    entry.date = member.DosDateWord();
    entry.id = members_.size();
    members_.push_back(std::move(member));
    // The name is taken from the table, since `member` has been moved from.
    tree->Add(members_.back().name, entry);
  }
}

bool ArjMembers::Unpack(File& archive, uint64_t id, size_t limit, std::string* data,
                        std::string* why) {
  (void)archive;
  return arj_->ReadData(members_[id], limit, data, why) == ArjStatus::kOk;
}

}  // namespace vorn
