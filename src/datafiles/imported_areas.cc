#include "datafiles/imported_areas.h"

#include <memory>
#include <string_view>
#include <vector>

#include "datafiles/area_config_file.h"
#include "datafiles/file_area_record.h"
#include "platform/dos_error.h"
#include "platform/dos_name.h"

namespace vorn {
namespace {

// Where the two paths stand in a record: after the fields before them.
constexpr size_t kListFileOffset = decltype(FileAreaRecord::AreaName)::kSize;
constexpr size_t kFileDirOffset = kListFileOffset + decltype(FileAreaRecord::ListFile)::kSize;

// A terminated text field of the record: up to its NUL.
std::string_view FieldText(const char* record, size_t offset, size_t size) {
  std::string_view field(record + offset, size);
  return field.substr(0, field.find('\0'));
}

}  // namespace

int16_t ReadImportedAreas(FileSystem& fs, std::map<std::string, std::string>* areas) {
  areas->clear();
  std::unique_ptr<File> file;
  if (int16_t error = fs.Open(AreaConfigFile::kName, OpenMode::kReadBbs, &file); error != kDosOk) {
    return error;
  }
  std::vector<char> block(kFileAreaRecordSize * 256);
  size_t held = 0;
  for (;;) {
    size_t count = 0;
    if (int16_t error = file->Read(block.data() + held, block.size() - held, &count);
        error != kDosOk) {
      return error;
    }
    held += count;
    size_t whole = held - held % kFileAreaRecordSize;
    for (size_t at = 0; at < whole; at += kFileAreaRecordSize) {
      const char* record = block.data() + at;
      areas->emplace(
          DosUpper(FieldText(record, kFileDirOffset, decltype(FileAreaRecord::FileDir)::kSize)),
          FieldText(record, kListFileOffset, decltype(FileAreaRecord::ListFile)::kSize));
    }
    std::copy(block.begin() + static_cast<std::ptrdiff_t>(whole),
              block.begin() + static_cast<std::ptrdiff_t>(held), block.begin());
    held -= whole;
    if (count == 0) return kDosOk;
  }
}

}  // namespace vorn
