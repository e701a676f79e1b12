#!/usr/bin/env python3
"""Makes a synthetic CD-ROM tree for the benchmark, or reuses one made before.

    make_tree.py [DEST] --dirs N --entries M --seed S [--lower] [--wild W] [--size-cap B]

The tree goes to DEST/tree-dN-eM-sS (DEST defaults to /tmp/vorn-bench) and its
path is printed on the last line. Every directory, a few levels deep below the
tree's root, has upper-case 8.3 names and a FILES.BBS of M entry lines: short
and long descriptions, continuation lines with and without "|", now and then a
heading, an empty line or an entry without a description. About a tenth of the
listed files are absent; a few files are present but not listed. The files are
sparse (no blocks on disk) with sizes from 0 bytes to over 100 MB and dates
between 1985 and 2005.

Variants, each a tree of its own beside the plain one (a suffix on its name):

  --lower       every directory and file name in lower case, FILES.BBS too,
                as a Linux mount of many CDs shows them; the lists' text is
                unchanged, so the tree is the plain one but for the case of
                its names on the host (-lower)
  --wild W      W of the list lines are wildcard names (*.ZIP, F9*.*, Z*.*,
                ?A*.TXT, DOOM1??.ZIP ...) among the ordinary entries, spread
                over the directories; with --dirs 1 one wide directory (-wW)
  --size-cap B  file sizes folded into 0..B, so the files can be written
                out, as into a disc image (-capB)

The same parameters and seed give the same tree, byte for byte, however many
worker processes build it: every directory draws from its own random stream,
seeded by the seed and the directory's number. A finished tree is marked by
DEST/tree-dN-eM-sS.json and reused when asked for again; a tree that was cut
short is made afresh.
"""

import argparse
import json
import multiprocessing
import os
import random
import shutil
import sys
import time

DEFAULT_CACHE = "/tmp/vorn-bench"
LIST_NAME = "FILES.BBS"
DESC_COLUMN = 14  # the description starts in this column (1-based)
FORMAT_VERSION = 2  # bump when the tree's content changes, so old caches are rebuilt

AREA_WORDS = [
    "GAMES", "UTILS", "GRAPHICS", "SOUND", "MUSIC", "MODS", "COMMS", "BBS", "DOORS",
    "PROGRAM", "PASCAL", "CLANG", "ASM", "BASIC", "WINDOWS", "OS2", "DOS", "TEXT",
    "EDITORS", "ARCHIVE", "VIRUS", "NETWORK", "HAMRADIO", "SCIENCE", "MATH", "EDUCATE",
    "BUSINESS", "FINANCE", "DATABASE", "PRINTER", "FONTS", "GIF", "PCX", "ANIMATE",
    "DEMOS", "INTROS", "ADVENTUR", "ARCADE", "PUZZLE", "STRATEGY", "SPORTS", "CARDS",
    "HOME", "COOKING", "HEALTH", "RELIGION", "HUMOR", "MISC", "NEWS", "MAGAZINE",
    "DISKUTIL", "MEMORY", "SCREEN", "KEYBOARD", "MOUSE", "CDROM", "MODEM", "FAX",
]
DIR_EXTENSIONS = ["OLD", "NEW", "DOS", "WIN", "ALL"]

FILE_EXTENSIONS = (
    ["ZIP"] * 30 + ["ARJ"] * 10 + ["LZH"] * 6 + ["EXE"] * 8 + ["COM"] * 3 + ["TXT"] * 8
    + ["DOC"] * 4 + ["GIF"] * 6 + ["MOD"] * 3 + ["PAS"] * 2 + ["C"] * 2 + ["BAS"] * 2
    + ["DAT"] * 2 + ["ZOO"] * 1 + ["PAK"] * 1 + ["S3M"] * 1 + ["WAV"] * 2 + [""] * 3
)
NAME_PARTS = [
    "DOOM", "WOLF", "KEEN", "PK", "ARJ", "LHA", "QEDIT", "TED", "FRED", "TETR", "SNAKE",
    "CHESS", "GO", "POKER", "BJ", "MINE", "SOKO", "MAZE", "TREK", "WAR", "STAR", "FLY",
    "SIM", "CAD", "PAINT", "VGA", "SB", "GUS", "MIDI", "TRACK", "PLAY", "VIEW", "CONV",
    "DISK", "FMT", "COPY", "SCAN", "CLEAN", "MEM", "CACHE", "TSR", "KEY", "CLOCK", "CAL",
    "BANK", "TAX", "LEDGR", "DB", "FORM", "LABEL", "FONT", "PRN", "TERM", "FAX", "MAIL",
    "NODE", "FIDO", "QWK", "DOOR", "LORD", "BRE", "TW", "NET", "IPX", "TCP", "FTP",
]
DESC_WORDS = (
    "the a an and or for with of to in on by from all new best fast small full free "
    "shareware freeware registered version update patch demo game games arcade shooter "
    "adventure puzzle strategy card board chess utility utilities editor viewer player "
    "converter compressor archiver backup disk memory manager cache screen saver mouse "
    "keyboard printer driver drivers sound blaster gravis ultrasound midi music module "
    "tracker graphics vga svga ega cga 256 colour colours high resolution animation "
    "picture pictures font fonts text file files directory tree menu system dos windows "
    "os/2 386 486 pentium ram xms ems modem terminal fax bbs door doors fidonet qwk mail "
    "reader offline network novell lantastic database spreadsheet accounting tax home "
    "finance budget recipe bible dictionary language tutor math science chemistry "
    "physics astronomy star map planet weather source code pascal basic assembler c++ "
    "library routines toolkit compiler debugger requires needs supports includes "
    "documentation manual registration shareware. release beta final complete collection "
    "pack of over 100 levels players multi-player network play two-player joystick "
    "support sound effects digitized speech fast-paced addictive classic clone"
).split()
HEADINGS = [
    "==========================================================================",
    "   Files in this area are shareware: register what you use!",
    "  -------------------------------------------------------------------",
    "   Uploaded from the original distribution disks.",
]

FIRST_DATE = 473385600  # 1 January 1985, 00:00 UTC
LAST_DATE = 1136073599  # 31 December 2005, 23:59:59 UTC


class Variant:
    """How a tree differs from the plain one of its size and seed."""

    # What the `wild` extra lines are: "mixed" wildcards from broad to narrow
    # (wildcard_pattern); "narrow" ones made from a name of the directory
    # ("?0012345.ZIP", "B?C0059.*"), each matching it; "exact": those names
    # themselves, the yardstick of the narrow ones.
    LINE_KINDS = ("mixed", "narrow", "exact")

    def __init__(self, lower=False, wild=0, size_cap=0, lines="mixed"):
        assert lines in self.LINE_KINDS
        self.lower = lower
        self.wild = wild
        self.size_cap = size_cap
        self.lines = lines

    def suffix(self):
        kind = "" if self.lines == "mixed" else "-" + self.lines
        return (("-lower" if self.lower else "") + ("-w%d%s" % (self.wild, kind) if self.wild else "")
                + ("-cap%d" % self.size_cap if self.size_cap else ""))

    def host(self, name):
        return name.lower() if self.lower else name


PLAIN = Variant()


def tree_key(dirs, entries, seed, variant=PLAIN):
    return "tree-d%d-e%d-s%d%s" % (dirs, entries, seed, variant.suffix())


def wildcard_pattern(rng):
    """A wildcard name as lists hold them, from broad to narrow; some match nothing."""
    roll = rng.random()
    ext = rng.choice([e for e in FILE_EXTENSIONS if e])
    if roll < 0.2:
        return "*." + ext                                          # *.ZIP
    if roll < 0.45:
        part = rng.choice(NAME_PARTS)
        return part[:rng.randint(1, min(4, len(part)))] + "*.*"    # DOOM*.*, D*.*
    if roll < 0.6:
        return rng.choice("ABCDEFGHIJKLMNOPQRSTUVWXYZ") + "%d*.*" % rng.randint(0, 9)  # F9*.*
    if roll < 0.75:
        return "?" + rng.choice("ABCDEFGHIJKLMNOPQRSTUVWXYZ") + "*." + ext  # ?A*.TXT
    if roll < 0.9:
        part = rng.choice(NAME_PARTS)[:5]
        return part + "%d??.%s" % (rng.randint(0, 9), ext)        # DOOM1??.ZIP
    return rng.choice(NAME_PARTS)[:3] + "*." + ext[:2] + "?"      # KEE*.ZI?


def narrow_line(rng, name, lines):
    """An extra line that names `name`: by a narrow wildcard, or exactly."""
    if lines == "exact":
        return name
    base, _, ext = name.partition(".")
    if rng.random() < 0.5 or len(base) < 3:
        return "?" + name[1:]                      # ?0012345.ZIP
    return base[0] + "?" + base[2:] + ".*"         # B?C0059.*


def plan_directories(dirs, seed):
    """The tree's shape: the relative host paths of all directories, breadth-first.

    Fan-outs around the cube root of the count keep the tree about three levels
    deep, so even the deepest DOS path stays well below 60 characters.
    """
    rng = random.Random("%d/shape" % seed)
    fanout = max(2, round(dirs ** (1.0 / 3.0)))
    paths = []
    queue = [""]
    head = 0
    while len(paths) < dirs:
        parent = queue[head]
        head += 1
        want = min(dirs - len(paths), rng.randint(max(1, fanout // 2), fanout + fanout // 2))
        if parent == "":
            want = min(dirs, fanout)  # the root gets the plain fan-out
        taken = set()
        for _ in range(want):
            name = directory_name(rng, taken)
            taken.add(name)
            path = name if parent == "" else parent + "/" + name
            paths.append(path)
            queue.append(path)
    return paths


def directory_name(rng, taken):
    while True:
        base = rng.choice(AREA_WORDS)
        if rng.random() < 0.5 or base in taken:
            base = base[:6] + "%02d" % rng.randint(0, 99)
        name = base
        if rng.random() < 0.03:
            name = base + "." + rng.choice(DIR_EXTENSIONS)
        if name not in taken:
            return name


def file_name(rng, taken):
    while True:
        base = rng.choice(NAME_PARTS)
        if rng.random() < 0.7:
            base += str(rng.randint(0, 999))
        if rng.random() < 0.2:
            base += rng.choice("ABCDEFGHIJKLMNOPQRSTUVWXYZ")
        base = base[:8]
        ext = rng.choice(FILE_EXTENSIONS)
        name = base + "." + ext if ext else base
        if name not in taken and name != LIST_NAME:
            return name


def words(rng, length):
    out = []
    size = -1
    while size < length:
        word = rng.choice(DESC_WORDS)
        out.append(word)
        size += len(word) + 1
    text = " ".join(out)
    return text[0].upper() + text[1:]


def description(rng):
    """Mostly one line; about a third long enough to wrap, a few very long."""
    roll = rng.random()
    if roll < 0.6:
        return words(rng, rng.randint(8, 42))
    if roll < 0.95:
        return words(rng, rng.randint(45, 140))
    return words(rng, rng.randint(140, 330))


def file_size(rng):
    roll = rng.random()
    if roll < 0.02:
        return 0
    if roll < 0.12:
        return rng.randint(1, 1023)
    if roll < 0.99:
        return int(10 ** rng.uniform(3, 7.3))
    return rng.randint(100_000_000, 150_000_000)  # wider than the size column


def make_directory(args):
    """Fills one directory: its files and its FILES.BBS. Returns its counts."""
    root, index, rel, entries, seed, variant, wild = args
    rng = random.Random("%d/%d" % (seed, index))
    where = os.path.join(root, variant.host(rel))
    taken = set(n.upper() for n in os.listdir(where))  # the subdirectories already made
    # Wildcard lines draw from a stream of their own: the rest of the
    # directory is the plain tree's.
    wild_rng = random.Random("%d/%d/wild" % (seed, index))
    wild_before = set(wild_rng.sample(range(entries), min(wild, entries))) if wild else ()
    lines = []
    if rng.random() < 0.3:
        lines.append(rng.choice(HEADINGS))
        lines.append("")
    present = absent = 0
    files = []
    for number in range(entries):
        if number in wild_before and variant.lines == "mixed":
            lines.append(wildcard_pattern(wild_rng).ljust(DESC_COLUMN - 1) + description(wild_rng))
        name = file_name(rng, taken)
        taken.add(name)
        if number in wild_before and variant.lines != "mixed":
            lines.append(narrow_line(wild_rng, name, variant.lines).ljust(DESC_COLUMN - 1)
                         + description(wild_rng))
        roll = rng.random()
        if roll < 0.02:
            lines.append(name)  # an entry without a description
        else:
            lines.append(name.ljust(DESC_COLUMN - 1) + description(rng))
        extra = rng.random()
        if extra < 0.12:
            for _ in range(rng.randint(1, 3)):
                lines.append(" " * (DESC_COLUMN - 1) + "| " + words(rng, rng.randint(10, 60)))
        elif extra < 0.22:
            for _ in range(rng.randint(1, 2)):
                lines.append(" " * rng.randint(2, DESC_COLUMN - 1) + words(rng, rng.randint(10, 60)))
        elif extra < 0.24:
            lines.append("")
        if rng.random() < 0.1:
            absent += 1
        else:
            present += 1
            files.append(name)
    for _ in range(entries // 30):  # present on the disc but not listed
        name = file_name(rng, taken)
        taken.add(name)
        files.append(name)
    list_path = os.path.join(where, variant.host(LIST_NAME))
    with open(list_path, "wb") as out:
        out.write(("\r\n".join(lines) + "\r\n").encode("ascii"))
    os.utime(list_path, (LAST_DATE, LAST_DATE))
    for name in files:
        fd = os.open(os.path.join(where, variant.host(name)),
                     os.O_WRONLY | os.O_CREAT | os.O_TRUNC, 0o644)
        try:
            size = file_size(rng)
            if variant.size_cap:
                size %= variant.size_cap + 1
            os.ftruncate(fd, size)
            stamp = rng.randint(FIRST_DATE, LAST_DATE)
            os.utime(fd, (stamp, stamp))
        finally:
            os.close(fd)
    return present, absent


def build(cache, dirs, entries, seed, jobs, variant):
    key = tree_key(dirs, entries, seed, variant)
    final = os.path.join(cache, key)
    partial = final + ".partial"
    shutil.rmtree(partial, ignore_errors=True)
    os.makedirs(partial)
    paths = plan_directories(dirs, seed)
    for rel in paths:
        os.mkdir(os.path.join(partial, variant.host(rel)))
    # The wildcard lines spread evenly, the first directories taking the rest.
    work = [(partial, i, rel, entries, seed, variant,
             variant.wild // dirs + (1 if i < variant.wild % dirs else 0))
            for i, rel in enumerate(paths)]
    if jobs > 1 and dirs > 50:
        with multiprocessing.Pool(jobs) as pool:
            counts = pool.map(make_directory, work, chunksize=64)
    else:
        counts = [make_directory(item) for item in work]
    if os.path.exists(final):
        shutil.rmtree(final)
    os.rename(partial, final)
    info = {
        "version": FORMAT_VERSION,
        "dirs": dirs,
        "entries_per_dir": entries,
        "seed": seed,
        "lower": variant.lower,
        "wild": variant.wild,
        "lines": variant.lines,
        "size_cap": variant.size_cap,
        "listed": dirs * entries,
        "present": sum(c[0] for c in counts),
        "absent": sum(c[1] for c in counts),
        "max_depth": max(p.count("/") + 1 for p in paths),
        "path": final,
    }
    with open(final + ".json.tmp", "w") as out:
        json.dump(info, out, indent=1)
    os.rename(final + ".json.tmp", final + ".json")
    return info


def ensure_tree(cache, dirs, entries, seed, jobs=None, force=False, log=sys.stderr,
                variant=PLAIN):
    """Returns the info of the wanted tree, making it only when no finished one is cached."""
    if dirs < 1 or entries < 0 or variant.wild < 0 or variant.size_cap < 0:
        raise ValueError("need at least one directory and no negative count")
    if variant.wild > dirs * entries:
        raise ValueError("more wildcard lines than entries")
    final = os.path.join(cache, tree_key(dirs, entries, seed, variant))
    if not force:
        try:
            with open(final + ".json") as f:
                info = json.load(f)
            if info.get("version") == FORMAT_VERSION and os.path.isdir(final):
                return info
        except (OSError, ValueError):
            pass
    if os.path.exists(final + ".json"):
        os.remove(final + ".json")
    started = time.monotonic()
    print("making %s (%d directories x %d entries)..." % (final, dirs, entries), file=log, flush=True)
    info = build(cache, dirs, entries, seed, jobs or os.cpu_count() or 1, variant)
    print("made in %.1f s" % (time.monotonic() - started), file=log, flush=True)
    return info


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("dest", nargs="?", default=DEFAULT_CACHE,
                        help="cache directory for the trees (default %s)" % DEFAULT_CACHE)
    parser.add_argument("--dirs", type=int, required=True, help="number of directories")
    parser.add_argument("--entries", type=int, required=True, help="entry lines per FILES.BBS")
    parser.add_argument("--seed", type=int, default=1)
    parser.add_argument("--jobs", type=int, default=None, help="worker processes (default: all cores)")
    parser.add_argument("--force", action="store_true", help="make the tree afresh even if cached")
    parser.add_argument("--lower", action="store_true", help="lower-case host names")
    parser.add_argument("--wild", type=int, default=0, help="wildcard lines in all (default 0)")
    parser.add_argument("--size-cap", type=int, default=0, help="largest file size (default none)")
    args = parser.parse_args()
    try:
        info = ensure_tree(args.dest, args.dirs, args.entries, args.seed, args.jobs, args.force,
                           variant=Variant(args.lower, args.wild, args.size_cap))
    except (OSError, ValueError) as err:
        print("make_tree: %s" % err, file=sys.stderr)
        return 1
    print("%d listed entries, %d present, %d absent, depth %d" % (
        info["listed"], info["present"], info["absent"], info["max_depth"]), file=sys.stderr)
    print(info["path"])
    return 0


if __name__ == "__main__":
    sys.exit(main())
