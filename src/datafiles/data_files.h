#pragma once

#include "datafiles/area_config_file.h"
#include "datafiles/export_file.h"
#include "datafiles/file_area_record.h"
#include "datafiles/file_error_state.h"
#include "datafiles/import_file.h"
#include "datafiles/message_lines.h"
#include "datafiles/tex_group.h"
#include "datafiles/text_file_name.h"
#include "platform/file_system.h"

namespace vorn {

// The program's declared files and record buffers: one each for the whole
// run. Built in the order in which they are cleared at program start: the
// message lines, TextFileName, EXP, the area record, FIL, TEX.
struct DataFiles {
  explicit DataFiles(FileSystem& fs)
      : area_config_file(fs, errors),
        import_file(fs, errors, text_file_name),
        export_file(fs, errors, text_file_name) {
    area_record.Clear();
  }

  FileErrorState errors;
  MessageLines message_lines;
  TextFileName text_file_name;
  FileAreaRecord area_record;
  TexGroup tex;
  AreaConfigFile area_config_file;
  ImportFile import_file;
  ExportFile export_file;
};

}  // namespace vorn
