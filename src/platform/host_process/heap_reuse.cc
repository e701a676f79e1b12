#include "platform/host_process/heap_reuse.h"

#include <malloc.h>

namespace vorn {
namespace {

#ifdef M_TRIM_THRESHOLD
// A heap's free top is given back from this size on, and a block this
// large or larger has a mapping of its own: far above what an unpacker
// takes, and at glibc's own ceiling for the second.
constexpr int kTrimFrom = 64 << 20;
constexpr int kMapFrom = 32 << 20;
#endif

}  // namespace

void KeepFreedHeapForReuse() {
#ifdef M_TRIM_THRESHOLD
  mallopt(M_TRIM_THRESHOLD, kTrimFrom);
  mallopt(M_MMAP_THRESHOLD, kMapFrom);
#endif
}

}  // namespace vorn
