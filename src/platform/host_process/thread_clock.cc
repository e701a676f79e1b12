/*
 * Asks the system afresh on each call for processors, clocks and switch counts, keeping no state.
 */
#include "platform/host_process/thread_clock.h"

#include <pthread.h>
#include <sched.h>
#include <sys/resource.h>
#include <time.h>
#include <unistd.h>

namespace vorn {
namespace {

// A clock that cannot be read gives 0, not an error.
int64_t NowNs(clockid_t clock) {
  timespec t;
  if (clock_gettime(clock, &t) != 0) return 0;
  return int64_t{t.tv_sec} * 1'000'000'000 + t.tv_nsec;
}

}  // namespace

long AvailableProcessors() {
#ifdef CPU_COUNT
  cpu_set_t set;
  // This fails where the kernel's mask is wider than cpu_set_t; the online count then serves.
  if (sched_getaffinity(0, sizeof(set), &set) == 0) return CPU_COUNT(&set);
#endif
  return sysconf(_SC_NPROCESSORS_ONLN);
}

int64_t MonotonicNs() { return NowNs(CLOCK_MONOTONIC); }

int64_t ThreadProcessorNs() { return NowNs(CLOCK_THREAD_CPUTIME_ID); }

int64_t VoluntarySwitches() {
#ifdef RUSAGE_THREAD
  rusage usage;
  if (getrusage(RUSAGE_THREAD, &usage) == 0) return usage.ru_nvcsw;
#endif
  return 0;
}

void NameThisThread(const char* name) { pthread_setname_np(pthread_self(), name); }

}  // namespace vorn
