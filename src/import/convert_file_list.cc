#include "import/convert_file_list.h"

#include "import/size_date_columns.h"
#include "import/wrap_description.h"
#include "platform/dos_error.h"
#include "platform/dos_name.h"

namespace vorn {
namespace {

constexpr size_t kNameField = 12;
constexpr size_t kContinuationText = 80;
constexpr std::string_view kFilenameTrail = "            \r";

int16_t WriteLine(ExportFile& out, std::string_view text) {
  out.FIELD1.Assign(text);
  return out.AppendLine();
}

int16_t WriteContinuation(RunContext& context, std::string_view text) {
  std::string& line = context.work.text;
  line.assign(" +");
  line.append(text);
  return WriteLine(context.data.export_file, line);
}

int16_t ConvertContinuation(RunContext& context, std::string_view fil) {
  if (!context.work.EntrySeen) return kDosOk;
  std::string_view text = TrimLeadingBlanks(fil.substr(0, 255)).substr(0, kContinuationText);
  if (!text.empty() && text[0] == '|') text = TrimLeadingBlanks(text.substr(1));
  return WriteContinuation(context, text);
}

// Finds the listed file in the directory; false when it is not there as a
// normal file. As DOS does, the name ends at its first blank (so a date that
// runs into the name field is no part of it); a name that would lead outside
// the directory finds nothing.
bool FindListedFile(RunContext& context, std::string_view field) {
  std::string_view name = CutAtBlank(field);
  if (!IsSafeEntryName(name)) return false;
  std::string& path = context.work.search_path;
  path.resize(context.work.search_dir_length);
  path.append(name);
  if (!context.search.FindFirst(path, 0)) return false;
  return context.search.Examine(&context.work.FindFileInfo) == kDosOk;
}

int16_t ConvertEntry(const RunState& state, RunContext& context, std::string_view fil,
                     size_t stored) {
  ConversionWork& work = context.work;
  work.EntrySeen = true;
  std::string_view name = TrimTrailingBlanks(fil.substr(0, kNameField));

  size_t start = static_cast<size_t>(state.StartColumn);
  size_t e = stored;
  while (e >= start && fil[e - 1] == ' ') --e;
  if (e < start) return kDosOk;
  size_t s = start;
  while (fil[s - 1] == ' ') ++s;
  WrapDescription(fil, s, e, &work.DescLines);

  if (!FindListedFile(context, name)) return kDosOk;
  const std::string& found = context.search.found().name;

  std::string& text = work.text;
  text.assign("Filename: ").append(found).append(kFilenameTrail);
  ConsoleWrite(context.console, text);

  Column size = FormatSizeColumn(work.FindFileInfo.size);
  uint16_t date = work.FindFileInfo.date;
  Column date_column = FormatDateColumn(
      DecodeDosDate(static_cast<uint8_t>(date & 0xFF), static_cast<uint8_t>(date >> 8)));
  TexGroup& tex = context.data.tex;
  tex.DESC.Assign(work.DescLines[0]);

  text.assign(found);
  text.resize(kNameField, ' ');
  text.push_back(' ');
  text.append(size.begin(), size.end());
  text.push_back(' ');
  text.append(date_column.begin(), date_column.end());
  text.append(" [00] ");
  text.append(tex.DESC.value());
  int16_t error = WriteLine(context.data.export_file, text);
  for (size_t i = 1; i < work.DescLines.size() && error == kDosOk; ++i) {
    tex.DESC.Assign(work.DescLines[i]);
    error = WriteContinuation(context, tex.DESC.value());
  }
  return error;
}

int16_t ConvertLine(const RunState& state, RunContext& context) {
  const ImportFile& in = context.data.import_file;
  std::string_view fil = in.FIL().view();
  if (fil[0] == ' ') return ConvertContinuation(context, fil);
  return ConvertEntry(state, context, fil, in.stored_length());
}

}  // namespace

int16_t ConvertFileList(const RunState& state, RunContext& context) {
  // Every listed file is looked up in this directory.
  ConversionWork& work = context.work;
  work.search_path.assign(TrimTrailingBlanks(state.CurrentPath.value()));
  work.search_dir_length = work.search_path.size();
  ImportFile& in = context.data.import_file;
  while (!in.AtEnd()) {
    in.ReadNext();
    if (in.read_failed()) break;
    int16_t error = ConvertLine(state, context);
    if (error != kDosOk) return error;
  }
  return kDosOk;
}

}  // namespace vorn
