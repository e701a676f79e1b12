// libFuzzer harness for the description texts: each input is taken as a
// DESCRIPT.ION and as a FILE_ID.DIZ's text. Built with -DVORN_FUZZ=ON
// (clang); `bash scripts/fuzz SECONDS 1 description_text_fuzz` runs it.

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "datafiles/descript_ion.h"
#include "datafiles/diz_text.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  vorn::DescriptIon descript = vorn::DescriptIon::Parse(text);
  (void)descript.Find(text.substr(0, 12));
  if (vorn::DizLines(text).size() > vorn::kMaxDizLines) __builtin_trap();
  return 0;
}
