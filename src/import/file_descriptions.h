#pragma once

// Where a file that a list gives no description gets one (with --describe):
// first the line of its directory's DESCRIPT.ION, then the FILE_ID.DIZ at
// the root of the file when it is an archive, else none.
//
// Which files are tried as archives goes by their extension alone
// (IsArchiveName, platform/dos/archive_diz.h). An archive that cannot be read gives a note and
// no description, never a failed run.

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "datafiles/descript_ion.h"
#include "platform/dos/archive_diz.h"
#include "platform/dos/file_system.h"
#include "platform/dos/notes.h"
#include "platform/media/archive_reader.h"

namespace vorn {

enum class DescriptionSource { kNone, kDescriptIon, kDiz };

// What the descriptions of a run cost and gave, beyond the per-area counts.
struct DescriptionStats {
  uint64_t archives_unread = 0;     // archives whose FILE_ID.DIZ could not be read
  uint64_t archive_bytes_read = 0;  // read of the archives to find their FILE_ID.DIZ
};

// The DESCRIPT.ION of the directory `dir` ("D:\GAMES\"), read whole up to
// FileDescriptions::kMaxDescriptIonBytes, into *out: kDosOk, with *out empty
// where there is none; the error of an open or read that failed.
int16_t ReadDescriptIonOf(FileSystem& fs, std::string_view dir, DescriptIon* out);

class FileDescriptions {
 public:
  // The name of the description file in every directory.
  static constexpr std::string_view kDescriptIonName = "DESCRIPT.ION";
  // A DESCRIPT.ION is read to at most this many bytes.
  static constexpr size_t kMaxDescriptIonBytes = 4 * 1024 * 1024;
  // Archives not read are named one by one up to this many; all are counted.
  static constexpr uint64_t kNamedUnread = 10;

  FileDescriptions(FileSystem& fs, Notes& notes) : fs_(fs), notes_(notes) {}

  // The directory (ending in a backslash) whose files are described next.
  // Its DESCRIPT.ION is read at the first description asked for.
  void SetDirectory(std::string_view dir_path);

  // The description of the directory's file `name` as lines: the first is
  // the description, the others continuation lines. Empty, and kNone, when
  // neither source has one.
  DescriptionSource Describe(std::string_view name, std::vector<std::string>* lines);

  // The directory's archives `archives` (as its listing delivered them) are
  // read for their FILE_ID.DIZ now, several at a time where the file system
  // can, for Describe to take; those its DESCRIPT.ION describes are not.
  // Each archive the file system did not read is read by Describe itself.
  void ReadArchivesAhead(const std::vector<DirEntry>& archives);

  const DescriptionStats& stats() const { return stats_; }

 private:
  void ReadDescriptIon();
  bool ReadDiz(std::string_view name, std::vector<std::string>* lines);
  void NoteUnread(const std::string& why);

  FileSystem& fs_;
  Notes& notes_;
  std::string dir_;
  bool descript_ion_read_ = false;
  DescriptIon descript_ion_;
  std::string path_;  // the file being read
  ArchiveDizReader archives_;
  std::unordered_map<std::string, ArchiveDiz> read_ahead_;  // by DOS name
  DescriptionStats stats_;
};

}  // namespace vorn
