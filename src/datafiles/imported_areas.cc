#include "datafiles/imported_areas.h"

#include <memory>
#include <string_view>
#include <vector>

#include "datafiles/area_config_file.h"
#include "datafiles/file_area_record.h"
#include "platform/dos/dos_error.h"
#include "platform/dos/dos_name.h"

namespace vorn {
namespace {

// A terminated text field of the record: up to its NUL.
std::string_view FieldText(const char* record, RecordField field) {
  std::string_view text(record + field.at, field.size);
  return text.substr(0, text.find('\0'));
}

}  // namespace

int16_t ReadAreaConfig(FileSystem& fs, AreaConfigContents* contents) {
  *contents = AreaConfigContents();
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
    contents->size += count;
    size_t whole = held - held % kFileAreaRecordSize;
    for (size_t at = 0; at < whole; at += kFileAreaRecordSize) {
      const char* record = block.data() + at;
      contents->areas.push_back({DosUpper(FieldText(record, FileAreaRecordLayout::kFileDir)),
                                 std::string(FieldText(record, FileAreaRecordLayout::kListFile))});
    }
    std::copy(block.begin() + static_cast<std::ptrdiff_t>(whole),
              block.begin() + static_cast<std::ptrdiff_t>(held), block.begin());
    held -= whole;
    if (count == 0) return kDosOk;
  }
}

int16_t ReadImportedAreas(FileSystem& fs, std::map<std::string, std::string>* areas) {
  areas->clear();
  AreaConfigContents contents;
  if (int16_t error = ReadAreaConfig(fs, &contents); error != kDosOk) return error;
  ImportedAreasOf(contents, areas);
  return kDosOk;
}

void ImportedAreasOf(const AreaConfigContents& contents,
                     std::map<std::string, std::string>* areas) {
  areas->clear();
  for (const auto& [file_dir, list_file] : contents.areas) areas->emplace(file_dir, list_file);
}

}  // namespace vorn
