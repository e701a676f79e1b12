#pragma once

// What a thread learns of the processors and of its own time, to judge
// whether more threads would help: the processors it may run on, its
// processor time and the times it gave the processor up to wait. And a
// name for it, so a tool that looks at the process can tell it apart.

#include <cstdint>

namespace vorn {

// The processors this process may run on (its affinity), else those online.
long AvailableProcessors();

// Nanoseconds of the monotonic clock.
int64_t MonotonicNs();

// Nanoseconds of processor time the calling thread has used.
int64_t ThreadProcessorNs();

// How often the calling thread gave the processor up to wait (0 where the
// host does not count it).
int64_t VoluntarySwitches();

// Names the calling thread (up to 15 bytes are kept).
void NameThisThread(const char* name);

}  // namespace vorn
