/*
 * Decides by the text after the last point, upper-cased, whether a file name has one of a fixed
 * set of archive extensions.
 */
#include "platform/dos/archive_diz.h"

#include "platform/dos/dos_name.h"

namespace vorn {
namespace {

constexpr std::string_view kArchiveExtensions[] = {"ZIP", "ARJ", "LZH", "LHA", "7Z",
                                                   "RAR", "CAB", "TAR", "TGZ"};

}  // namespace

bool IsArchiveName(std::string_view name) {
  size_t point = name.rfind('.');
  if (point == std::string_view::npos) return false;
  // "A.TAR.ZIP" gives "ZIP"; a name ending in a point gives an empty extension, which matches
  // nothing.
  std::string extension = DosUpper(name.substr(point + 1));
  for (std::string_view archive : kArchiveExtensions) {
    if (extension == archive) return true;
  }
  return false;
}

}  // namespace vorn
