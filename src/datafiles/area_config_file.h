#pragma once

#include <memory>

#include "datafiles/declared_file.h"
#include "datafiles/file_area_record.h"
#include "platform/dos/file_system.h"

namespace vorn {

// FILECFG.PRO in the current directory: FileAreaRecords back to back, no
// header. Declared without permission to create it.
class AreaConfigFile : public DeclaredFile {
 public:
  static constexpr std::string_view kName = "FILECFG.PRO";

  explicit AreaConfigFile(FileSystem& fs) : fs_(fs) {}

  int16_t Open() override;
  // Always refused with 54 "No Create Attribute".
  int16_t Create() override;
  int16_t Close() override;
  std::string Name() const override { return std::string(kName); }
  int HostError() const override { return host_error_; }

  // Writes the record's 266 bytes at the end of the file in one write. A
  // failed write is 5 "Access Denied" and leaves the file as it was, so no
  // partial record is left.
  int16_t Append(const FileAreaRecord& record);

 private:
  FileSystem& fs_;
  std::unique_ptr<File> file_;
  int host_error_ = 0;
};

}  // namespace vorn
