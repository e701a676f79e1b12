"""The includes of the program's files as the compiler reads them, for
scripts/check-layers.

Each translation unit is run through the preprocessor, which reports every
include directive it obeys (-dI) in the file it stands in (its line
markers); each is then found on the unit's own include path as the
compiler finds it.
"""

import concurrent.futures
import json
import os
import re
import shlex
import shutil
import subprocess
import tempfile

MARKER = re.compile(r'^# (\d+) "((?:[^"\\]|\\.)*)"')
DIRECTIVE = re.compile(r"^#\s*(?:include|include_next|import)\s*([<\"])(.*?)[>\"]")
# gcc's words and clang's for an include of no file.
MISSING = re.compile(r"^(.*?):(\d+):\d+: fatal error: '?(.*?)'?(?:: No such file or directory"
                     r"| file not found)$", re.MULTILINE)
FAILED = re.compile(r"^(.*?):(\d+):\d+: (?:fatal )?error: (.*)$", re.MULTILINE)
# Compiler options that make something other than preprocessed text.
DROPPED_WITH_VALUE = {"-o", "-MF", "-MT", "-MQ"}
DROPPED = {"-c", "-MD", "-MMD", "-M", "-MM", "-MP", "-Werror"}
BATCH = 12
# The folders of the project's files: the program and the test doubles.
FOLDERS = ("src", os.path.join("tests", "doubles"))


class Include:
    """One include directive the preprocessor obeyed."""

    def __init__(self, path, line, angle, name, found, missing):
        self.path = path  # the file it stands in, absolute
        self.line = line
        self.angle = angle
        self.name = name  # as the compiler read it, a macro expanded
        self.found = found  # the file it names, absolute; None when none
        self.missing = missing  # the compiler found no such file


class Unit:
    """Files run through the preprocessor with one command line."""

    def __init__(self, compiler, flags, directory, files, headers=False):
        self.compiler = compiler
        self.flags = flags
        self.directory = directory
        self.files = files
        self.headers = headers

    def search_path(self):
        """The directories of -iquote, of -I and of -isystem, in that order."""
        quote, user, system = [], [], []
        words = iter(self.flags)
        for word in words:
            for option, into in (("-iquote", quote), ("-isystem", system), ("-I", user)):
                if word.startswith(option):
                    place = word[len(option):] or next(words, "")
                    into.append(os.path.normpath(os.path.join(self.directory, place)))
                    break
        return quote, user + system


def preprocessor_flags(arguments, source):
    """A compile command's flags, less its output and its source."""
    flags = []
    words = iter(arguments[1:])
    for word in words:
        if word in DROPPED_WITH_VALUE:
            next(words, None)
        elif word not in DROPPED and word != source:
            flags.append(word)
    return flags


def units_from(commands_file, top):
    """The units of compile_commands.json that are files of src/ and tests/doubles/."""
    with open(commands_file, encoding="utf-8") as text:
        entries = json.load(text)
    groups = {}
    for entry in entries:
        directory = entry.get("directory", ".")
        arguments = entry.get("arguments") or shlex.split(entry["command"])
        source = entry["file"]
        path = os.path.normpath(os.path.join(directory, source))
        if not in_project(top, path):
            continue
        key = (arguments[0], tuple(preprocessor_flags(arguments, source)), directory)
        groups.setdefault(key, []).append(path)
    return [Unit(c, list(f), d, sorted(files)) for (c, f, d), files in groups.items()]


def composed_units(top):
    """Every .cc of src/ and tests/doubles/, with the flags the build gives them."""
    flags = ["-std=c++20", "-I", os.path.join(top, "src"), "-I", os.path.join(top, "tests")]
    if shutil.which("pkg-config"):
        done = subprocess.run(["pkg-config", "--cflags-only-I", "libiso9660", "libcdio",
                               "libarchive"], capture_output=True, text=True)
        if done.returncode == 0:
            flags += done.stdout.split()
    files = [f for f in project_files(top) if f.endswith(".cc")]
    return [Unit(os.environ.get("CXX", "c++"), flags, top, files)]


def in_project(top, path):
    return any(path.startswith(os.path.join(top, d) + os.sep) for d in FOLDERS)


def project_files(top):
    for folder in FOLDERS:
        for base, _, names in os.walk(os.path.join(top, folder)):
            for name in sorted(names):
                if name.endswith((".h", ".cc")):
                    yield os.path.join(base, name)


def find(unit, includer, angle, name):
    """The file an include names, found as the compiler finds it: a name in
    quotes beside its includer first."""
    quote, both = unit.search_path()
    places = ([] if angle else [os.path.dirname(includer)] + quote) + both
    for place in places:
        candidate = os.path.normpath(os.path.join(place, name))
        if os.path.isfile(candidate):
            return candidate
    return None


def preprocess(command, directory):
    """The lines of the preprocessor's output that begin with "#" (line
    markers and the includes of -dI), each with its number in the output,
    and what it said on standard error. grep picks them out of the
    megabytes the standard headers make."""
    with tempfile.TemporaryFile() as errors:
        compiler = subprocess.Popen(command, cwd=directory, stdout=subprocess.PIPE,
                                    stderr=errors)
        picked = subprocess.run(["grep", "-a", "-n", "^#"], stdin=compiler.stdout,
                                capture_output=True)
        compiler.stdout.close()
        compiler.wait()
        errors.seek(0)
        return picked.stdout.decode("latin-1").splitlines(), errors.read().decode("latin-1")


def read_batch(top, unit, files):
    """The includes of `files`, run through the preprocessor in one process;
    and the errors it stopped on (a file, a line, the reason)."""
    command = [unit.compiler, *unit.flags, "-E", "-dI", "-w"]
    if unit.headers:
        command += ["-x", "c++"]
    try:
        lines, errors = preprocess(command + files, unit.directory)
    except OSError as error:
        return None, [(None, 0, f"{unit.compiler} cannot be run: {error.strerror}")]
    missing = {(os.path.normpath(os.path.join(unit.directory, m.group(1))), int(m.group(2)),
                m.group(3)) for m in MISSING.finditer(errors)}
    found = []
    paths = {}  # a line marker's file name: its path, None outside the project
    path, line, marked_at = None, 0, 0
    for numbered in lines:
        number, _, text = numbered.partition(":")
        marker = MARKER.match(text)
        if marker:
            name = marker.group(2)
            if name not in paths:
                spelt = name.encode("latin-1").decode("unicode_escape") if "\\" in name else name
                full = os.path.normpath(os.path.join(unit.directory, spelt))
                # The includes of system and library headers are none of ours.
                paths[name] = full if in_project(top, full) else None
            path = paths[name]
            line, marked_at = int(marker.group(1)), int(number)
            continue
        directive = DIRECTIVE.match(text) if path is not None else None
        if not directive:
            continue
        # The marker's line comes next after it, and so on down.
        at = line + int(number) - marked_at - 1
        angle, name = directive.group(1) == "<", directive.group(2)
        gone = (path, at, name) in missing
        found.append(Include(path, at, angle, name, None if gone else
                             find(unit, path, angle, name), gone))
    stops = [(os.path.normpath(os.path.join(unit.directory, m.group(1))), int(m.group(2)),
              m.group(3)) for m in FAILED.finditer(errors) if not MISSING.match(m.group(0))]
    return found, stops


def read_includes(top, units):
    """Every include of the project's files, from the units and then from the
    files no unit reached; and the errors the preprocessor stopped on."""
    includes, stops = {}, []

    def run(batches):
        with concurrent.futures.ThreadPoolExecutor(min(8, os.cpu_count() or 1)) as pool:
            for found, stopped in pool.map(lambda b: read_batch(top, *b), batches):
                stops.extend(stopped)
                for include in found or []:
                    if in_project(top, include.path):
                        key = (include.path, include.line, include.name)
                        includes.setdefault(key, include)

    run([(u, u.files[i:i + BATCH]) for u in units for i in range(0, len(u.files), BATCH)])
    read = {i.path for i in includes.values()} | {i.found for i in includes.values()}
    read |= {f for u in units for f in u.files}
    # And what no unit read: headers, and a source the build does not know yet.
    rest = [f for f in project_files(top) if f not in read]
    batches = []
    def is_test(path):
        return path.endswith("_test.cc")

    for folder in FOLDERS:
        base = os.path.join(top, folder) + os.sep
        for tests in (False, True):
            def kin(f):
                return f.startswith(base) and is_test(f) == tests

            files = [f for f in rest if kin(f)]
            if not files or not units:
                continue
            # With the flags of the unit that holds most of that folder's
            # files of the same kind: a test (one the build leaves out here,
            # a Windows host's) with the tests' include path.
            like = max(units, key=lambda u: sum(kin(f) for f in u.files))
            alone = Unit(like.compiler, like.flags, like.directory, files, headers=True)
            batches += [(alone, files[i:i + BATCH]) for i in range(0, len(files), BATCH)]
    run(batches)
    return sorted(includes.values(), key=lambda i: (i.path, i.line)), stops
