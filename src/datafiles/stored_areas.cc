#include "datafiles/stored_areas.h"

#include <algorithm>
#include <memory>
#include <string_view>

#include "datafiles/area_config_file.h"
#include "platform/dos/dos_error.h"
#include "platform/dos/little_endian.h"

namespace vorn {
namespace {

using L = FileAreaRecordLayout;

// A terminated text field: up to its NUL, or the whole field without one.
std::string FieldText(const uint8_t* record, RecordField field) {
  std::string_view text(reinterpret_cast<const char*>(record) + field.at, field.size);
  return std::string(text.substr(0, text.find('\0')));
}

}  // namespace

StoredArea ParseAreaRecord(const uint8_t* record) {
  StoredArea area;
  area.name = FieldText(record, L::kAreaName);
  area.list_file = FieldText(record, L::kListFile);
  area.file_dir = FieldText(record, L::kFileDir);
  area.level = LoadLe16(record + L::kLevel.at);
  area.group = record[L::kGroup.at];
  return area;
}

int16_t ForEachAreaRecord(FileSystem& fs, const std::function<void(const uint8_t*)>& record,
                          uint64_t* size) {
  *size = 0;
  std::unique_ptr<File> file;
  if (int16_t error = fs.Open(AreaConfigFile::kName, OpenMode::kReadBbs, &file); error != kDosOk) {
    return error;
  }
  // Records are taken from blocks of many; a record cut by a block's end
  // waits at the start of the block for the rest of its bytes.
  // Left unfilled: only what is read into it is looked at. No larger than
  // the file as it was opened (a new BBS's is empty), and never smaller
  // than a record, should it grow meanwhile.
  size_t block_size = kFileAreaRecordSize * 256;
  if (uint64_t opened = 0; file->Size(&opened) == kDosOk && opened < block_size) {
    block_size = std::max<size_t>(static_cast<size_t>(opened) + 1, kFileAreaRecordSize);
  }
  const std::unique_ptr<uint8_t[]> block = std::make_unique_for_overwrite<uint8_t[]>(block_size);
  size_t held = 0;
  for (;;) {
    size_t count = 0;
    if (int16_t error =
            file->Read(reinterpret_cast<char*>(block.get()) + held, block_size - held, &count);
        error != kDosOk) {
      return error;
    }
    held += count;
    *size += count;
    const size_t whole = held - held % kFileAreaRecordSize;
    for (size_t at = 0; at < whole; at += kFileAreaRecordSize) record(block.get() + at);
    std::copy(block.get() + whole, block.get() + held, block.get());
    held -= whole;
    if (count == 0) return kDosOk;
  }
}

int16_t ReadStoredAreas(FileSystem& fs, StoredAreas* stored) {
  *stored = StoredAreas();
  return ForEachAreaRecord(
      fs, [stored](const uint8_t* record) { stored->areas.push_back(ParseAreaRecord(record)); },
      &stored->size);
}

}  // namespace vorn
