#pragma once

// The modes of a Windows console, kept where a POSIX terminal keeps its
// own (platform/win/terminal.cc): the input handle's mode, the output
// handle's mode and the output code page.

typedef unsigned long tcflag_t;
typedef unsigned char cc_t;

struct termios {
  tcflag_t c_iflag;  // the console input mode
  tcflag_t c_oflag;  // the console output mode
  tcflag_t c_cflag;  // the output code page
  tcflag_t c_lflag;
  cc_t c_cc[32];
};
