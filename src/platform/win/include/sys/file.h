#pragma once
// flock and its LOCK_ flags are in platform/win/posix.h.
