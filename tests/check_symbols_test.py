#!/usr/bin/env python3
"""scripts/check-symbols on small objects built here: each call it must find,
and the calls it must let pass.

    tests/check_symbols_test.py SCRIPT [CXX] [NM]
"""

import importlib.machinery
import importlib.util
import os
import subprocess
import sys
import tempfile
import unittest

SCRIPT = None
SCRIPT_MODULE = None
CXX = "c++"
NM = "nm"

# A descriptor that closes itself inline, as a header outside the host rooms
# might write it: the close lands in the object of whoever includes it.
INLINE_CLOSE = """#include <unistd.h>
struct Fd { int fd; ~Fd() { ::close(fd); } };
"""


def build(top, source, text, flags=()):
    """Compiles `text` as `source` into top/t.dir/SOURCE.o, CMake's layout."""
    path = os.path.join(top, source)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w", encoding="utf-8") as out:
        out.write(text)
    obj = os.path.join(top, "t.dir", source + ".o")
    os.makedirs(os.path.dirname(obj), exist_ok=True)
    subprocess.run([CXX, "-std=c++20", "-O1", "-I", top, *flags, "-c", path, "-o", obj],
                   check=True)
    return obj


def faults(source, text, flags=()):
    with tempfile.TemporaryDirectory() as top:
        if "inline_close.h" in text:
            with open(os.path.join(top, "inline_close.h"), "w", encoding="utf-8") as out:
                out.write(INLINE_CLOSE)
        obj = build(top, source, text, flags)
        return SCRIPT_MODULE.check(NM, [obj])


class CheckSymbolsTest(unittest.TestCase):
    def test_exit_status(self):
        with tempfile.TemporaryDirectory() as top:
            clean = build(top, "src/ui/a.cc", "int Twice(int x) { return 2 * x; }\n")
            called = build(top, "src/ui/b.cc",
                           "#include <string>\nconst char* Home() { return std::getenv(\"H\"); }\n")
            done = subprocess.run([sys.executable, SCRIPT, "--nm", NM, clean],
                                  capture_output=True, text=True)
            self.assertEqual((done.returncode, done.stdout), (0, ""))
            done = subprocess.run([sys.executable, SCRIPT, "--nm", NM, clean, called],
                                  capture_output=True, text=True)
            self.assertEqual(done.returncode, 1)
            self.assertEqual(done.stdout, "src/ui/b.cc: calls getenv, a host call: call "
                                          "the host rooms for it\n")

    def test_calls_are_found(self):
        cases = [
            # The environment reached through <string>, which includes what
            # declares it: no header names it, the object does.
            ("src/ui/paint.cc",
             "#include <string>\nconst char* Home() { return std::getenv(\"HOME\"); }\n",
             "calls getenv, a host call"),
            ("src/control/run.cc",
             "#include <string>\nvoid End() { std::exit(3); }\n", "calls exit, a host call"),
            # A room of platform/ other than the host rooms calls them for it.
            ("src/platform/media/image.cc",
             "#include <fcntl.h>\nint Open(const char* p) { return ::open(p, O_RDONLY); }\n",
             "calls open, a host call"),
            ("src/platform/paths/where.cc",
             "#include <unistd.h>\nchar* Here(char* b) { return ::getcwd(b, 10); }\n",
             "calls getcwd, a host call"),
            ("src/platform/dos/tty.cc",
             "#include <unistd.h>\nbool Tty() { return ::isatty(0); }\n",
             "calls isatty, a host call"),
            # A call inlined from a header shows in the object of its includer.
            ("src/control/program.cc",
             '#include "inline_close.h"\nvoid Drop(int fd) { Fd f{fd}; }\n',
             "calls close, a host call"),
            # Above platform/, only the plain C functions.
            ("src/datafiles/date.cc",
             "#include <ctime>\nint Year(std::time_t t) { std::tm m; "
             "return localtime_r(&t, &m)->tm_year; }\n",
             "calls localtime_r, not among the C functions allowed outside platform/"),
            ("src/main.cc",
             "#include <cstdio>\nint main() { std::puts(\"x\"); }\n", "calls puts, a host call"),
        ]
        for source, text, fault in cases:
            found = faults(source, text)
            self.assertTrue(any(fault in f for f in found), f"{source}: {found}")

    def test_allowed_calls_pass(self):
        cases = [
            ("src/platform/host_files/file.cc",
             "#include <fcntl.h>\n#include <unistd.h>\n#include <cstdlib>\n"
             "int Open(const char* p) { ::close(0); std::getenv(p); return ::open(p, 0); }\n"),
            ("src/platform/host_process/end.cc",
             "#include <csignal>\n#include <cstdlib>\n"
             "void End() { std::signal(SIGINT, SIG_DFL); std::exit(3); }\n"),
            # Dates are made in platform/: a calendar's conversion is no host call.
            ("src/platform/dos/date.cc",
             "#include <ctime>\nint Year(std::time_t t) { std::tm m; "
             "return localtime_r(&t, &m)->tm_year; }\n"),
            # Numbers, text, locks and their waits.
            ("src/control/switches.cc",
             "#include <cstdlib>\n#include <cmath>\n#include <cstring>\n"
             "long double N(const char* t) { return std::trunc(std::strtold(t, nullptr)) + "
             "static_cast<long double>(std::strlen(t)); }\n"),
            ("src/ui/screen.cc",
             "#include <mutex>\n#include <condition_variable>\n#include <chrono>\n"
             "std::mutex m; std::condition_variable c; bool ready;\n"
             "void Wait() { std::unique_lock<std::mutex> l(m); "
             "c.wait_for(l, std::chrono::seconds(1), [] { return ready; }); }\n"),
        ]
        for source, text in cases:
            self.assertEqual(faults(source, text), [], source)

    def test_library_names_are_the_calls(self):
        for symbol, name in [("__read_chk", "read"), ("open64", "open"), ("__open_2", "open"),
                             ("__fxstat64", "fstat"), ("readdir64@GLIBC_2.2.5", "readdir"),
                             ("__isoc23_strtol", "strtol"), ("memcpy@GLIBC_2.14", "memcpy"),
                             ("__openat64_2", "openat"), ("__cxa_atexit", "__cxa_atexit"),
                             ("__asan_stack_malloc_2", "__asan_stack_malloc_2")]:
            self.assertEqual(SCRIPT_MODULE.call_name(symbol), name)
        self.assertEqual(SCRIPT_MODULE.source_of("b/CMakeFiles/vorn_core.dir/src/ui/x.cc.o"),
                         "src/ui/x.cc")
        self.assertIn("no source told", SCRIPT_MODULE.check(NM, ["loose.o"])[0])


if __name__ == "__main__":
    SCRIPT = sys.argv.pop(1)
    if len(sys.argv) > 1 and not sys.argv[1].startswith("-"):
        CXX = sys.argv.pop(1)
    if len(sys.argv) > 1 and not sys.argv[1].startswith("-"):
        NM = sys.argv.pop(1)
    loader = importlib.machinery.SourceFileLoader("check_symbols", SCRIPT)
    SCRIPT_MODULE = importlib.util.module_from_spec(
        importlib.util.spec_from_loader("check_symbols", loader))
    loader.exec_module(SCRIPT_MODULE)
    unittest.main()
