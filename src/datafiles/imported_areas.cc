/*
 * Reads the area records of FILECFG.PRO into vectors kept in record order, then folds them into a
 * map from directory to list file. ReadImportedAreas runs both steps; a caller that already holds
 * the contents can run the second alone.
 */
#include "datafiles/imported_areas.h"

#include <string_view>

#include "datafiles/file_area_record.h"
#include "datafiles/stored_areas.h"
#include "platform/dos/dos_error.h"
#include "platform/dos/dos_name.h"

namespace vorn {
namespace {

// A terminated text field of the record: up to its NUL.
std::string_view FieldText(const uint8_t* record, RecordField field) {
  std::string_view text(reinterpret_cast<const char*>(record) + field.at, field.size);
  // A field with no NUL makes find return npos, and substr then keeps all field.size bytes.
  return text.substr(0, text.find('\0'));
}

}  // namespace

int16_t ReadAreaConfig(FileSystem& fs, AreaConfigContents* contents) {
  *contents = AreaConfigContents();
  return ForEachAreaRecord(
      fs,
      [contents](const uint8_t* record) {
        contents->areas.push_back(
            {DosUpper(FieldText(record, FileAreaRecordLayout::kFileDir)),
             std::string(FieldText(record, FileAreaRecordLayout::kListFile))});
        contents->names.emplace_back(FieldText(record, FileAreaRecordLayout::kAreaName));
      },
      &contents->size);
}

int16_t ReadImportedAreas(FileSystem& fs, std::map<std::string, std::string>* areas) {
  // Cleared before the read, so an error leaves the map empty.
  areas->clear();
  AreaConfigContents contents;
  if (int16_t error = ReadAreaConfig(fs, &contents); error != kDosOk) return error;
  ImportedAreasOf(contents, areas);
  return kDosOk;
}

void ImportedAreasOf(const AreaConfigContents& contents,
                     std::map<std::string, std::string>* areas) {
  areas->clear();
  // emplace leaves a key already present alone, so a later record of the same directory changes
  // nothing.
  for (const auto& [file_dir, list_file] : contents.areas) areas->emplace(file_dir, list_file);
}

}  // namespace vorn
