#pragma once

#include <memory>

#include "datafiles/declared_file.h"
#include "datafiles/file_area_record.h"
#include "datafiles/file_error_state.h"
#include "platform/file_system.h"

namespace vorn {

// FILECFG.PRO in the current directory: FileAreaRecords back to back, no
// header. Declared without permission to create it.
class AreaConfigFile : public DeclaredFile {
 public:
  static constexpr std::string_view kName = "FILECFG.PRO";

  AreaConfigFile(FileSystem& fs, FileErrorState& errors) : fs_(fs), errors_(errors) {}

  int16_t Open() override;
  // Always refused with 54 "No Create Attribute".
  int16_t Create() override;
  int16_t Close() override;
  std::string Name() const override { return std::string(kName); }

  // Writes the record's 266 bytes at the end of the file in one write. A
  // failed or short write cuts the file back to its length before the append
  // and posts 5 "Access Denied", so no partial record is left.
  int16_t Append(const FileAreaRecord& record);

 private:
  FileSystem& fs_;
  FileErrorState& errors_;
  std::unique_ptr<File> file_;
};

}  // namespace vorn
