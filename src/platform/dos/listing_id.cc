/*
 * Numbers start at 1; the atomic increment keeps concurrent callers apart.
 */
#include "platform/dos/listing_id.h"

#include <atomic>

namespace vorn {

uint64_t NewListingId() {
  static std::atomic<uint64_t> last{0};
  return ++last;
}

}  // namespace vorn
