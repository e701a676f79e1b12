#include "import/convert_file_list.h"

#include "datafiles/list_line_columns.h"
#include "import/size_date_columns.h"
#include "import/wrap_description.h"
#include "platform/dos_error.h"
#include "platform/dos_name.h"

namespace vorn {
namespace {

// The name field of a list's entry line, positions 1 to 12.
constexpr size_t kNameField = kMaxShortName;
// A continuation line's text is carried at most a list line wide.
constexpr size_t kContinuationText = ListLineColumns::kWidth;
constexpr std::string_view kFilenameTrail = "            \r";

}  // namespace

ConversionResult FileListConverter::ConvertFileList(ImportFile& in, ExportFile& out, TexGroup& tex,
                                                    std::string_view dir_path,
                                                    size_t start_column) {
  out_ = &out;
  tex_ = &tex;
  start_column_ = start_column;
  // Cleared, not made anew: the names' buffer is kept from list to list.
  std::string names = std::move(result_.names_not_found);
  names.clear();
  result_ = ConversionResult();
  result_.names_not_found = std::move(names);
  work_.EntrySeen = false;
  // Every listed file is looked up in this directory.
  search_path_.assign(dir_path);
  search_dir_length_ = search_path_.size();
  while (!in.AtEnd()) {
    in.ReadNext();
    if (in.read_failed()) break;
    result_.error = ConvertLine(in.FIL().view(), in.stored_length());
    if (result_.error != kDosOk) break;
  }
  return result_;
}

int16_t FileListConverter::ConvertLine(std::string_view fil, size_t stored) {
  if (fil[0] == ' ') return ConvertContinuation(fil);
  return ConvertEntry(fil, stored);
}

int16_t FileListConverter::WriteLine(std::string_view text) {
  out_->FIELD1.Assign(text);
  return out_->AppendLine();
}

int16_t FileListConverter::WriteContinuation(std::string_view text) {
  text_.assign(" +");
  text_.append(text);
  return WriteLine(text_);
}

int16_t FileListConverter::ConvertContinuation(std::string_view fil) {
  if (!work_.EntrySeen) return kDosOk;
  std::string_view text =
      TrimLeadingBlanks(fil.substr(0, kImportFieldSize)).substr(0, kContinuationText);
  if (!text.empty() && text[0] == '|') text = TrimLeadingBlanks(text.substr(1));
  return WriteContinuation(text);
}

// False when the listed file is not in the directory as a normal file. As
// DOS does, the name ends at its first blank (so a date that runs into the
// name field is no part of it); a name that would lead outside the directory
// finds nothing.
bool FileListConverter::FindListedFile(std::string_view field) {
  std::string_view name = CutAtBlank(field);
  if (!IsSafeEntryName(name)) return false;
  search_path_.resize(search_dir_length_);
  search_path_.append(name);
  if (!search_.FindFirst(search_path_, 0)) return false;
  return search_.Examine(&work_.FindFileInfo) == kDosOk;
}

int16_t FileListConverter::ConvertEntry(std::string_view fil, size_t stored) {
  work_.EntrySeen = true;
  std::string_view name = TrimTrailingBlanks(fil.substr(0, kNameField));

  size_t start = start_column_;
  size_t e = stored;
  while (e >= start && fil[e - 1] == ' ') --e;
  if (e < start) {
    ++result_.without_description;
    return kDosOk;
  }
  size_t s = start;
  while (fil[s - 1] == ' ') ++s;
  WrapDescription(fil, s, e, &work_.DescLines);

  if (!FindListedFile(name)) {
    ++result_.files_not_found;
    result_.names_not_found.append(CutAtBlank(name)).push_back(' ');
    return kDosOk;
  }
  const std::string& found = search_.found().name;

  text_.assign("Filename: ").append(found).append(kFilenameTrail);
  ConsoleWrite(console_, text_);

  Column size = FormatSizeColumn(work_.FindFileInfo.size);
  uint16_t date = work_.FindFileInfo.date;
  Column date_column = FormatDateColumn(
      DecodeDosDate(static_cast<uint8_t>(date & 0xFF), static_cast<uint8_t>(date >> 8)));
  tex_->DESC.Assign(work_.DescLines[0]);

  text_.assign(found);
  text_.resize(ListLineColumns::kName, ' ');
  text_.append(ListLineColumns::kGap, ' ');
  text_.append(size.begin(), size.end());
  text_.append(ListLineColumns::kGap, ' ');
  text_.append(date_column.begin(), date_column.end());
  text_.append(ListLineColumns::kCounter);
  text_.append(tex_->DESC.value());
  int16_t error = WriteLine(text_);
  if (error == kDosOk) ++result_.entries_written;
  for (size_t i = 1; i < work_.DescLines.size() && error == kDosOk; ++i) {
    tex_->DESC.Assign(work_.DescLines[i]);
    error = WriteContinuation(tex_->DESC.value());
  }
  return error;
}

}  // namespace vorn
