// libFuzzer harness for the description texts: each input is taken as a
// DESCRIPT.ION, as a FILE_ID.DIZ's text and as a list whose columns are read
// from its lines. Built with -DVORN_FUZZ=ON
// (clang); `bash scripts/fuzz SECONDS 1 description_text_fuzz` runs it.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "datafiles/descript_ion.h"
#include "datafiles/diz_text.h"
#include "import/list_layout.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  vorn::DescriptIon descript = vorn::DescriptIon::Parse(text);
  if (const std::string* found = descript.Find(text.substr(0, text.find(' ')))) {
    // No control byte reaches a list but a TAB, and LF between lines.
    for (char c : *found) {
      if (static_cast<unsigned char>(c) < 0x20 && c != '\t' && c != '\n') __builtin_trap();
    }
  }
  if (vorn::DizLines(text).size() > vorn::kMaxDizLines) __builtin_trap();
  vorn::ListLayoutTally tally;
  for (size_t pos = 0; pos < text.size();) {
    size_t end = std::min(text.find('\n', pos), text.size());
    tally.Add(text.substr(pos, end - pos));
    pos = end + 1;
  }
  vorn::ListLayout layout = tally.Layout();
  vorn::ListEntryLine line = vorn::ReadEntryLine(layout, text.substr(0, text.find('\n')));
  if (line.entry && line.text_start > text.size() + 1) __builtin_trap();
  return 0;
}
