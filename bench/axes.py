"""The benchmark's axes beyond the plain tree on a warm disk (run.py's "scale").

    wide     one directory of 1,000 or 100,000 files whose list holds wildcard
             lines among its entries (10 or 100 per 1,000 files); the time per
             file at 100,000 against that at 1,000 files and the same density;
             and 5,000 narrow wildcards made from its names ("?0012345.ZIP")
             against the same lines as those names
    lower    the plain tree with lower-case host names against the same tree
             in upper case
    latency  the plain tree through vorn_latency_fs (a fixed delay on every
             lookup, stat, directory read, open and read), against the floor
             and the floor reading from 8 threads; and one wide directory
             whose list names 2,000 files, beside 20 small ones and alone
    cold     the plain tree with the page cache dropped before every run of
             every program, where the machine lets one drop it
    areas    1,000 and 50,000 directories of 2 entries each: the cost per area,
             against the floor and the floor with 8 threads
    image    the plain tree (its files cut to at most 2 KiB) as an ISO 9660
             image: vorn through a fuseiso mount, and vorn reading the image
             itself where its drives take images, against the floor on the
             tree the image was made from (the same as its extraction)
    cores    the plain tree on 2 and on 4 processors (taskset), warm and
             with the page cache dropped, against the floor with 8 threads
             on the same processors
    listings how often each program opens a directory to read it, and its
             getdents64 calls, counted with strace: on the local disk (upper
             and lower case), through a fuseiso mount and through the latency
             file system; a count, so it holds on any machine
    startup  a disc of one directory whose list names one file: the cost of
             starting, set up and ending a run, many runs taking turns
    describe 1,000 ZIP archives of 1 MB, every other one deflated, each with a
             FILE_ID.DIZ, in one directory: vorn --describe making its list
             from them, against vorn on the same archives listed in a
             FILES.BBS (a run that only lists the directory); and the bytes
             read of each archive to find its FILE_ID.DIZ

and those of yardstick_axes.py, held against the outside floors (pfloor,
pfloor-cores, pfloor-areas, no-read-ahead), the plain describers
(describe-zip, describe-arj, describe-7z) and the time that merged archives
grow by (merged).

Every case runs vorn and the floor on /dev/null as standard output, a warm-up
and then timed runs taking turns; slow cases get fewer runs (a budget of
seconds per case). Each axis gives a table and its targets.
"""

import contextlib
import json
import os
import shutil
import subprocess
import time

import statistics

import make_tree
import yardstick_axes

AXES = ["scale", "wide", "lower", "latency", "cold", "areas", "image", "describe", "cores",
        "listings", "startup"] + list(yardstick_axes.RUNNERS)

# (files, wildcard lines): the 1,000-file cases have the 100,000-file cases' density.
WIDE_CASES = {"quick": [(1_000, 10), (100_000, 1_000)],
              "full": [(1_000, 10), (1_000, 100), (100_000, 1_000), (100_000, 10_000)]}
# (files, extra lines): narrow wildcards against the same lines as exact names.
NARROW_CASE = {"quick": (10_000, 500), "full": (100_000, 5_000)}
LOWER_SIZES = {"quick": [10_000], "full": [10_000, 100_000]}
LATENCY_SIZES = {"quick": [2_000], "full": [10_000]}
LATENCY_WIDE = 2_000  # files of the one wide directory on the slow medium
LATENCY_BESIDE_DIRS = 20  # small directories of the plain tree beside it
WIDE_BESIDE_NAME = "ZZWIDE"  # the wide directory's name there: last of the top level
COLD_SIZES = {"quick": [10_000], "full": [100_000]}
AREA_COUNTS = {"quick": [1_000], "full": [1_000, 50_000]}
AREA_ENTRIES = 2
IMAGE_SIZES = {"quick": [10_000], "full": [100_000]}
IMAGE_SIZE_CAP = 2048  # bytes: the image holds every file's data
CORES_SIZES = {"quick": [10_000], "full": [100_000]}
CORE_SETS = ["0-1", "0-3"]  # taskset's processor lists: 2 and 4 processors
LISTINGS_SIZE = 10_000
BUDGET = {"quick": 15.0, "full": 60.0}  # seconds of timed runs per case, for slow cases
MOUNT_TIMEOUT = 20.0  # seconds for a FUSE mount to appear

WIDE_RATIO = 1.5
WIDE_GROWTH = 1.2
NARROW_RATIO = 1.3
LOWER_LIMIT = 1.05
SLOW_LIMIT = 1.5  # the cold cache against the 8-thread floor
LATENCY_LIMIT = 1.1  # the slow medium against the 8-thread floor
AREAS_LIMIT = 1.3  # against the serial floor and the 8-thread floor alike
CORES_LIMIT = 1.2  # against the 8-thread floor on the same processors
LISTINGS_LIMIT = 1.05  # directory opens against the floor's
REQUESTS_LIMIT = 1.05  # getattr and lookup requests to the latency mount against the floor's
IMAGE_RATIO = 1.3
IMAGE_FUSE_SPEEDUP = 5.0
STARTUP_RUNS = {"quick": 200, "full": 500}  # a run takes milliseconds: many, for a steady median
STARTUP_RATIO = 1.5
DROP_CACHES = "/proc/sys/vm/drop_caches"
DESCRIBE_ARCHIVES = {"quick": 1_000, "full": 1_000}
DESCRIBE_ARCHIVE_SIZE = 1 << 20
DESCRIBE_RATIO = 2.0  # against the run that only lists the directory
DESCRIBE_SHARE = 0.01  # of the archives' bytes read


class Context:
    """What every axis needs: the run.py module's measuring, the programs, the places."""

    def __init__(self, bench, binaries, cache, seed, work, runs, quick, latency_us):
        self.bench = bench
        self.binaries = binaries
        self.cache = cache
        self.work = work
        self.seed = seed
        self.runs = runs
        self.size = "quick" if quick else "full"
        self.latency_us = latency_us
        self.tables = []  # (title, rows)
        self.notes = []  # lines printed under the tables: skipped cases and why
        self.checks = []  # (target, value, limit, ok); ok None for a skipped one
        self.listings = []  # (medium, directories, {program: (opens, getdents)}, opens ratio)
        self.requests = None  # (directories, {program: getattr and lookup requests}), latency mount
        self.yardsticks_missing = None  # why floor.c and pfloor.c were not built
        self.budget = BUDGET[self.size]  # seconds of timed runs per slow case

    def ratio(self, row, program="floor", subject="vorn"):
        return ratio(row, program, subject)

    def add_table(self, title, unit, rows):
        add_table(self, title, unit, rows)

    def log(self, text):
        self.bench.log(text)

    def tree(self, dirs, entries, variant=make_tree.PLAIN):
        return make_tree.ensure_tree(self.cache, dirs, entries, self.seed, variant=variant)

    def case(self, label, count, programs, info, trees=None, before_run=None, cpus=None,
             areas=None):
        """Measures `programs` on the tree (`areas`: a program's count of
        areas where its tree has another); a row of the axis table. With a
        base build (--base), its vorn takes its turn beside this one's."""
        if "vorn-base" in self.binaries and "vorn" in programs:
            programs = programs + ["vorn-base"]
        self.log("%s: a warm-up and at least %d runs of %s..." % (
            label, self.runs, ", ".join(programs)))
        results = self.bench.measure(programs, self.binaries, info, self.work, "null", self.runs,
                                     trees=trees, before_run=before_run,
                                     budget=self.budget, cpus=cpus, areas=areas)
        row = {"case": label, "count": count, "programs": programs}
        for program in programs:
            row[program] = self.bench.summarise(results[program], count)
        return row

    def check(self, name, value, limit_text, ok, value_text=None):
        self.checks.append((name, value_text or "%.2f" % value, limit_text, ok))

    def skip(self, name, limit_text, why):
        self.notes.append("%s: skipped: %s" % (name, why))
        self.checks.append((name, "-", limit_text, None))


def ratio(row, program="floor", subject="vorn"):
    """The median of the ratios of the runs that took turns, pair by pair."""
    pairs = zip(row[subject]["runs"], row[program]["runs"])
    return statistics.median(mine / theirs for mine, theirs in pairs)


def spread(row, program, subject):
    pairs = [mine / theirs for mine, theirs in zip(row[subject]["runs"], row[program]["runs"])]
    return min(pairs), max(pairs)


def print_table(title, unit, rows, fmt_time, fmt_peak):
    """A table like the scale one: walls, ratios of the subject (vorn unless a
    row names another) to each other program with the pairs' spread, cpu,
    peaks, time per unit."""
    programs = rows[0]["programs"]
    subject = rows[0].get("subject", "vorn")
    floors = [p for p in programs if p != subject]
    # The count's column: "entries", "areas"; where the unit is a run, "count".
    count = unit[:-1] + "ies" if unit.endswith("y") else unit + "s"
    count = "count" if count == "runs" else count
    header = ["case", count, "runs"] + ["%s wall" % p for p in programs]
    header += ["%s/%s" % (subject, p) for p in floors if subject in programs]
    header += ["%s cpu" % p for p in programs] + ["%s peak" % p for p in programs]
    header += ["%s/%s" % (p, unit) for p in programs]
    table = [header]
    for r in rows:
        line = {"case": r["case"], count: "{:,}".format(r["count"]),
                "runs": str(len(r[programs[0]]["runs"]))}
        for p in programs:
            line["%s wall" % p] = fmt_time(r[p]["wall"])
            line["%s cpu" % p] = fmt_time(r[p]["cpu"])
            line["%s peak" % p] = fmt_peak(r[p]["peak"])
            line["%s/%s" % (p, unit)] = "%.2f us" % (r[p]["per_entry"] * 1e6)
            if p != subject and subject in programs:
                low, high = spread(r, p, subject)
                line["%s/%s" % (subject, p)] = "%.2f (%.2f-%.2f)" % (ratio(r, p, subject), low,
                                                                      high)
        table.append([line[h] for h in header])
    widths = [max(len(row[i]) for row in table) for i in range(len(header))]
    print()
    print(title)
    for n, row in enumerate(table):
        print("  ".join(cell.rjust(w) if i > 0 else cell.ljust(w)
                        for i, (cell, w) in enumerate(zip(row, widths))).rstrip())
        if n == 0:
            print("  ".join("-" * w for w in widths))


def add_table(ctx, title, unit, rows):
    if rows:
        ctx.tables.append((title, unit, rows))


# --- mounts -----------------------------------------------------------------------------


def unmount(mountpoint):
    for tool in (["fusermount3", "-u"], ["fusermount", "-u"], ["fusermount3", "-u", "-z"]):
        if not os.path.ismount(mountpoint):
            return
        if shutil.which(tool[0]):
            subprocess.run(tool + [mountpoint], stderr=subprocess.DEVNULL)


@contextlib.contextmanager
def fuse_mount(argv, mountpoint):
    """Runs a FUSE file system in the foreground while the body runs; always unmounts."""
    unmount(mountpoint)
    os.makedirs(mountpoint, exist_ok=True)
    log_path = mountpoint + ".log"
    with open(log_path, "wb") as log:
        child = subprocess.Popen(argv, stdin=subprocess.DEVNULL, stdout=log, stderr=log,
                                 start_new_session=True)
    try:
        deadline = time.monotonic() + MOUNT_TIMEOUT
        while not os.path.ismount(mountpoint):
            if child.poll() is not None:
                with open(log_path, "rb") as log:
                    said = log.read()[-2000:].decode(errors="replace")
                raise RuntimeError("%s ended with status %d: %s" % (argv[0], child.returncode, said))
            if time.monotonic() > deadline:
                raise RuntimeError("%s: no mount on %s after %.0f s" % (
                    argv[0], mountpoint, MOUNT_TIMEOUT))
            time.sleep(0.02)
        yield mountpoint
    finally:
        unmount(mountpoint)
        try:
            child.wait(timeout=10)
        except subprocess.TimeoutExpired:
            child.kill()
            child.wait()


# --- the axes ---------------------------------------------------------------------------


def run_wide(ctx):
    rows = {}
    for files, wild in WIDE_CASES[ctx.size]:
        info = ctx.tree(1, files, make_tree.Variant(wild=wild))
        label = "{:,} files, {:,} wildcards".format(files, wild)
        rows[(files, wild)] = ctx.case(label, files, ["vorn", "floor"], info)
    for (files, wild), row in rows.items():
        if files == 100_000:
            ctx.check("wide: vorn/floor at 100,000 files, %s wildcard lines" % "{:,}".format(wild),
                      ratio(row), "<= %.1f" % WIDE_RATIO, ratio(row) <= WIDE_RATIO)
            small = rows.get((1_000, wild // 100))
            if small:
                growth = row["vorn"]["per_entry"] / small["vorn"]["per_entry"]
                ctx.check("wide: time per file 100,000 / 1,000 files, %s wildcards per 1,000"
                          % "{:,}".format(wild // 100), growth, "<= %.1f" % WIDE_GROWTH,
                          growth <= WIDE_GROWTH)
    # Narrow wildcards, each made from a name of the directory, against the
    # same lines as those exact names: what a pattern costs over a lookup.
    files, wild = NARROW_CASE[ctx.size]
    narrow = dict(zip(("narrow", "exact"), two_trees(ctx, files, *[
        ("{:,} files, {:,} {} lines".format(files, wild, kind_label),
         ctx.tree(1, files, make_tree.Variant(wild=wild, lines=kind)))
        for kind, kind_label in (("narrow", "narrow wildcard"), ("exact", "exact name"))])))
    slower = narrow["narrow"]["vorn"]["wall"] / narrow["exact"]["vorn"]["wall"]
    ctx.check("wide: vorn with {:,} narrow wildcards / the same lines as names, {:,} files".format(
        wild, files), slower, "<= %.1f" % NARROW_RATIO, slower <= NARROW_RATIO)
    add_table(ctx, "wide directory: one directory, wildcard lines in its list (time per file)",
              "file", list(rows.values()) + [narrow["narrow"], narrow["exact"]])


def two_trees(ctx, count, first, second):
    """vorn and the floor on two trees, (label, info) each, in one measurement
    whose runs take turns, so a machine whose speed drifts moves both alike;
    a row for each tree."""
    ctx.binaries = dict(ctx.binaries, **{"vorn-second": ctx.binaries["vorn"],
                                         "floor-second": ctx.binaries["floor"]})
    (first_label, first_info), (second_label, second_info) = first, second
    both = ctx.case("%s and %s" % (first_label, second_label), count,
                    ["vorn", "vorn-second", "floor", "floor-second"], first_info,
                    trees={"vorn-second": second_info["path"],
                           "floor-second": second_info["path"]})
    return [{"case": label, "count": count, "programs": ["vorn", "floor"],
             "vorn": both["vorn" + suffix], "floor": both["floor" + suffix]}
            for label, suffix in ((first_label, ""), (second_label, "-second"))]


def run_lower(ctx):
    rows = []
    for size in LOWER_SIZES[ctx.size]:
        dirs = size // ctx.bench.ENTRIES_PER_DIR
        upper, lower = two_trees(
            ctx, size, ("{:,} upper case".format(size), ctx.tree(dirs, ctx.bench.ENTRIES_PER_DIR)),
            ("{:,} lower case".format(size),
             ctx.tree(dirs, ctx.bench.ENTRIES_PER_DIR, make_tree.Variant(lower=True))))
        rows += [upper, lower]
        wall = lower["vorn"]["wall"] / upper["vorn"]["wall"]
        ctx.check("lower: vorn lower/upper case wall at {:,}".format(size), wall,
                  "<= %.2f" % LOWER_LIMIT, wall <= LOWER_LIMIT)
        if lower["vorn"]["peak"] and upper["vorn"]["peak"]:
            peak = lower["vorn"]["peak"] / upper["vorn"]["peak"]
            ctx.check("lower: vorn lower/upper case peak at {:,}".format(size), peak,
                      "<= %.2f" % LOWER_LIMIT, peak <= LOWER_LIMIT)
    add_table(ctx, "lower-case host names against the same tree in upper case", "entry", rows)


def tree_with_wide_directory(ctx, dirs, wide_entries):
    """The plain tree of `dirs` directories with one wide directory beside its
    top-level ones, made once of hard links to the two trees' files."""
    small = ctx.tree(dirs, ctx.bench.ENTRIES_PER_DIR)
    wide = ctx.tree(1, wide_entries)
    path = os.path.join(ctx.cache, "%s-beside-%s" % (os.path.basename(small["path"]),
                                                     os.path.basename(wide["path"])))
    marker = path + ".json"
    if not os.path.exists(marker):
        shutil.rmtree(path, ignore_errors=True)
        shutil.copytree(small["path"], path, copy_function=os.link)
        (wide_dir,) = os.listdir(wide["path"])
        shutil.copytree(os.path.join(wide["path"], wide_dir), os.path.join(path, WIDE_BESIDE_NAME),
                        copy_function=os.link)
        info = dict(small, dirs=small["dirs"] + 1, path=path,
                    listed=small["listed"] + wide["listed"])
        with open(marker, "w") as out:
            json.dump(info, out, indent=1)
    with open(marker) as f:
        return json.load(f)


def run_latency(ctx):
    fs = os.path.join(os.path.dirname(ctx.binaries["floor"]), "vorn_latency_fs")
    name = "latency: vorn/floor8 through %d us a request" % ctx.latency_us
    if not os.access(fs, os.X_OK):
        ctx.skip(name, "<= %.1f" % LATENCY_LIMIT,
                 "%s not built (needs libfuse3-dev; fuse3 to mount)" % fs)
        return
    if not os.path.exists("/dev/fuse"):
        ctx.skip(name, "<= %.1f" % LATENCY_LIMIT, "no /dev/fuse on this machine")
        return
    rows = []
    # The plain trees; one wide directory among small ones, which a worker
    # reads ahead of the run; and a disc of that one directory alone, which
    # the run reads itself.
    per_dir = ctx.bench.ENTRIES_PER_DIR
    cases = [("{:,}".format(size), size, ctx.tree(size // per_dir, per_dir))
             for size in LATENCY_SIZES[ctx.size]]
    beside = tree_with_wide_directory(ctx, LATENCY_BESIDE_DIRS, LATENCY_WIDE)
    cases.append(("{:,} in one directory beside {} small ones".format(
        LATENCY_WIDE, LATENCY_BESIDE_DIRS), LATENCY_WIDE + LATENCY_BESIDE_DIRS * per_dir, beside))
    cases.append(("{:,} in one directory alone".format(LATENCY_WIDE), LATENCY_WIDE,
                  ctx.tree(1, LATENCY_WIDE)))
    for label, size, info in cases:
        mountpoint = os.path.join(ctx.work, "mnt-latency")
        argv = [fs, "--latency-us=%d" % ctx.latency_us, info["path"], mountpoint, "-f"]
        with fuse_mount(argv, mountpoint):
            programs = ["vorn", "floor", "floor8"]
            row = ctx.case("{}, {} us".format(label, ctx.latency_us), size, programs, info,
                           trees={p: mountpoint for p in programs})
        rows.append(row)
        ctx.check("latency: vorn/floor8 at {}, {} us a request".format(label, ctx.latency_us),
                  ratio(row, "floor8"), "<= %.1f" % LATENCY_LIMIT,
                  ratio(row, "floor8") <= LATENCY_LIMIT)
    add_table(ctx, "slow medium: vorn_latency_fs, %d us a request, no kernel caching "
              "(floor8: the floor with %d threads)" % (ctx.latency_us, ctx.bench.FLOOR_THREADS),
              "entry", rows)


def drop_caches():
    os.sync()
    with open(DROP_CACHES, "w") as f:
        f.write("3\n")


def run_cold(ctx):
    name = "cold: vorn/floor8, page cache dropped before each run"
    try:
        drop_caches()
    except OSError as error:
        ctx.skip(name, "<= %.1f" % SLOW_LIMIT,
                 "the page cache cannot be dropped here (%s: %s)" % (
                     DROP_CACHES, error.strerror or error))
        return
    rows = []
    for size in COLD_SIZES[ctx.size]:
        info = ctx.tree(size // ctx.bench.ENTRIES_PER_DIR, ctx.bench.ENTRIES_PER_DIR)
        row = ctx.case("{:,} cold".format(size), size, ["vorn", "floor", "floor8"], info,
                       before_run=drop_caches)
        rows.append(row)
        ctx.check("cold: vorn/floor8 at {:,}".format(size), ratio(row, "floor8"),
                  "<= %.1f" % SLOW_LIMIT, ratio(row, "floor8") <= SLOW_LIMIT)
    add_table(ctx, "cold page cache, dropped before every run", "entry", rows)


def count_calls(ctx, program, info):
    """System calls of one run, all threads, by strace -c: the total."""
    bbs = ctx.bench.fresh_output(ctx.work)
    job = ctx.bench.make_job(program, ctx.binaries[program], info["path"], bbs)
    trace = os.path.join(ctx.work, "strace-c.txt")
    job.argv = ["strace", "-f", "-qq", "-c", "-o", trace] + job.argv
    err = os.path.join(ctx.work, "stderr.txt")
    _, _, code = ctx.bench.run_once(job, os.devnull, err)
    ctx.bench.check_output(job, bbs, info["dirs"], err, code)
    total = 0
    with open(trace, errors="replace") as f:
        for line in f:
            words = line.split()
            if words and words[-1] == "total":
                total = int(words[3])
    os.remove(trace)
    return total


def run_areas(ctx):
    rows = []
    for count in AREA_COUNTS[ctx.size]:
        info = ctx.tree(count, AREA_ENTRIES)
        rows.append(ctx.case("{:,} areas x {}".format(count, AREA_ENTRIES), count,
                             ["vorn", "floor", "floor8"], info))
        if shutil.which("strace") is not None and count == AREA_COUNTS["quick"][0]:
            calls = {p: count_calls(ctx, p, info) / count for p in ("vorn", "floor")}
            ctx.notes.append("areas: system calls per area at {:,} areas (strace -c, all "
                             "threads): vorn {:.1f}, floor {:.1f}".format(
                                 count, calls["vorn"], calls["floor"]))
    for row in rows:
        if row["count"] == 50_000:
            for floor in ("floor", "floor8"):
                ctx.check("areas: vorn/%s at 50,000 areas" % floor, ratio(row, floor),
                          "<= %.1f" % AREAS_LIMIT, ratio(row, floor) <= AREAS_LIMIT)
    add_table(ctx, "many areas: %d entries a directory (time per area)" % AREA_ENTRIES, "area",
              rows)


def run_startup(ctx):
    info = ctx.tree(1, 1)
    runs = STARTUP_RUNS[ctx.size]
    # floor.c, the outside floor, where it is built: the start-up's yardstick.
    programs = ["vorn", "floor"] + (["yfloor"] if "yfloor" in ctx.binaries else [])
    ctx.log("startup: a warm-up and %d runs of %s..." % (runs, ", ".join(programs)))
    results = ctx.bench.measure(programs, ctx.binaries, info, ctx.work, "null", runs)
    row = {"case": "one directory, one file", "count": 1, "programs": programs}
    for program in row["programs"]:
        row[program] = ctx.bench.summarise(results[program], 1)
    ctx.check("startup: vorn/floor on one directory", ratio(row), "<= %.1f" % STARTUP_RATIO,
              ratio(row) <= STARTUP_RATIO)
    if "yfloor" in programs:
        ctx.check("startup: vorn/yfloor (floor.c) on one directory", ratio(row, "yfloor"),
                  "<= %.1f" % STARTUP_RATIO, ratio(row, "yfloor") <= STARTUP_RATIO)
    else:
        ctx.skip("startup: vorn/yfloor (floor.c) on one directory", "<= %.1f" % STARTUP_RATIO,
                 ctx.yardsticks_missing)
    add_table(ctx, "start-up: a disc of one directory whose list names one file", "run", [row])


def make_image(ctx, info):
    """The tree as an ISO 9660 image (level 1: the names are 8.3), made once and kept."""
    iso = info["path"] + ".iso"
    if os.path.exists(iso + ".done"):
        return iso
    tool = shutil.which("genisoimage")
    if tool is None:
        return None
    ctx.log("making %s..." % iso)
    subprocess.run([tool, "-quiet", "-iso-level", "1", "-V", "VORNBENCH", "-o", iso + ".tmp",
                    info["path"]], check=True)
    os.rename(iso + ".tmp", iso)
    open(iso + ".done", "w").close()
    return iso


def image_drives_work(ctx, iso, info):
    """Whether vorn takes an image file as a drive: one trial run on it."""
    bbs = ctx.bench.fresh_output(ctx.work)
    job = ctx.bench.make_job("vorn", ctx.binaries["vorn"], iso, bbs)
    err = os.path.join(ctx.work, "stderr.txt")
    _, _, code = ctx.bench.run_once(job, os.devnull, err)
    try:
        ctx.bench.check_output(job, bbs, info["dirs"], err, code)
    except RuntimeError:
        return False
    return True


def run_image(ctx):
    rows = []
    limit = "<= %.1f" % IMAGE_RATIO
    speedup_limit = ">= %.0fx" % IMAGE_FUSE_SPEEDUP
    for size in IMAGE_SIZES[ctx.size]:
        info = ctx.tree(size // ctx.bench.ENTRIES_PER_DIR, ctx.bench.ENTRIES_PER_DIR,
                        make_tree.Variant(size_cap=IMAGE_SIZE_CAP))
        direct = "image: vorn on the image / floor on the tree at {:,}".format(size)
        speedup = "image: vorn through fuseiso / vorn on the image at {:,}".format(size)
        iso = make_image(ctx, info)
        if iso is None:
            ctx.skip(direct, limit, "genisoimage is not installed")
            continue
        via_fuse = None
        if shutil.which("fuseiso") and os.path.exists("/dev/fuse"):
            mountpoint = os.path.join(ctx.work, "mnt-iso")
            with fuse_mount(["fuseiso", "-n", iso, mountpoint, "-f"], mountpoint):
                via_fuse = ctx.case("{:,} through fuseiso".format(size), size, ["vorn", "floor"],
                                    info, trees={"vorn": mountpoint})
            rows.append(via_fuse)
        else:
            ctx.notes.append("image: the fuseiso case is skipped: fuseiso or /dev/fuse is missing")
        if not image_drives_work(ctx, iso, info):
            ctx.skip(direct, limit, "image drives not built yet")
            ctx.skip(speedup, speedup_limit, "image drives not built yet")
            continue
        on_image = ctx.case("{:,} on the image".format(size), size, ["vorn", "floor"], info,
                            trees={"vorn": iso})
        rows.append(on_image)
        ctx.check(direct, ratio(on_image), limit, ratio(on_image) <= IMAGE_RATIO)
        if via_fuse:
            gain = via_fuse["vorn"]["wall"] / on_image["vorn"]["wall"]
            ctx.check(speedup, gain, speedup_limit, gain >= IMAGE_FUSE_SPEEDUP, "%.1fx" % gain)
    add_table(ctx, "disc image (ISO 9660, level 1) against the floor on the tree it was made from",
              "entry", rows)


def run_cores(ctx):
    if shutil.which("taskset") is None:
        ctx.skip("cores: vorn/floor8 on 2 and 4 processors", "<= %.1f" % CORES_LIMIT,
                 "taskset is not installed")
        return
    available = len(os.sched_getaffinity(0))
    try:
        drop_caches()
        cold = True
    except OSError:
        cold = False
        ctx.notes.append("cores: the cold cases are skipped: the page cache cannot be dropped")
    rows = []
    for size in CORES_SIZES[ctx.size]:
        info = ctx.tree(size // ctx.bench.ENTRIES_PER_DIR, ctx.bench.ENTRIES_PER_DIR)
        for cpus in CORE_SETS:
            count = int(cpus.split("-")[1]) + 1
            if count > available:
                ctx.notes.append("cores: %d processors: skipped, %d available" % (count, available))
                continue
            for warm in (True, False) if cold else (True,):
                label = "{:,}, {} processors, {}".format(size, count, "warm" if warm else "cold")
                row = ctx.case(label, size, ["vorn", "floor", "floor8"], info, cpus=cpus,
                               before_run=None if warm else drop_caches)
                rows.append(row)
                ctx.check("cores: vorn/floor8 at %s" % label, ratio(row, "floor8"),
                          "<= %.1f" % CORES_LIMIT, ratio(row, "floor8") <= CORES_LIMIT)
    add_table(ctx, "few processors (taskset), against the floor with %d threads on the same ones"
              % ctx.bench.FLOOR_THREADS, "entry", rows)


def count_reads(ctx, program, tree, info):
    """Directory opens (for reading, not O_PATH) and getdents64 calls of one run, by strace."""
    bbs = ctx.bench.fresh_output(ctx.work)
    job = ctx.bench.make_job(program, ctx.binaries[program], tree, bbs)
    trace = os.path.join(ctx.work, "strace.txt")
    job.argv = ["strace", "-f", "-qq", "-o", trace,
                "-e", "trace=open,openat,openat2,getdents64"] + job.argv
    err = os.path.join(ctx.work, "stderr.txt")
    _, _, code = ctx.bench.run_once(job, os.devnull, err)
    ctx.bench.check_output(job, bbs, info["dirs"], err, code)
    opens = getdents = 0
    with open(trace, errors="replace") as f:
        for line in f:
            if "getdents64(" in line:
                getdents += 1
            elif "open" in line and "O_DIRECTORY" in line and "O_PATH" not in line:
                opens += 1
    os.remove(trace)
    return opens, getdents


def argv_is_latency_fs(argv, fs):
    return bool(argv) and argv[0] == fs


def served_lookups(mountpoint):
    """The getattr and lookup requests vorn_latency_fs served, from the log of
    its last mount on `mountpoint`; None when it did not say."""
    try:
        with open(mountpoint + ".log", errors="replace") as log:
            for line in log:
                if line.startswith("getattr/lookup "):
                    return int(line.split()[1])
    except (OSError, ValueError):
        pass
    return None


def run_listings(ctx):
    name = "listings: vorn/floor directory opens"
    limit = "<= %.2f" % LISTINGS_LIMIT
    if shutil.which("strace") is None:
        ctx.skip(name, limit, "strace is not installed (scripts/install-deps bench)")
        return
    dirs = LISTINGS_SIZE // ctx.bench.ENTRIES_PER_DIR
    plain = ctx.tree(dirs, ctx.bench.ENTRIES_PER_DIR)
    media = [("local disk", plain, None),
             ("local disk, lower case",
              ctx.tree(dirs, ctx.bench.ENTRIES_PER_DIR, make_tree.Variant(lower=True)), None)]
    if shutil.which("fuseiso") and os.path.exists("/dev/fuse"):
        image_tree = ctx.tree(dirs, ctx.bench.ENTRIES_PER_DIR,
                              make_tree.Variant(size_cap=IMAGE_SIZE_CAP))
        iso = make_image(ctx, image_tree)
        if iso:
            media.append(("fuseiso mount", image_tree,
                          (["fuseiso", "-n", iso], os.path.join(ctx.work, "mnt-iso"))))
    else:
        ctx.notes.append("listings: the fuseiso case is skipped: fuseiso or /dev/fuse is missing")
    fs = os.path.join(os.path.dirname(ctx.binaries["floor"]), "vorn_latency_fs")
    if os.access(fs, os.X_OK) and os.path.exists("/dev/fuse"):
        media.append(("latency mount", plain,
                      ([fs, "--latency-us=%d" % ctx.latency_us, plain["path"]],
                       os.path.join(ctx.work, "mnt-latency"))))
    else:
        ctx.notes.append("listings: the latency case is skipped: vorn_latency_fs or /dev/fuse "
                         "is missing")
    lines = []
    for label, info, mount in media:
        ctx.log("listings: %s..." % label)
        counts = {}
        if mount and argv_is_latency_fs(mount[0], fs):
            # A mount for each program: the file system tells its requests at
            # its unmount.
            argv, mountpoint = mount
            requests = {}
            for program in ("vorn", "floor"):
                with fuse_mount(argv + [mountpoint, "-f"], mountpoint):
                    counts[program] = count_reads(ctx, program, mountpoint, info)
                requests[program] = served_lookups(mountpoint)
            if requests["vorn"] and requests["floor"]:
                ctx.requests = (info["dirs"], requests)
                requests_ratio = requests["vorn"] / requests["floor"]
                ctx.check("listings: vorn/floor getattr and lookup requests, latency mount",
                          requests_ratio, "<= %.2f" % REQUESTS_LIMIT, requests_ratio <= REQUESTS_LIMIT)
        elif mount:
            argv, mountpoint = mount
            with fuse_mount(argv + [mountpoint, "-f"], mountpoint):
                for program in ("vorn", "floor"):
                    counts[program] = count_reads(ctx, program, mountpoint, info)
        else:
            for program in ("vorn", "floor"):
                counts[program] = count_reads(ctx, program, info["path"], info)
        opens = counts["vorn"][0] / max(1, counts["floor"][0])
        lines.append((label, info["dirs"], counts, opens))
        ctx.check("listings: vorn/floor directory opens, %s" % label, opens, limit,
                  opens <= LISTINGS_LIMIT)
    ctx.listings.extend(lines)


def report_listings(ctx):
    lines = ctx.listings
    if not lines:
        return
    if ctx.requests:
        dirs, requests = ctx.requests
        print()
        print("getattr and lookup requests to the latency mount, {:,} directories: vorn {:,}, "
              "floor {:,}, vorn/floor {:.3f}".format(dirs, requests["vorn"], requests["floor"],
                                                      requests["vorn"] / requests["floor"]))
    print()
    print("directory reads, {:,} entries (strace): opens of a directory to read it, and "
          "getdents64 calls".format(LISTINGS_SIZE))
    header = ["medium", "dirs", "vorn opens", "floor opens", "vorn/floor", "vorn getdents",
              "floor getdents"]
    table = [header]
    for label, dirs, counts, opens in lines:
        table.append([label, "{:,}".format(dirs), str(counts["vorn"][0]), str(counts["floor"][0]),
                      "%.3f" % opens, str(counts["vorn"][1]), str(counts["floor"][1])])
    widths = [max(len(row[i]) for row in table) for i in range(len(header))]
    for n, row in enumerate(table):
        print("  ".join(cell.rjust(w) if i > 0 else cell.ljust(w)
                        for i, (cell, w) in enumerate(zip(row, widths))).rstrip())
        if n == 0:
            print("  ".join("-" * w for w in widths))


def make_archives(ctx, count):
    """`count` ZIP archives of about 1 MB, each with a FILE_ID.DIZ, every other
    one stored and the others deflated, in bare/ (no list) and again,
    hard-linked, in listed/ with a FILES.BBS; made once and kept."""
    import random
    import zipfile
    top = os.path.join(ctx.cache, "archives-mixed-%d-%d" % (count, ctx.seed))
    if os.path.exists(top + ".done"):
        return top
    ctx.log("making %s..." % top)
    shutil.rmtree(top, ignore_errors=True)
    bare = os.path.join(top, "bare", "ARCHIVES")
    listed = os.path.join(top, "listed", "ARCHIVES")
    os.makedirs(bare)
    os.makedirs(listed)
    rng = random.Random(ctx.seed)
    block = rng.randbytes(DESCRIBE_ARCHIVE_SIZE)
    lines = []
    for i in range(count):
        name = "ARC%05d.ZIP" % i
        path = os.path.join(bare, name)
        method = zipfile.ZIP_STORED if i % 2 == 0 else zipfile.ZIP_DEFLATED
        with zipfile.ZipFile(path, "w", method, compresslevel=1) as archive:
            archive.writestr("PROGRAM.EXE", block[i:] + block[:i])
            archive.writestr("FILE_ID.DIZ", "Archive number %d of the benchmark\r\n"
                             "packed to be described\r\n" % i)
        os.link(path, os.path.join(listed, name))
        lines.append("%-13sArchive number %d of the benchmark\r\n" % (name, i))
    with open(os.path.join(listed, "FILES.BBS"), "w", newline="") as f:
        f.write("".join(lines))
    open(top + ".done", "w").close()
    return top


def run_describe(ctx):
    count = DESCRIBE_ARCHIVES[ctx.size]
    top = make_archives(ctx, count)
    info = {"path": os.path.join(top, "listed"), "dirs": 1}
    trees = {"vorn-describe": os.path.join(top, "bare")}
    ctx.log("describe: a warm-up and at least %d runs of vorn, vorn-describe..." % ctx.runs)
    results = ctx.bench.measure(["vorn", "vorn-describe"], ctx.binaries, info, ctx.work, "null",
                                ctx.runs, trees=trees, budget=ctx.budget)
    row = {"case": "{:,} archives of 1 MB".format(count), "count": count,
           "programs": ["vorn-describe", "vorn"], "subject": "vorn-describe"}
    for program in ("vorn", "vorn-describe"):
        row[program] = ctx.bench.summarise(results[program], count)
    slower = row["vorn-describe"]["wall"] / row["vorn"]["wall"]
    ctx.check("describe: --describe / a run that only lists, %d archives" % count, slower,
              "<= %.1f" % DESCRIBE_RATIO, slower <= DESCRIBE_RATIO)
    tool = ctx.binaries.get("archive_bytes")
    if tool and os.access(tool, os.X_OK):
        bare = os.path.join(top, "bare", "ARCHIVES")
        names = sorted(os.listdir(bare))
        out = subprocess.run([tool] + [os.path.join(bare, n) for n in names], check=True,
                             capture_output=True, text=True).stdout
        read = sum(int(line.split(": ", 1)[1].split()[0]) for line in out.splitlines())
        total = sum(os.path.getsize(os.path.join(bare, n)) for n in names)
        share = read / total
        ctx.notes.append("describe: %.0f bytes read per archive of %.0f (%.3f%%)" % (
            read / len(names), total / len(names), share * 100))
        ctx.check("describe: share of the archives' bytes read", share,
                  "< %.0f%%" % (DESCRIBE_SHARE * 100), share < DESCRIBE_SHARE,
                  "%.3f%%" % (share * 100))
    else:
        ctx.skip("describe: share of the archives' bytes read", "< 1%",
                 "vorn_archive_bytes is not built")
    add_table(ctx, "described archives: one directory of 1 MB ZIP archives (time per archive)",
              "archive", [row])


RUNNERS = {"wide": run_wide, "lower": run_lower, "latency": run_latency, "cold": run_cold,
           "areas": run_areas, "image": run_image, "describe": run_describe, "cores": run_cores,
           "listings": run_listings, "startup": run_startup, **yardstick_axes.RUNNERS}


def run(ctx, axes):
    for axis in axes:
        if axis in RUNNERS:
            RUNNERS[axis](ctx)


def report(ctx):
    for title, unit, rows in ctx.tables:
        print_table(title, unit, rows, ctx.bench.fmt_time, ctx.bench.fmt_peak)
    report_listings(ctx)
    if ctx.notes:
        print()
        for note in ctx.notes:
            print(note)


def as_json(ctx):
    return {"tables": [{"title": t, "unit": u, "rows": r} for t, u, r in ctx.tables],
            "listings": [{"medium": m, "dirs": d, "counts": c} for m, d, c, _ in
                         ctx.listings],
            "requests": ctx.requests,
            "notes": ctx.notes, "checks": ctx.checks}

