#pragma once

#include "datafiles/area_config_file.h"
#include "datafiles/export_file.h"
#include "datafiles/file_area_record.h"
#include "datafiles/file_error_state.h"
#include "datafiles/import_file.h"
#include "datafiles/message_lines.h"
#include "datafiles/tex_group.h"
#include "datafiles/text_file_name.h"
#include "platform/dos/file_system.h"

namespace vorn {

// The program's declared files and record buffers: one each for the whole
// run. The members are built in the order in which the buffers are cleared at
// program start: the message lines, TextFileName, EXP (in export_file), the
// area record, FIL (in import_file), TEX. Each buffer clears itself when it is
// built.
struct DataFiles {
  explicit DataFiles(FileSystem& fs)
      : export_file(fs, text_file_name), area_config_file(fs), import_file(fs, text_file_name) {}

  // Posted by the code that reports a failure, from the number an operation
  // returned; no file operation posts it.
  FileErrorState errors;
  MessageLines message_lines;
  TextFileName text_file_name;
  ExportFile export_file;
  FileAreaRecord area_record;
  AreaConfigFile area_config_file;
  ImportFile import_file;
  TexGroup tex;
};

}  // namespace vorn
