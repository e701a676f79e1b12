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
// A continuation line's text after its " +".
constexpr size_t kContinuationText = ListLineColumns::kWidth - 2;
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

bool SameName(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (DosUpper(a[i]) != DosUpper(b[i])) return false;
  }
  return true;
}

// A continuation line's text: without its leading blanks and one "|" with
// the blanks after it, and without trailing blanks.
std::string_view ContinuationText(std::string_view line) {
  std::string_view text = TrimLeadingBlanks(line);
  if (!text.empty() && text[0] == '|') text = TrimLeadingBlanks(text.substr(1));
  return TrimTrailingBlanks(text);
}

}  // namespace

std::string_view ListEntry::name() const {
  return CutAtBlank(TrimTrailingBlanks(std::string_view(line).substr(0, name_end)));
}

void ListEntry::AddContinuation(std::string_view text) {
  if (continuations == texts.size()) texts.emplace_back();
  texts[continuations++].assign(text);
  if (!text.empty()) continuation_text = true;
}

ConversionResult FileListConverter::ConvertFileList(ListLines& in, ExportFile& out, TexGroup& tex,
                                                    std::string_view dir_path, size_t start_column,
                                                    const Describing& describing,
                                                    const ListLayout* layout) {
  out_ = &out;
  tex_ = &tex;
  start_column_ = start_column;
  describing_ = describing;
  layout_ = layout;
  // Cleared, not made anew: the names' buffer is kept from list to list.
  std::string names = std::move(result_.names_not_found);
  names.clear();
  result_ = ConversionResult();
  result_.names_not_found = std::move(names);
  work_.EntrySeen = false;
  entry_.open = false;
  lines_read_ = 0;
  // Every listed file is looked up in this directory.
  search_path_.assign(dir_path);
  search_dir_length_ = search_path_.size();
  while (!in.AtEnd()) {
    in.ReadNext();
    if (in.read_failed()) break;
    if (in.line_cut()) ++result_.lines_cut;
    result_.error = ConvertLine(in.FIL().view(), in.stored_length());
    if (result_.error != kDosOk) return result_;
  }
  result_.error = EndEntry();
  return result_;
}

int16_t FileListConverter::ConvertLine(std::string_view fil, size_t stored) {
  if (layout_ != nullptr && ++lines_read_ <= layout_->heading_lines) return kDosOk;
  if (fil[0] != ' ') return ConvertEntryLine(fil, stored);
  // A heading above the first entry, or a line of what is no entry.
  if (!work_.EntrySeen || entry_.no_entry) return kDosOk;
  entry_.AddContinuation(ContinuationText(fil.substr(0, stored)));
  return kDosOk;
}

int16_t FileListConverter::ConvertEntryLine(std::string_view fil, size_t stored) {
  work_.EntrySeen = true;
  std::string_view line = fil.substr(0, stored);
  size_t name_end = std::min(kNameField, stored);
  size_t start = start_column_;
  bool heading = false;
  if (layout_ != nullptr) {
    ListEntryLine read = ReadEntryLine(*layout_, line);
    if (!read.entry) {
      int16_t error = EndEntry();
      entry_.open = true;
      entry_.no_entry = true;
      return error;
    }
    name_end = read.name_end;
    start = read.text_start;
    heading = read.heading;
  }
  size_t e = stored;
  while (e >= start && fil[e - 1] == ' ') --e;
  size_t s = start;
  if (e >= start) {
    while (fil[s - 1] == ' ') ++s;
  }
  std::string_view name = CutAtBlank(TrimTrailingBlanks(line.substr(0, name_end)));
  if (entry_.open && !entry_.no_entry && SameName(entry_.name(), name)) {
    // The same file again: its text goes on the entry's next line.
    if (e >= start) entry_.AddContinuation(line.substr(s - 1, e - s + 1));
    return kDosOk;
  }
  int16_t error = EndEntry();
  entry_.open = true;
  entry_.no_entry = false;
  entry_.maybe_heading = heading;
  entry_.line.assign(line);
  entry_.name_end = name_end;
  entry_.s = s;
  entry_.e = e >= start ? e : 0;
  entry_.continuations = 0;
  entry_.continuation_text = false;
  return error;
}

int16_t FileListConverter::EndEntry() {
  if (!entry_.open || entry_.no_entry) {
    entry_.open = false;
    return kDosOk;
  }
  entry_.open = false;
  if (!entry_.has_text()) return WriteUndescribed();
  if (!FindListedFile(entry_.name())) {
    // A heading of the list's columns names no file: it is no entry.
    if (!entry_.maybe_heading) CountNotFound();
    return kDosOk;
  }
  return WriteEntry();
}

void FileListConverter::CountNotFound() {
  // The search of FindListedFile, with the attributes DOS leaves out.
  if (search_path_.size() > search_dir_length_ &&
      search_.FindFirst(search_path_, kAttrHidden | kAttrSystem)) {
    ++result_.files_hidden;
    result_.names_hidden.append(entry_.name()).push_back(' ');
    return;
  }
  ++result_.files_not_found;
  result_.names_not_found.append(entry_.name()).push_back(' ');
}

void FileListConverter::Wrap(std::string_view text, size_t s, size_t e) {
  // A first line's word of 45 characters or more is cut as it always was:
  // not counted.
  WrapDescription(text, s, e, &work_.DescLines);
}

int16_t FileListConverter::WriteEntry() {
  size_t next = 0;
  if (entry_.e >= entry_.s) {
    Wrap(entry_.line, entry_.s, entry_.e);
  } else {
    // The text is all on the lines below: the first that has some is the
    // description, the blank ones before it are dropped.
    while (entry_.texts[next].empty()) ++next;
    const std::string& first = entry_.texts[next++];
    Wrap(first, 1, first.size());
  }
  int16_t error = WriteFoundEntry();
  for (size_t i = next; i < entry_.continuations && error == kDosOk; ++i) {
    error = WriteContinuationText(entry_.texts[i]);
  }
  return error;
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

int16_t FileListConverter::WriteContinuationText(std::string_view text) {
  size_t e = TrimTrailingBlanks(text).size();
  if (e == 0) return WriteContinuation({});
  result_.words_cut += WrapDescription(text, 1, e, &pieces_, kContinuationText);
  int16_t error = kDosOk;
  for (size_t i = 0; i < pieces_.size() && error == kDosOk; ++i) {
    error = WriteContinuation(pieces_[i]);
  }
  return error;
}

// False when the listed file is not in the directory as a normal file. As
// DOS does, the name ends at its first blank (so a date that runs into the
// name field is no part of it); a name that would lead outside the directory
// finds nothing.
bool FileListConverter::FindListedFile(std::string_view field) {
  std::string_view name = CutAtBlank(field);
  search_path_.resize(search_dir_length_);
  if (!IsSafeEntryName(name)) return false;
  search_path_.append(name);
  if (!search_.FindFirst(search_path_, 0)) return false;
  return search_.Examine(&work_.FindFileInfo) == kDosOk;
}

int16_t FileListConverter::WriteUndescribed() {
  FileDescriptions* descriptions = describing_.descriptions;
  if (descriptions == nullptr) {
    ++result_.without_description;
    return kDosOk;
  }
  if (!FindListedFile(entry_.name())) {
    CountNotFound();
    return kDosOk;
  }
  switch (descriptions->Describe(search_.found().name, &described_)) {
    case DescriptionSource::kNone:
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
    described_line_.assign(start_column_ - 1, ' ');
    AppendAsRead(described_[0], &described_line_);
    size_t e = described_line_.size();
    while (e >= start_column_ && described_line_[e - 1] == ' ') --e;
    if (e >= start_column_) {
      size_t s = start_column_;
      while (described_line_[s - 1] == ' ') ++s;
      Wrap(described_line_, s, e);
    }
  }
  int16_t error = WriteFoundEntry();
  // The further lines as they stand: a FILE_ID.DIZ keeps its shape.
  for (size_t i = 1; i < described_.size() && error == kDosOk; ++i) {
    continuation_.clear();
    AppendAsRead(described_[i], &continuation_);
    error = WriteContinuationText(continuation_);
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
