#pragma once

// The console's texts of a run as the tests expect them: each line with its
// CR LF, a progress line padded to its field and ended by a lone CR that the
// next text overwrites.

#include <string>

namespace vorn {

inline const std::string kGetting = "Getting Directory Tree stucture from CD-Rom...\r\n";
inline const std::string kListEnd = std::string(47, ' ') + "\r";
inline const std::string kDone = "Done!!!\r\n";

inline std::string Padded(std::string text, size_t width) {
  text.resize(width, ' ');
  return text;
}
inline std::string Processing(const std::string& path) {
  return "Processing Directory: " + Padded(path, 63) + "\r";
}
inline std::string Area(const std::string& name) { return "AREA: " + Padded(name, 45) + "\r\n"; }
inline std::string Filename(const std::string& name) {
  return "Filename: " + name + std::string(12, ' ') + "\r";
}

}  // namespace vorn
