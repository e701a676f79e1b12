#pragma once

// The areas FILECFG.PRO holds, read back record by record for the sysop to
// see and check them (vorn --areas, --check-areas). Only whole records are
// read: a file whose length is no whole number of records is read up to its
// last whole one, and what follows is counted, never taken as a record.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "datafiles/file_area_record.h"
#include "platform/dos/file_system.h"

namespace vorn {

// The fields of one record a sysop cares about, as stored: each text up to
// its NUL (all 80 bytes when it has none), the numbers as their bits.
struct StoredArea {
  std::string name;
  std::string list_file;
  std::string file_dir;
  uint16_t level = 0;
  uint8_t group = 0;
};

// One record's bytes, kFileAreaRecordSize of them.
StoredArea ParseAreaRecord(const uint8_t* record);

// Hands every whole record of FILECFG.PRO in the current directory to
// `record`, in order, and sets *size to the file's length. Read without a
// lock: the BBS may hold the file meanwhile. Returns the DOS error of the
// open or a read.
int16_t ForEachAreaRecord(FileSystem& fs, const std::function<void(const uint8_t*)>& record,
                          uint64_t* size);

struct StoredAreas {
  uint64_t size = 0;  // of the file, in bytes
  std::vector<StoredArea> areas;
  // The bytes after the last whole record.
  uint64_t trailing() const { return size % kFileAreaRecordSize; }
};

int16_t ReadStoredAreas(FileSystem& fs, StoredAreas* stored);

}  // namespace vorn
