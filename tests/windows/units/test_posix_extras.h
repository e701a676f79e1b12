#pragma once

// What the shared unit tests call of POSIX beyond what the program needs,
// answered by the C runtime for vorn_win_tests.exe (put before each of its
// test sources, after platform/win/posix.h).

#include <stdlib.h>

inline int setenv(const char* name, const char* value, int overwrite) {
  if (!overwrite && getenv(name) != nullptr) return 0;
  return _putenv_s(name, value) == 0 ? 0 : -1;
}

inline int unsetenv(const char* name) { return _putenv_s(name, "") == 0 ? 0 : -1; }
