#pragma once

#include <algorithm>
#include <string>
#include <string_view>

#include "datafiles/fields.h"
#include "platform/dos/dos_name.h"

namespace vorn {

// The one name variable that both text files take their name from, set just
// before each open. It holds 65 characters; a longer value is cut, and the
// cut is remembered so that no file is opened or created under a cut name.
class TextFileName {
 public:
  static constexpr size_t kSize = 65;

  // Only the part before the first blank names a file, so a value is cut
  // when that part does not fit; blanks beyond the 65 characters are not.
  void Assign(std::string_view value) {
    text_.Assign(value);
    cut_ = std::min(value.find(' '), value.size()) > kSize;
    std::string_view all = view();
    open_name_.assign(all.substr(0, std::min(all.find(' '), all.size())));
    for (char& c : open_name_) c = DosUpper(c);
  }
  // All 65 characters, trailing blanks included: the declared name.
  std::string_view view() const { return text_.view(); }
  // True when the last value assigned did not fit.
  bool cut() const { return cut_; }

  // The name an open or create uses: the 65 characters up to the first
  // blank, with a to z upper-cased. Made once per value, as every value is
  // opened, and most twice.
  std::string_view OpenName() const { return open_name_; }

 private:
  FixedText<kSize> text_;
  bool cut_ = false;
  std::string open_name_;
};

}  // namespace vorn
