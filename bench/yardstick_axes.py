"""The axes held against the yardsticks: floors written outside the project
(floor.c and pfloor.c, built at run time from their directory, --yardsticks)
and the project's own plain describers (bench/*_floor.cc).

    pfloor         10,000, 100,000 and 1,000,000 entries against pfloor8 (the
                   outside floor with 8 threads) on all processors
    pfloor-cores   100,000 (and 1,000,000) entries on 2 and on 4 processors
                   (taskset around both programs), against pfloor8 there
    pfloor-areas   1,000 and 50,000 areas of 2 entries against pfloor8
    describe-zip   --describe on 1,000 and 10,000 small ZIPs (stored and
                   deflated in turn), 100 to a directory, against vorn on the
                   same tree with lists, and against vorn_zip_floor (central
                   directory and FILE_ID.DIZ, 8 threads)
    describe-arj   --describe on 1,000 ARJs against vorn_arj_floor (a header
                   walk, 8 threads)
    describe-7z    --describe on 1,000 7z (every other one solid) against the
                   listed tree and vorn_7z_floor (libarchive, 8 threads)
    merged         one tar.xz of 500 lists and one of 2,000 (the plain tree's
                   shape, files cut to 2 KiB) as drive D:, taking turns: the
                   time of 2,000 against that of 500
    no-read-ahead  vorn --no-read-ahead, and vorn on one processor, against the
                   project's floor (and floor.c), as the README quotes them
    syncs          vorn against the same run with fsync, fdatasync and syncfs
                   made a no-op (bench/no_sync.c preloaded), on 10,000 or
                   100,000 entries and 1,000 and 50,000 areas: what the
                   journal's syncs cost; where vorn is linked statically
                   both arms run its dynamic twin, vorn_dynamic

The start-up axis (axes.py) takes floor.c too where it is built ("yfloor").
Ratios are medians of the pairs' ratios, the programs taking turns run by
run; an axis whose yardstick is missing is skipped with the reason.
"""

import os
import shutil
import subprocess

import archive_trees
import make_tree

YARDSTICK_SOURCES = {"yfloor": ("floor.c", []), "pfloor8": ("pfloor.c", ["-pthread"])}
PFLOOR_SIZES = {"quick": [10_000, 100_000], "full": [10_000, 100_000, 1_000_000]}
PFLOOR_CHECKED = (100_000, 1_000_000)
CORES_SIZES = {"quick": [100_000], "full": [100_000, 1_000_000]}
CORE_SETS = ["0-1", "0-3"]
AREA_COUNTS = {"quick": [50_000], "full": [1_000, 50_000]}  # 50,000: the bar's row
AREA_ENTRIES = 2
ZIP_COUNTS = {"quick": [1_000], "full": [1_000, 10_000]}
ARCHIVE_COUNT = 1_000
MERGED_LISTS = (500, 2_000)
MERGED_SIZE_CAP = 2048
NO_READ_AHEAD_SIZES = {"quick": [10_000], "full": [100_000]}
DESCRIBERS = {"zip": "zip8", "arj": "arj8", "7z": "7z8"}  # program names; binaries in run.py

PFLOOR_LIMIT = 1.0  # at or under the outside floor with 8 threads
AREAS_LIMIT = 1.0
DESCRIBE_LISTED_LIMIT = 1.5  # --describe against the same tree with lists
DESCRIBER_LIMIT = {"zip": 1.2, "arj": 1.2, "7z": 1.0}  # against the plain describer
MERGED_LIMIT = 4.6  # 2,000 lists against 500
NO_READ_AHEAD_LIMIT = 1.6  # the README says "about 1.4 to 1.6" of --no-read-ahead against the floor
SYNCS_LIMIT = 1.1  # against the same run with its syncs a no-op
SYNCS_CASES = {"quick": [(500, 20), (1_000, 2)], "full": [(5_000, 20), (1_000, 2), (50_000, 2)]}


def default_dir(top):
    """Where the outside yardsticks are looked for: $VORN_YARDSTICKS, else
    shared/yardsticks beside the repository, or beside the folder of its
    worktrees."""
    if os.environ.get("VORN_YARDSTICKS"):
        return os.environ["VORN_YARDSTICKS"]
    places = [os.path.normpath(os.path.join(top, up, "shared", "yardsticks"))
              for up in ("..", os.path.join("..", ".."))]
    return next((p for p in places if os.path.isdir(p)), places[0])


def build(directory, work, binaries):
    """Compiles floor.c and pfloor.c into the run's work directory (never the
    repository); their programs join `binaries`. The reason when they cannot."""
    if not os.path.isdir(directory):
        return "no yardsticks at %s (--yardsticks DIR)" % directory
    compiler = os.environ.get("CC") or shutil.which("cc") or shutil.which("gcc")
    if compiler is None:
        return "no C compiler to build the yardsticks"
    for program, (source, flags) in YARDSTICK_SOURCES.items():
        path = os.path.join(work, program)
        done = subprocess.run([compiler, "-O2"] + flags + ["-o", path,
                                                          os.path.join(directory, source)],
                              capture_output=True, text=True)
        if done.returncode != 0:
            return "%s did not build: %s" % (source, done.stderr.strip()[-300:])
        binaries[program] = path
    return None


def missing(ctx, program):
    """Why `program` cannot run here, or None."""
    if program in ctx.binaries and os.access(ctx.binaries[program], os.X_OK):
        return None
    if program in YARDSTICK_SOURCES:
        return ctx.yardsticks_missing or "%s not built" % program
    return "%s not built (cmake --build BUILD --target vorn_%s_floor)" % (
        program, program[:-1])


def held(ctx, name, row, program, limit, subject="vorn"):
    value = ctx.ratio(row, program, subject)
    ctx.check(name, value, "<= %.1f" % limit, value <= limit)


def per_dir(ctx):
    return ctx.bench.ENTRIES_PER_DIR


def run_pfloor(ctx):
    why = missing(ctx, "pfloor8")
    if why:
        ctx.skip("pfloor: vorn/pfloor8, all processors", "<= %.1f" % PFLOOR_LIMIT, why)
        return
    rows = []
    for size in PFLOOR_SIZES[ctx.size]:
        info = ctx.tree(size // per_dir(ctx), per_dir(ctx))
        row = ctx.case("{:,}, {} processors".format(size, len(os.sched_getaffinity(0))), size,
                       ["vorn", "pfloor8", "floor"], info)
        rows.append(row)
        if size in PFLOOR_CHECKED:
            held(ctx, "pfloor: vorn/pfloor8 at {:,}, all processors".format(size), row,
                 "pfloor8", PFLOOR_LIMIT)
    ctx.add_table("against pfloor8 (floor.c's threaded twin, 8 threads), warm, all processors",
                  "entry", rows)


def run_pfloor_cores(ctx):
    why = missing(ctx, "pfloor8") or (None if shutil.which("taskset") else
                                      "taskset is not installed")
    if why:
        ctx.skip("pfloor-cores: vorn/pfloor8 on 2 and 4 processors", "<= %.1f" % PFLOOR_LIMIT,
                 why)
        return
    available = len(os.sched_getaffinity(0))
    rows = []
    for size in CORES_SIZES[ctx.size]:
        info = ctx.tree(size // per_dir(ctx), per_dir(ctx))
        for cpus in CORE_SETS:
            count = int(cpus.split("-")[1]) + 1
            label = "{:,}, {} processors".format(size, count)
            if count > available:
                ctx.skip("pfloor-cores: vorn/pfloor8 at %s" % label, "<= %.1f" % PFLOOR_LIMIT,
                         "%d processors available" % available)
                continue
            row = ctx.case(label, size, ["vorn", "pfloor8"], info, cpus=cpus)
            rows.append(row)
            held(ctx, "pfloor-cores: vorn/pfloor8 at %s" % label, row, "pfloor8", PFLOOR_LIMIT)
    ctx.add_table("against pfloor8 on few processors (taskset around both), warm", "entry", rows)


def run_pfloor_areas(ctx):
    why = missing(ctx, "pfloor8")
    if why:
        ctx.skip("pfloor-areas: vorn/pfloor8 at 50,000 areas", "<= %.1f" % AREAS_LIMIT, why)
        return
    rows = []
    for count in AREA_COUNTS[ctx.size]:
        info = ctx.tree(count, AREA_ENTRIES)
        programs = ["vorn", "pfloor8"] + ([] if missing(ctx, "yfloor") else ["yfloor"])
        row = ctx.case("{:,} areas x {}".format(count, AREA_ENTRIES), count, programs, info)
        rows.append(row)
        held(ctx, "pfloor-areas: vorn/pfloor8 at {:,} areas".format(count), row, "pfloor8",
             AREAS_LIMIT)
    ctx.add_table("many areas against pfloor8 and floor.c (yfloor), %d entries a directory "
                  "(time per area)" % AREA_ENTRIES, "area", rows)


def describe_case(ctx, kind, count):
    """vorn --describe on the bare tree, vorn on the listed one and the plain
    describer on the bare one, taking turns: a row."""
    top = archive_trees.describe_tree(ctx.cache, kind, count, ctx.seed, ctx.log)
    bare, listed = os.path.join(top, "bare"), os.path.join(top, "listed")
    areas = -(-count // archive_trees.ARCHIVES_PER_DIR)
    describer = DESCRIBERS[kind]
    programs = ["vorn-describe", "vorn"] + ([] if missing(ctx, describer) else [describer])
    row = ctx.case("{:,} {}".format(count, kind.upper()), count, programs,
                   {"path": listed, "dirs": areas},
                   trees={"vorn-describe": bare, describer: bare})
    row["subject"] = "vorn-describe"
    return row


def run_describe_kind(ctx, kind, counts):
    name = "describe-%s: --describe/%s" % (kind, DESCRIBERS[kind])
    limit = "<= %.1f" % DESCRIBER_LIMIT[kind]
    why = archive_trees.missing_tool(kind)
    if why:
        ctx.skip(name, limit, why)
        return
    rows = []
    for count in counts:
        row = describe_case(ctx, kind, count)
        rows.append(row)
        label = "{:,} {}".format(count, kind.upper())
        if kind == "zip":
            held(ctx, "describe-zip: --describe/the listed tree, %s" % label, row, "vorn",
                 DESCRIBE_LISTED_LIMIT, "vorn-describe")
        if DESCRIBERS[kind] in row["programs"]:
            held(ctx, "%s, %s" % (name, label), row, DESCRIBERS[kind], DESCRIBER_LIMIT[kind],
                 "vorn-describe")
        else:
            ctx.skip("%s, %s" % (name, label), limit, missing(ctx, DESCRIBERS[kind]))
    ctx.add_table("--describe on %s archives, %d to a directory, against vorn on the same tree "
                  "with lists and the plain describer with 8 threads (time per archive)"
                  % (kind.upper(), archive_trees.ARCHIVES_PER_DIR), "archive", rows)


def run_describe_zip(ctx):
    run_describe_kind(ctx, "zip", ZIP_COUNTS[ctx.size])


def run_describe_arj(ctx):
    run_describe_kind(ctx, "arj", [ARCHIVE_COUNT])


def run_describe_7z(ctx):
    run_describe_kind(ctx, "7z", [ARCHIVE_COUNT])


def run_merged(ctx):
    name = "merged: vorn on a tar.xz of {:,} lists / of {:,}".format(MERGED_LISTS[1],
                                                                        MERGED_LISTS[0])
    small, large = (ctx.tree(lists, per_dir(ctx), make_tree.Variant(size_cap=MERGED_SIZE_CAP))
                    for lists in MERGED_LISTS)
    archives = [archive_trees.merged_archive(info, ctx.seed, ctx.log) for info in (small, large)]
    ctx.binaries["vorn-second"] = ctx.binaries["vorn"]
    row = ctx.case("tar.xz of {:,} and of {:,} lists".format(*MERGED_LISTS), MERGED_LISTS[1],
                   ["vorn", "vorn-second"], small,
                   trees={"vorn": archives[0], "vorn-second": archives[1]},
                   areas={"vorn-second": large["dirs"]})
    held(ctx, name, row, "vorn", MERGED_LIMIT, "vorn-second")
    ctx.notes.append("merged: vorn {} on {:,} lists, {} on {:,}: {:.2f} times".format(
        ctx.bench.fmt_time(row["vorn"]["wall"]), MERGED_LISTS[0],
        ctx.bench.fmt_time(row["vorn-second"]["wall"]), MERGED_LISTS[1],
        ctx.ratio(row, "vorn", "vorn-second")))
    row["subject"] = "vorn-second"
    ctx.add_table("merged archives: vorn on one tar.xz of %d lists (vorn) and of %d "
                  "(vorn-second), %d entries each" % (MERGED_LISTS + (per_dir(ctx),)),
                  "list", [row])


def run_no_read_ahead(ctx):
    yfloor = [] if missing(ctx, "yfloor") else ["yfloor"]
    alone, one_processor = [], []
    for size in NO_READ_AHEAD_SIZES[ctx.size]:
        info = ctx.tree(size // per_dir(ctx), per_dir(ctx))
        row = ctx.case("{:,}, --no-read-ahead".format(size), size,
                       ["vorn-no-read-ahead", "floor"] + yfloor, info)
        row["subject"] = "vorn-no-read-ahead"
        alone.append(row)
        held(ctx, "no-read-ahead: vorn --no-read-ahead/floor at {:,}".format(size), row, "floor",
             NO_READ_AHEAD_LIMIT, "vorn-no-read-ahead")
        if shutil.which("taskset"):
            one = ctx.case("{:,}, one processor".format(size), size, ["vorn", "floor"] + yfloor,
                           info, cpus="0")
            one_processor.append(one)
            held(ctx, "no-read-ahead: vorn/floor on one processor at {:,}".format(size), one,
                 "floor", NO_READ_AHEAD_LIMIT)
    ctx.add_table("the run's thread alone: --no-read-ahead against the floor (and floor.c: "
                  "yfloor)", "entry", alone)
    ctx.add_table("one processor (taskset around each program) against the floor (and floor.c: "
                  "yfloor)", "entry", one_processor)


def preload_works(ctx, library):
    """Whether a preload reaches vorn (it does not where vorn is linked statically)."""
    mark = os.path.join(ctx.work, "no-sync-mark")
    info = ctx.tree(1, 1)
    bbs = ctx.bench.fresh_output(ctx.work)
    job = ctx.bench.make_job("vorn-no-sync", ctx.binaries["vorn-no-sync"], info["path"], bbs)
    job.env["VORN_NO_SYNC_MARK"] = mark
    ctx.bench.run_once(job, os.devnull, os.path.join(ctx.work, "stderr.txt"))
    loaded = os.path.exists(mark)
    if loaded:
        os.remove(mark)
    return loaded


def run_syncs(ctx):
    name = "syncs: vorn/vorn with its syncs a no-op"
    library = os.path.join(os.path.dirname(ctx.binaries["floor"]), "libvorn_no_sync.so")
    if not os.access(library, os.R_OK):
        ctx.skip(name, "<= %.1f" % SYNCS_LIMIT, "%s is not built" % library)
        return
    # A static vorn takes no preload: both arms then run its dynamic twin
    # (the same program on the shared C library), so they differ in the syncs alone.
    dynamic = os.path.join(os.path.dirname(ctx.binaries["vorn"]), "vorn_dynamic")
    subject = "vorn-dynamic" if os.access(dynamic, os.X_OK) else "vorn"
    ctx.binaries[subject] = ctx.binaries["vorn-no-sync"] = (
        dynamic if subject == "vorn-dynamic" else ctx.binaries["vorn"])
    ctx.bench.PRELOADS["vorn-no-sync"] = library
    if not preload_works(ctx, library):
        ctx.skip(name, "<= %.1f" % SYNCS_LIMIT,
                 "%s takes no preload (linked statically)" % ctx.binaries[subject])
        return
    rows = []
    for dirs, entries in SYNCS_CASES[ctx.size]:
        label = ("{:,} entries".format(dirs * entries) if entries > AREA_ENTRIES
                 else "{:,} areas of {}".format(dirs, entries))
        row = ctx.case(label, dirs, [subject, "vorn-no-sync"], ctx.tree(dirs, entries))
        row["subject"] = subject
        rows.append(row)
        held(ctx, "syncs: %s/the same with its syncs a no-op, %s" % (subject, label), row,
             "vorn-no-sync", SYNCS_LIMIT, subject)
    ctx.add_table("the journal's syncs: %s against the same run with fsync, fdatasync and "
                  "syncfs a no-op (time per area)" % subject, "area", rows)


RUNNERS = {"pfloor": run_pfloor, "pfloor-cores": run_pfloor_cores,
           "pfloor-areas": run_pfloor_areas, "describe-zip": run_describe_zip,
           "describe-arj": run_describe_arj, "describe-7z": run_describe_7z,
           "merged": run_merged, "no-read-ahead": run_no_read_ahead, "syncs": run_syncs}
