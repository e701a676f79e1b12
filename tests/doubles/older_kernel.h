#pragma once

// A kernel without openat2 (older than Linux 5.6), for the tests of what a
// drive does in its place: a seccomp filter makes openat2 fail with ENOSYS,
// as such a kernel does. A filter cannot be taken back, so it is set in a
// process of its own:
//
//   EXPECT_EXIT(RunWithoutOpenat2([&] { ...assertions... }),
//               ::testing::ExitedWithCode(0), "");
//
// The child ends with 0 when no assertion failed in it.

#include <gtest/gtest.h>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <stddef.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

namespace vorn {

inline bool RefuseOpenat2() {
#ifdef SYS_openat2
  sock_filter filter[] = {
      BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr)),
      BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, SYS_openat2, 0, 1),
      BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ERRNO | ENOSYS),
      BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
  };
  sock_fprog program = {sizeof filter / sizeof filter[0], filter};
  return ::prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) == 0 &&
         ::prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &program) == 0;
#else
  return true;  // no openat2 to refuse
#endif
}

template <typename Body>
void RunWithoutOpenat2(Body body) {
  if (!RefuseOpenat2()) std::_Exit(3);
  body();
  std::_Exit(::testing::Test::HasFailure() ? 1 : 0);
}

}  // namespace vorn
