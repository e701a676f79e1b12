#include "control/area_check.h"

#include <map>
#include <memory>
#include <string_view>

#include "control/area_listing.h"
#include "datafiles/area_config_file.h"
#include "datafiles/file_error_state.h"
#include "platform/dos/dos_error.h"
#include "platform/dos/dos_name.h"

namespace vorn {
namespace {

constexpr char kEndOfData = 0x1A;  // ^Z

std::string Quoted(std::string_view text) { return "\"" + std::string(text) + "\""; }

// Why an open or a lookup failed, as a reason after a path.
std::string Failure(int16_t error) {
  if (error == kDosFileNotFound || error == kDosPathNotFound) return "is not there";
  return "cannot be read (" + DosErrorReason(error) + ")";
}

// Empty when the directory is there; else what is wrong with it.
std::string CheckDirectory(FileSystem& fs, std::string_view dir) {
  if (CutAtBlank(dir).empty()) return "it names no file directory";
  uint64_t device = 0;
  uint64_t inode = 0;
  if (int16_t error = fs.IdentifyDirectory(dir, &device, &inode); error != kDosOk) {
    return "its file directory " + std::string(dir) + " " + Failure(error);
  }
  return "";
}

// Whether the list holds a line: a byte before its end (or its ^Z) that is
// not a line end or a blank. The file is read to there and no further.
int16_t HoldsLine(File& file, bool* holds) {
  *holds = false;
  char buffer[8192];
  for (;;) {
    size_t count = 0;
    if (int16_t error = file.Read(buffer, sizeof buffer, &count); error != kDosOk) return error;
    if (count == 0) return kDosOk;
    for (size_t i = 0; i < count; ++i) {
      const char c = buffer[i];
      if (c == kEndOfData) return kDosOk;
      if (c != '\r' && c != '\n' && c != ' ' && c != '\t') {
        *holds = true;
        return kDosOk;
      }
    }
  }
}

// Empty when the list is there and holds a line; else what is wrong.
std::string CheckList(FileSystem& fs, std::string_view list) {
  if (CutAtBlank(list).empty()) return "it names no list file";
  std::unique_ptr<File> file;
  if (int16_t error = fs.Open(list, OpenMode::kReadBbs, &file); error != kDosOk) {
    return "its list file " + std::string(list) + " " + Failure(error);
  }
  bool holds = false;
  if (int16_t error = HoldsLine(*file, &holds); error != kDosOk) {
    return "its list file " + std::string(list) + " " + Failure(error);
  }
  return holds ? "" : "its list file " + std::string(list) + " holds no lines";
}

// The DOS path the list names, the same for every spelling of it.
std::string ListKey(std::string_view list, const DosPath& current) {
  return FormatDosPath(NormalizeDosName(list, current));
}

DosPath CurrentDirectory(const FileSystem& fs) {
  std::string host;
  std::string dos;
  fs.WorkingDirectory(&host, &dos);
  return NormalizeDosName(dos, DosPath());
}

std::string AreaLabel(size_t number, const StoredArea& area) {
  return "area " + std::to_string(number) + " " + Quoted(area.name);
}

}  // namespace

AreaCheckResult CheckStoredAreas(FileSystem& fs, const StoredAreas& stored) {
  AreaCheckResult result;
  const DosPath current = CurrentDirectory(fs);
  // Each list by the first area that has it.
  std::map<std::string, size_t> first_with_list;
  for (size_t i = 0; i < stored.areas.size(); ++i) {
    const StoredArea& area = stored.areas[i];
    const size_t number = i + 1;
    std::vector<std::string> faults;
    if (std::string fault = CheckDirectory(fs, area.file_dir); !fault.empty()) {
      faults.push_back(fault);
    }
    if (std::string fault = CheckList(fs, area.list_file); !fault.empty()) {
      faults.push_back(fault);
    }
    if (!CutAtBlank(area.list_file).empty()) {
      auto [first, added] = first_with_list.emplace(ListKey(area.list_file, current), number);
      if (!added) {
        faults.push_back("its list file " + area.list_file + " is the list of " +
                         AreaLabel(first->second, stored.areas[first->second - 1]) + " too");
      }
    }
    if (faults.empty()) continue;
    ++result.failing;
    std::string line = AreaLabel(number, area) + ": ";
    for (size_t f = 0; f < faults.size(); ++f) line += (f == 0 ? "" : "; ") + faults[f];
    result.lines.push_back(line);
  }
  return result;
}

int CheckAreas(FileSystem& fs, bool quiet, Notes& notes) {
  StoredAreas stored;
  if (int16_t error = ReadStoredAreas(fs, &stored); error != kDosOk) {
    notes.Note(std::string(AreaConfigFile::kName) + " cannot be read (" + DosErrorReason(error) +
               ")");
    return error;
  }
  const AreaCheckResult result = CheckStoredAreas(fs, stored);
  for (const std::string& line : result.lines) notes.Note(line);
  const std::string trailing = TrailingBytesNote(stored);
  if (!trailing.empty()) notes.Note(trailing);
  const uint64_t count = stored.areas.size();
  if (!quiet || result.failing > 0 || !trailing.empty()) {
    std::string last = std::to_string(count) + (count == 1 ? " area" : " areas") + " checked: ";
    last += result.failing == 0 ? "every directory and list is there"
                                : std::to_string(result.failing) + " of them do not hold";
    notes.Note(last);
  }
  return result.failing == 0 && trailing.empty() ? 0 : 1;
}

}  // namespace vorn
