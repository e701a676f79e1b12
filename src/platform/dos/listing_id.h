#pragma once

#include <cstdint>

namespace vorn {

// A number no listing had before, across drives and file systems, so an
// entry is never taken for one of another listing.
uint64_t NewListingId();

}  // namespace vorn
