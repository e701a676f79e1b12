#pragma once

// How the BBS's files stand against what the run journal says of them, for
// the plans of datafiles/journal_recovery.h: a file as it is now, a list
// against how its batch found it and against what an area appended, a
// record against its CRC, and the words of a plan.

#include <cstdint>
#include <string>
#include <string_view>

#include "datafiles/journal_recovery.h"

namespace vorn {
namespace journal_checks {

// Where the list's path stands in a record.
constexpr size_t kListFileAt = 80;
constexpr size_t kListFileSize = 80;

// A file as it is now, open for reading when it exists.
struct FileNow {
  bool exists = false;
  uint64_t length = 0;
  std::unique_ptr<File> file;
};

// A failure names the file in plan->unread.
int16_t Look(FileSystem& fs, std::string_view name, FileNow* now, JournalPlan* plan);
// The CRC of [from, to) of the file; false when the file ends first.
bool CrcOfRange(File& file, uint64_t from, uint64_t to, uint32_t* crc);
std::string Bytes(uint64_t count);

// How a list stands against how its batch found it.
// kHalfway: cut to its old data end, its ^Z bytes not all put back.
enum class Against { kAsBefore, kHalfway, kPutBack, kChanged };

// Whether the list can go back to how its batch found it: *action says how,
// *why what was found when it cannot.
Against PutBackState(const AnnouncedList& list, const FileNow& now, JournalAction* action,
                     std::string* why);

// Whether the list ends with what the area appended to it, as its Done says;
// `exactly`: and nothing after it.
enum class Holds { kYes, kShorter, kChanged };
Holds ListHolds(const AnnouncedList& list, const JournaledArea& area, const FileNow& now,
                bool exactly);
bool RecordHolds(File& config, const JournaledArea& area);
// The list a record names, as a file is opened under it.
std::string ListNamed(std::string_view record);
std::string Describe(const JournalAction& action);
// The plan refuses: nothing is done, and it says why.
void Refuse(JournalPlan* plan, const std::string& why);
// The plan takes back its actions, FILECFG.PRO's cut (when not null) last.
void Finish(JournalPlan* plan, JournalAction* config);

}  // namespace journal_checks
}  // namespace vorn
