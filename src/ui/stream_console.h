#pragma once

#include "platform/output_stream.h"
#include "ui/console.h"

namespace vorn {

// Console texts to standard output, byte for byte. Buffered; a reader at the
// end of a pipe still sees progress within a tenth of a second.
class StreamConsole : public Console {
 public:
  StreamConsole() : out_(1, 100) {}
  void Write(std::string_view text) override { out_.Write(text); }
  void Flush() override { out_.Flush(); }

 private:
  OutputStream out_;
};

}  // namespace vorn
