#!/usr/bin/env python3
"""scripts/check-layers on small source trees: each fault it must find, and
the includes it must let pass.

    tests/check_layers_test.py SCRIPT
"""

import concurrent.futures
import importlib.machinery
import importlib.util
import os
import subprocess
import sys
import tempfile
import unittest

SCRIPT = None
SCRIPT_MODULE = None

# A tree that holds: a header in each layer, each including the one below,
# and main.cc starting control/.
CLEAN = {
    "src/platform/host/README.md": "# the host\n\nUses: base\n",
    "src/platform/host/host.h": '#pragma once\n#include <unistd.h>\n#include "platform/base/name.h"\n',
    "src/platform/base/README.md": "# names\n\nUses: nothing\n",
    "src/platform/base/name.h": "#pragma once\n#include <string>\n",
    "src/datafiles/record.h": '#pragma once\n#include <string>\n#include "platform/host/host.h"\n',
    "src/ui/screen.h": '#pragma once\n#include <mutex>\n#include "datafiles/record.h"\n',
    "src/ui/screen_test.cc": '#include <filesystem>\n#include <cstdio>\n#include "ui/screen.h"\n',
    "src/scan/tree.h": '#pragma once\n#include "ui/screen.h"\n',
    "src/import/area.h": '#pragma once\n#include "ui/screen.h"\n',
    "src/control/program.h": '#pragma once\n#include "scan/tree.h"\n#include "import/area.h"\n',
    "src/main.cc": '#include "control/program.h"\n',
    "tests/doubles/fake.h": '#pragma once\n#include <fstream>\n#include "platform/host/host.h"\n',
}

# A room of control/, below its top.
TALLY = {
    "src/control/tally/README.md": "# counts\n\nUses: nothing\n",
    "src/control/tally/count.h": "#pragma once\n#include <string>\n",
}


def lay_out(top, extra):
    for relative, text in {**CLEAN, **extra}.items():
        path = os.path.join(top, relative)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "w", encoding="utf-8") as out:
            out.write(text)


def run(extra):
    """The script's exit status and output on the clean tree plus `extra`."""
    with tempfile.TemporaryDirectory() as top:
        lay_out(top, extra)
        done = subprocess.run([sys.executable, SCRIPT, top], capture_output=True, text=True)
        return done.returncode, done.stdout


def check(extra):
    """The faults the script's check finds in the clean tree plus `extra`,
    one a line: the same check as run(), without a process for each case."""
    with tempfile.TemporaryDirectory() as top:
        lay_out(top, extra)
        faults = SCRIPT_MODULE.check(top)
        return (1 if faults else 0), "".join(fault + "\n" for fault in faults)


class CheckLayersTest(unittest.TestCase):
    def test_exit_status(self):
        self.assertEqual(run({}), (0, ""))
        status, out = run({"src/ui/paint.cc": "#include <fstream>\n"})
        self.assertEqual(status, 1)
        self.assertIn("src/ui/paint.cc:1: <fstream>", out)

    def test_faults_are_found(self):
        cases = [
            # Headers that reach the host, outside platform/.
            ("src/ui/paint.cc", "#include <fstream>\n", "<fstream>"),
            ("src/ui/paint.cc", "#include <filesystem>\n", "<filesystem>"),
            ("src/ui/paint.cc", "#include <cstdio>\n", "<cstdio>"),
            ("src/ui/paint.cc", "#include <cdio/iso9660.h>\n", "<cdio/iso9660.h>"),
            ("src/ui/paint.cc", "#include <thread>\n", "<thread>"),
            ("src/control/run.cc", "#include <csignal>\n", "<csignal>"),
            ("src/scan/walk.cc", "#include <sys/stat.h>\n", "<sys/stat.h>"),
            ("src/main.cc", '#include <iostream>\n#include "control/program.h"\n', "<iostream>"),
            # A layer above, reached through a path that is not written plainly.
            ("src/datafiles/list.cc", '#include "datafiles/../ui/screen.h"\n',
             'datafiles/ includes "ui/screen.h" from the layer above it'),
            ("src/datafiles/list.cc", '#include "datafiles/../ui/screen.h"\n',
             'is written as "ui/screen.h"'),
            ("src/datafiles/list.cc", '#include "./ui/screen.h"\n', "from the layer above it"),
            ("src/datafiles/list.cc", '#include "../src/ui/screen.h"\n', "leaves src/"),
            # Includes as the compiler reads them: through a macro, continued
            # on the next line, with the digraph, from a file of another name.
            ("src/ui/paint.cc", '#define UP "control/program.h"\n#include UP\n',
             'src/ui/paint.cc:2: ui/ includes "control/program.h" from the layer above it'),
            ("src/ui/paint.cc", 'int a;\n#include \\\n  "control/program.h"\n',
             'src/ui/paint.cc:2: ui/ includes "control/program.h" from the layer above it'),
            ("src/ui/paint.cc", '%:include "control/program.h"\n',
             'src/ui/paint.cc:1: ui/ includes "control/program.h" from the layer above it'),
            ({"src/ui/paint.cc": '#include "ui/paint.inc"\n',
              "src/ui/paint.inc": '\n#include "control/program.h"\n'}, None,
             'src/ui/paint.inc:2: ui/ includes "control/program.h" from the layer above it'),
            # A program header in angle brackets is no standard header, inside
            # platform/ as outside it, and its room is checked all the same.
            ("src/datafiles/list.cc", "#include <ui/screen.h>\n", "<ui/screen.h>"),
            ("src/platform/base/x.cc", "#include <platform/host/host.h>\n",
             '<platform/host/host.h> is a program header: include it as "platform/host/host.h"'),
            ("src/platform/base/x.cc", "#include <platform/host/host.h>\n",
             "a room its README.md does not name"),
            ("src/scan/walk.cc", '#include "import/area.h"\n', "from its sibling import/"),
            ("src/ui/paint.cc", '#include "doubles/fake.h"\n', "is a test double"),
            ({"src/datafiles/a.h": '#pragma once\n#include "datafiles/b.h"\n',
              "src/datafiles/b.h": '#pragma once\n#include "datafiles/a.h"\n'}, None,
             "include cycle"),
            ("src/platform/host/x.cc", '#include "lib/x.h"\n', '"lib/x.h" is not found'),
            ({"src/platform/host/x.cc": '#include "other/x.h"\n', "tests/other/x.h": ""}, None,
             '"other/x.h" is in no layer'),
            # The rooms of platform/: each file in one, each include named by
            # the including room's README.
            ("src/platform/x.cc", "#include <string>\n", "belongs in one of its rooms"),
            ("src/platform/base/x.cc", '#include "platform/host/host.h"\n',
             "a room its README.md does not name"),
            ({"src/platform/host/x.cc": '#include "platform/name.h"\n',
              "src/platform/name.h": "#pragma once\n"}, None, "is in no room"),
            ("src/platform/disc/x.h", "#pragma once\n", "a room says what it holds"),
            ("src/platform/disc/README.md", "# discs\n", 'no line "Uses: ..."'),
            ("src/platform/disc/README.md", "Uses: base, tape\n", "'tape', which is no room"),
            # Any folder of the layers may have rooms: a room includes the
            # rooms its README names, and never its folder's top.
            ({"src/control/tally/README.md": "Uses: nothing\n",
              "src/control/tally/count.h": '#pragma once\n#include "control/program.h"\n'},
             None, 'control/tally/ includes "control/program.h" from the top of control/'),
            ({**TALLY, "src/control/notes/README.md": "Uses: nothing\n",
              "src/control/notes/note.h": '#pragma once\n#include "control/tally/count.h"\n'},
             None, 'control/notes/ includes "control/tally/count.h", a room its README.md '
             "does not name"),
            ("src/ui/windows/x.h", "#pragma once\n",
             "src/ui/windows/README.md: missing: a room says what it holds"),
            ("src/ui/windows/README.md", "Uses: menus\n", "'menus', which is no room"),
            ("src/main.cc", '#include "ui/screen.h"\n', "it only starts control/"),
        ]
        with concurrent.futures.ThreadPoolExecutor(8) as pool:
            found = pool.map(check, [p if text is None else {p: text} for p, text, _ in cases])
            for (path, text, fault), (status, out) in zip(cases, found):
                with self.subTest(path=path, text=text):
                    self.assertEqual(status, 1)
                    self.assertIn(fault, out)

    def test_allowed_includes_pass(self):
        cases = [
            ("src/ui/paint.cc", "#include <condition_variable>\n#include <chrono>\n"),
            ("src/control/run.cc", "#include <cmath>\n#include <string_view>\n"),
            ("src/platform/host/file.cc", "#include <cstdio>\n#include <cdio/iso9660.h>\n"),
            # Tests make files and may include what they need, and a double
            # of their own layer or one below.
            ("src/scan/walk_test.cc", '#include <fstream>\n#include "doubles/fake.h"\n'),
            # And a helper of the tests' own, outside the doubles (a program
            # file that takes it is a fault above).
            ({"src/platform/host/x_test.cc": '#include "other/x.h"\n', "tests/other/x.h": ""},
             None),
            # A folder's top includes its rooms, a room the rooms it names,
            # and a room's test what it needs of its folder.
            ({**TALLY, "src/control/run.cc": '#include "control/tally/count.h"\n'}, None),
            ({**TALLY, "src/control/notes/README.md": "Uses: tally\n",
              "src/control/notes/note.h": '#pragma once\n#include "control/tally/count.h"\n'},
             None),
            ({**TALLY, "src/control/tally/count_test.cc": '#include "control/program.h"\n'}, None),
        ]
        for path, text in cases:
            extra = path if text is None else {path: text}
            self.assertEqual(check(extra), (0, ""), f"{path}: {text}")

    def test_what_a_header_reaches_is_held_by_the_objects(self):
        # <string> is allowed, and declares getenv too: the include passes,
        # and the object built from it fails scripts/check-symbols.
        text = '#include <string>\nconst char* Home() { return std::getenv("HOME"); }\n'
        self.assertEqual(check({"src/ui/home.cc": text}), (0, ""))
        with tempfile.TemporaryDirectory() as top:
            lay_out(top, {"src/ui/home.cc": text})
            obj = os.path.join(top, "vorn_core.dir", "src", "ui", "home.cc.o")
            os.makedirs(os.path.dirname(obj))
            subprocess.run([os.environ.get("CXX", "c++"), "-std=c++20", "-c",
                            os.path.join(top, "src", "ui", "home.cc"), "-o", obj], check=True)
            symbols = os.path.join(os.path.dirname(SCRIPT), "check-symbols")
            done = subprocess.run([sys.executable, symbols, obj], capture_output=True, text=True)
            self.assertEqual(done.returncode, 1)
            self.assertIn("src/ui/home.cc: calls getenv, a host call", done.stdout)

    def test_test_double_above_the_test_is_found(self):
        status, out = check({
            "tests/doubles/fake_screen.h": '#pragma once\n#include "ui/screen.h"\n',
            "src/datafiles/record_test.cc": '#include "doubles/fake_screen.h"\n',
        })
        self.assertEqual(status, 1)
        self.assertIn('datafiles/ reaches ui/ through "doubles/fake_screen.h"', out)


if __name__ == "__main__":
    SCRIPT = sys.argv.pop(1)
    loader = importlib.machinery.SourceFileLoader("check_layers", SCRIPT)
    SCRIPT_MODULE = importlib.util.module_from_spec(
        importlib.util.spec_from_loader("check_layers", loader))
    loader.exec_module(SCRIPT_MODULE)
    unittest.main()
