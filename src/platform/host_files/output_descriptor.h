#pragma once

// The host's side of an output stream: what one write to a descriptor
// does, and how it is told apart as a terminal. The buffering around it is
// the same on every host (output_stream.h).

#include <cstddef>
#include <cstdint>

namespace vorn {

// Made ready for console texts byte for byte (on Windows: binary mode).
void PrepareOutputDescriptor(int fd);

// Moves up to `size` bytes, waiting as long as it takes: the count moved
// (more than 0), or -1 with the host's reason in *error.
std::ptrdiff_t WriteToDescriptor(int fd, const char* data, size_t size, int* error);

// The same, waiting for room no later than `deadline_ms` (steady clock,
// milliseconds): 0 when the deadline came first.
std::ptrdiff_t WriteToDescriptorBefore(int fd, const char* data, size_t size, int64_t deadline_ms,
                                       int* error);

bool DescriptorIsTerminal(int fd);

// The steady clock in milliseconds, the clock of the deadlines above.
int64_t SteadyNowMs();

}  // namespace vorn
