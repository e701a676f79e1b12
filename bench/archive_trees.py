"""Trees of archives for the describe axes, and merged archives of a tree.

describe_tree() makes COUNT small archives of one format (ZIP, ARJ or 7z),
ARCHIVES_PER_DIR to a directory, each holding a PROGRAM.EXE of 4 to 40 KB and
a FILE_ID.DIZ of one to four lines, twice: in bare/ with no lists (what
--describe reads) and, hard-linked, in listed/ with a FILES.BBS that gives
each archive its DIZ's first line (the same tree with lists). Every other ZIP
is stored, the others deflated; every other 7z is solid; an ARJ's program is
packed and its FILE_ID.DIZ stored. The members carry dates of 1990 to 1999.

merged_archive() packs a tree into one tar.xz, its members in name order and
its files' bytes random.

Both are made once and kept beside the trees (a .done marker), the same
bytes for the same seed.
"""

import io
import multiprocessing
import os
import random
import shutil
import subprocess
import tarfile
import tempfile
import time
import zipfile

ARCHIVES_PER_DIR = 100
FORMAT_VERSION = 1  # bump when the archives' content changes
EXTENSION = {"zip": "ZIP", "arj": "ARJ", "7z": "7Z"}
TOOL = {"zip": None, "arj": "arj", "7z": "7z"}
FIRST_DATE = 631152000  # 1990-01-01
LAST_DATE = 946684799  # 1999-12-31
WORDS = ("setup install run the game with sound blaster support and a new level editor "
         "shareware version registered copy of this utility for dos disk tools").split()


def missing_tool(kind):
    """Why archives of this format cannot be made here, or None."""
    tool = TOOL[kind]
    if tool and shutil.which(tool) is None:
        return "%s is not installed (Debian package %s)" % (
            tool, "p7zip-full" if kind == "7z" else tool)
    return None


def archive_content(seed, number, text):
    """The program's bytes, the DIZ's lines and the date of archive `number`."""
    rng = random.Random("%d/archive/%d" % (seed, number))
    start = rng.randrange(len(text) // 2)
    program = text[start:start + rng.randint(4 * 1024, 40 * 1024)]
    lines = ["Archive %d of the benchmark, %s" % (number, " ".join(rng.sample(WORDS, 5)))]
    lines += [" ".join(rng.sample(WORDS, rng.randint(3, 8))) for _ in range(rng.randint(0, 3))]
    return program, lines, rng.randint(FIRST_DATE, LAST_DATE)


def make_zip(path, number, program, diz, stamp):
    method = zipfile.ZIP_STORED if number % 2 == 0 else zipfile.ZIP_DEFLATED
    when = time_tuple(stamp)
    with zipfile.ZipFile(path, "w", method) as archive:
        for name, data in (("PROGRAM.EXE", program), ("FILE_ID.DIZ", diz)):
            info = zipfile.ZipInfo(name, when)
            info.compress_type = method
            archive.writestr(info, data)


def time_tuple(stamp):
    return time.gmtime(stamp)[:6]


def make_with_tool(kind, path, number, program, diz, stamp, scratch):
    """An ARJ or 7z archive made by its own tool from the members written to `scratch`."""
    for name, data in (("PROGRAM.EXE", program), ("FILE_ID.DIZ", diz)):
        member = os.path.join(scratch, name)
        with open(member, "wb") as f:
            f.write(data)
        os.utime(member, (stamp, stamp))
    quiet = {"stdout": subprocess.DEVNULL, "stderr": subprocess.DEVNULL, "cwd": scratch,
             "check": True}
    if kind == "arj":
        subprocess.run(["arj", "a", "-y", "-m1", path, "PROGRAM.EXE"], **quiet)
        subprocess.run(["arj", "a", "-y", "-m0", path, "FILE_ID.DIZ"], **quiet)
    else:
        solid = "-ms=on" if number % 2 == 0 else "-ms=off"
        subprocess.run(["7z", "a", "-t7z", solid, "-bd", path, "PROGRAM.EXE", "FILE_ID.DIZ"],
                       **quiet)
    os.utime(path, (stamp, stamp))


def make_directory(job):
    """One directory of archives in bare/ and listed/ (hard links, and a FILES.BBS)."""
    kind, top, seed, first, count = job
    text = program_text(seed)
    name = "AREA%04d" % (first // ARCHIVES_PER_DIR)
    bare = os.path.join(top, "bare", name)
    listed = os.path.join(top, "listed", name)
    os.makedirs(bare)
    os.makedirs(listed)
    lines = []
    with tempfile.TemporaryDirectory(dir=top) as scratch:
        for number in range(first, first + count):
            program, diz_lines, stamp = archive_content(seed, number, text)
            diz = ("\r\n".join(diz_lines) + "\r\n").encode("ascii")
            file_name = "ARC%05d.%s" % (number, EXTENSION[kind])
            path = os.path.join(bare, file_name)
            if kind == "zip":
                make_zip(path, number, program, diz, stamp)
                os.utime(path, (stamp, stamp))
            else:
                make_with_tool(kind, path, number, program, diz, stamp, scratch)
            os.link(path, os.path.join(listed, file_name))
            lines.append("%-13s%s\r\n" % (file_name, diz_lines[0]))
    with open(os.path.join(listed, "FILES.BBS"), "w", newline="") as f:
        f.write("".join(lines))


def program_text(seed):
    """64 KB of text-like bytes the programs are cut from (they pack as programs do)."""
    rng = random.Random("%d/program" % seed)
    return " ".join(rng.choice(WORDS) + str(rng.randrange(100)) for _ in range(12_000)).encode()[
        :64 * 1024]


def describe_tree(cache, kind, count, seed, log):
    """The tree of `count` archives of `kind`: its top (bare/ and listed/ below it)."""
    top = os.path.join(cache, "describe-%s-%d-s%d-v%d" % (kind, count, seed, FORMAT_VERSION))
    if os.path.exists(top + ".done"):
        return top
    log("making %s..." % top)
    shutil.rmtree(top, ignore_errors=True)
    os.makedirs(top)
    jobs = [(kind, top, seed, first, min(ARCHIVES_PER_DIR, count - first))
            for first in range(0, count, ARCHIVES_PER_DIR)]
    with multiprocessing.Pool(min(8, os.cpu_count() or 1)) as pool:
        pool.map(make_directory, jobs)
    open(top + ".done", "w").close()
    return top


def merged_archive(info, seed, log):
    """The tree of `info` as one tar.xz beside it, made once: its members in
    name order, each file's bytes random (they do not pack, as a disc's
    archives do not), so reading the archive costs what unpacking costs."""
    path = info["path"] + ".tar.xz"
    if os.path.exists(path + ".done"):
        return path
    log("making %s..." % path)
    block = random.Random("%d/merged" % seed).randbytes(1 << 20)
    with tarfile.open(path + ".tmp", "w:xz", preset=1, format=tarfile.GNU_FORMAT) as tar:
        for folder, dirs, files in os.walk(info["path"]):
            dirs.sort()
            for name in dirs + sorted(files):
                host = os.path.join(folder, name)
                member = tar.gettarinfo(host, os.path.relpath(host, info["path"]))
                if not member.isfile():
                    tar.addfile(member)
                    continue
                start = (member.size * 7919) % (len(block) - member.size)
                tar.addfile(member, io.BytesIO(block[start:start + member.size]))
    os.rename(path + ".tmp", path)
    open(path + ".done", "w").close()
    return path
