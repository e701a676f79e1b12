#include "import/convert_file_list.h"

#include <algorithm>

#include "datafiles/list_line_columns.h"
#include "import/size_date_columns.h"
#include "import/wrap_description.h"
#include "platform/dos/dos_error.h"
#include "platform/dos/dos_name.h"

namespace vorn {
namespace {

// The name field of a list's entry line, positions 1 to 12.
constexpr size_t kNameField = kMaxShortName;
// A continuation line's text is carried at most a list line wide.
constexpr size_t kContinuationText = ListLineColumns::kWidth;
constexpr std::string_view kFilenameTrail = "            \r";
constexpr size_t kTabStop = 8;

// Appends `text` to a list line as the reader of a list file would store
// it: a TAB moves on to the next multiple of 8 columns, and the line holds
// at most a FIL record.
void AppendAsRead(std::string_view text, std::string* line) {
  for (char c : text) {
    if (line->size() >= kFilRecordSize) return;
    if (c == '\t') {
      line->resize(std::min((line->size() / kTabStop + 1) * kTabStop, kFilRecordSize), ' ');
    } else {
      line->push_back(c);
    }
  }
}

}  // namespace

ConversionResult FileListConverter::ConvertFileList(ListLines& in, ExportFile& out, TexGroup& tex,
                                                    std::string_view dir_path, size_t start_column,
                                                    const Describing& describing) {
  out_ = &out;
  tex_ = &tex;
  start_column_ = start_column;
  describing_ = describing;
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
    if (in.line_cut()) ++result_.lines_cut;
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
  if (e < start) return ConvertUndescribed(fil.substr(0, std::min(start - 1, stored)), name);
  size_t s = start;
  while (fil[s - 1] == ' ') ++s;
  WrapDescription(fil, s, e, &work_.DescLines);

  if (!FindListedFile(name)) {
    ++result_.files_not_found;
    result_.names_not_found.append(CutAtBlank(name)).push_back(' ');
    return kDosOk;
  }
  return WriteFoundEntry();
}

int16_t FileListConverter::ConvertUndescribed(std::string_view line_start, std::string_view name) {
  FileDescriptions* descriptions = describing_.descriptions;
  if (descriptions == nullptr || !FindListedFile(name)) {
    ++result_.without_description;
    return kDosOk;
  }
  DescriptionSource source = descriptions->Describe(search_.found().name, &described_);
  switch (source) {
    case DescriptionSource::kNone:
      if (!describing_.list_every_file) {
        ++result_.without_description;
        return kDosOk;
      }
      ++result_.written_without_description;
      break;
    case DescriptionSource::kDescriptIon:
      ++result_.described_from_descript_ion;
      break;
    case DescriptionSource::kDiz:
      ++result_.described_from_diz;
      break;
  }
  work_.DescLines.clear();
  if (!described_.empty()) {
    // The line the list would have held: the description at the start column.
    described_line_.assign(line_start);
    described_line_.resize(start_column_ - 1, ' ');
    AppendAsRead(described_[0], &described_line_);
    size_t e = described_line_.size();
    while (e >= start_column_ && described_line_[e - 1] == ' ') --e;
    if (e >= start_column_) {
      size_t s = start_column_;
      while (described_line_[s - 1] == ' ') ++s;
      WrapDescription(described_line_, s, e, &work_.DescLines);
    }
  }
  int16_t error = WriteFoundEntry();
  // Each further line as the list's continuation line of that text.
  for (size_t i = 1; i < described_.size() && error == kDosOk; ++i) {
    continuation_.assign(" ");
    AppendAsRead(described_[i], &continuation_);
    error = ConvertContinuation(continuation_);
  }
  return error;
}

int16_t FileListConverter::WriteFoundEntry() {
  const std::string& found = search_.found().name;

  text_.assign("Filename: ").append(found).append(kFilenameTrail);
  ConsoleWrite(console_, text_);

  Column size = FormatSizeColumn(work_.FindFileInfo.size);
  uint16_t date = work_.FindFileInfo.date;
  Column date_column = FormatDateColumn(
      DecodeDosDate(static_cast<uint8_t>(date & 0xFF), static_cast<uint8_t>(date >> 8)));
  tex_->DESC.Assign(work_.DescLines.empty() ? std::string_view() : work_.DescLines[0]);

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
