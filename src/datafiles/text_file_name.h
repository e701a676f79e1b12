#pragma once

#include <string_view>

#include "datafiles/fields.h"

namespace vorn {

// The one name variable that both text files take their name from, set just
// before each open. It holds 65 characters; a longer value is cut, and the
// cut is remembered so that no file is opened or created under a cut name.
class TextFileName {
 public:
  static constexpr size_t kSize = 65;

  void Assign(std::string_view value) {
    text_.Assign(value);
    cut_ = value.size() > kSize;
  }
  // All 65 characters, trailing blanks included: the declared name.
  std::string_view view() const { return text_.view(); }
  // True when the last value assigned did not fit.
  bool cut() const { return cut_; }

 private:
  FixedText<kSize> text_;
  bool cut_ = false;
};

}  // namespace vorn
