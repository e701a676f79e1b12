#pragma once

// Freed heap memory kept for the next allocation instead of given back to
// the system at once. Archive unpackers (a 7z's dictionary, an inflater's
// window) take and free buffers of up to a few MiB for every archive, in
// every read-ahead worker: given back and taken again, each costs the
// kernel a change of the mapping, which interrupts every processor the
// process runs on. Where the C library cannot be told (not glibc), nothing
// changes.

namespace vorn {

// For the rest of the process.
void KeepFreedHeapForReuse();

}  // namespace vorn
