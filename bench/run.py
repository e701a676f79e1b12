#!/usr/bin/env python3
"""Benchmark: vorn against the floor on synthetic CD trees.

    bench/run.py [--build DIR] [--base DIR] [--sizes 10000,100000,1000000] [--runs N]
                 [--quick] [--tmux] [--yardsticks DIR] [--only AXIS,...]

Takes the programs from an existing build (default ./build: DIR/vorn and
DIR/bench/vorn_floor; it builds nothing), makes or reuses one tree per size
(20 entries per directory, so 500, 5,000 and 50,000 directories by default;
see make_tree.py) and runs each program on each tree after a warm-up run, with
standard output to /dev/null and to a file, vorn and the floor taking turns:
--runs times each (default 5), and more for short cases, enough for about two
seconds of timed runs (at most 25). Every run starts from a fresh output
state: an empty FILECFG.PRO and an empty list directory, and is checked to
have made one record and one list file per directory.

Wall time is measured around the child's whole life, CPU time (user + system)
with wait4, peak memory (maximum resident set) by /usr/bin/time around the
warm-up run (a child started straight from this script would inherit this
script's resident set in its figure), and where a run is short around a few
more untimed ones, the median of them. The programs run in a session of their
own without a controlling terminal, so vorn finds no screen, as under cron.

With --tmux vorn also runs inside a tmux server of its own (80 x 25) with the
pane as its standard output and screen; that run is timed against the one to
/dev/null. The table gives medians; the closing lines check the targets.

That is the "scale" axis. The others (axes.py) hold vorn against the floor on
other shapes of tree and other media: one wide directory whose list holds
wildcard lines, host names in lower case, a slow medium (a FUSE pass-through
with a fixed delay per request), a cold page cache, many small areas, a
disc image, 2 and 4 processors, the count of directory reads on each
medium, and the start-up on a disc of one directory. The axes of
yardstick_axes.py hold vorn against floor.c and pfloor.c, floors written
outside the project that this script compiles into its work directory from
--yardsticks DIR at each run (pfloor8: pfloor.c with 8 threads; yfloor:
floor.c), against the project's plain describers of ZIP, ARJ and 7z archives
(bench/*_floor.cc), and merged archives of 2,000 lists against 500. --only
picks the axes to run (default: all of them); -h lists them.
"""

import argparse
import json
import os
import shlex
import shutil
import statistics
import subprocess
import sys
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.dont_write_bytecode = True  # keep bench/ free of __pycache__
sys.path.insert(0, HERE)
import make_tree  # noqa: E402
import axes  # noqa: E402
import yardstick_axes  # noqa: E402

ENTRIES_PER_DIR = 20
DEFAULT_SIZES = [10_000, 100_000, 1_000_000]
QUICK_SIZES = [10_000, 100_000]
TIME_TOOL = "/usr/bin/time"
MIN_TIMED_SECONDS = 2.0  # short cases get more runs, up to MAX_RUNS, so noise averages out
MAX_RUNS = 25
PEAK_RUNS = 5  # runs whose peaks give the median (the warm-up among them) where
PEAK_RUNS_BELOW = 1.0  # one run takes less than this many seconds
TMUX_TIMEOUT = 900  # seconds: a run that waits for a key is ended after this
MIB = 1024 * 1024

# Targets: vorn/floor ratios, the growth of the time per entry, the peak memory
# and the cost of the screen.
RATIO_SIZES = (100_000, 1_000_000)
RATIO_LIMIT = {"null": 1.3, "file": 1.6}
GROWTH_LIMIT = 1.2
PEAK_LIMIT = 32 * MIB
TMUX_LIMIT = 2.0


def log(text):
    print(text, file=sys.stderr, flush=True)


class Job:
    """One program on one tree: its command line, directory and environment."""

    def __init__(self, program, argv, cwd, env):
        self.program = program
        self.argv = argv
        self.cwd = cwd
        self.env = env


def fresh_output(work):
    """An empty FILECFG.PRO and an empty list directory, as every run must start from."""
    bbs = os.path.join(work, "bbs")
    shutil.rmtree(bbs, ignore_errors=True)
    os.makedirs(os.path.join(bbs, "LISTS"))
    open(os.path.join(bbs, "FILECFG.PRO"), "wb").close()
    return bbs


FLOOR_THREADS = 8  # the parallel floors' threads ("floor8", "pfloor8", "zip8" ...)
VORN_OPTIONS = ("describe", "no-read-ahead")  # a program "vorn-describe" runs vorn --describe
PRELOADS = {}  # program: the library preloaded into it ("vorn-no-sync": its syncs a no-op)


def make_job(program, binary, tree, bbs):
    """vorn (with an option its name gives, or on another tree: "vorn-second"),
    the floor, or a floor with FLOOR_THREADS threads: floor8 (the project's),
    pfloor8 (the outside one), zip8, arj8, 7z8 (the plain describers)."""
    env = dict(os.environ)
    if program.startswith("vorn"):
        env["VORN_DRIVE_D"] = tree
        env["VORN_DRIVE_C"] = bbs
        argv = [binary] + ["--" + o for o in VORN_OPTIONS if program.startswith("vorn-" + o)]
        argv += ["/A10", "/G1", "/PD:", "/NC:\\LISTS\\A"]
        if program in PRELOADS:
            env["LD_PRELOAD"] = PRELOADS[program]
    else:
        name = program.removesuffix("-second")
        threads = []
        if name == "floor8":
            threads = ["--threads", str(FLOOR_THREADS)]
        elif name.endswith("8"):
            threads = ["-j", str(FLOOR_THREADS)]
        argv = [binary] + threads
        argv += [tree, os.path.join(bbs, "LISTS"), os.path.join(bbs, "FILECFG.PRO")]
    return Job(program, argv, bbs, env)


def run_once(job, stdout_path, stderr_path, peak_path=None):
    """Runs the job to its end; returns (wall s, cpu s, exit code)."""
    argv = job.argv
    if peak_path:
        argv = [TIME_TOOL, "-f", "%M", "-o", peak_path] + argv
    with open(os.devnull, "rb") as stdin, open(stdout_path, "wb") as out, \
            open(stderr_path, "wb") as err:
        started = time.perf_counter()
        child = subprocess.Popen(argv, cwd=job.cwd, env=job.env, stdin=stdin, stdout=out,
                                 stderr=err, start_new_session=True)
        _, status, usage = os.wait4(child.pid, 0)
        wall = time.perf_counter() - started
    child.returncode = os.waitstatus_to_exitcode(status)
    return wall, usage.ru_utime + usage.ru_stime, child.returncode


def check_output(job, bbs, areas, stderr_path, code):
    """A run that failed or made the wrong number of areas must not be timed as if it worked."""
    problems = []
    if code != 0:
        problems.append("exit status %d" % code)
    records = os.path.getsize(os.path.join(bbs, "FILECFG.PRO"))
    if records != 266 * areas:
        problems.append("FILECFG.PRO holds %d bytes, expected %d" % (records, 266 * areas))
    lists = len(os.listdir(os.path.join(bbs, "LISTS")))
    if lists != areas:
        problems.append("%d list files, expected %d" % (lists, areas))
    if problems:
        with open(stderr_path, "rb") as f:
            tail = f.read()[-2000:].decode("latin-1")
        raise RuntimeError("%s: %s\n  command: %s\n  stderr: %s" % (
            job.program, "; ".join(problems), shlex.join(job.argv), tail or "(empty)"))


def clean_work(work):
    """Removes the work directory; a mount point still mounted is left alone."""
    shutil.rmtree(os.path.join(work, "bbs"), ignore_errors=True)
    for entry in os.scandir(work):
        try:
            if entry.is_dir(follow_symlinks=False):
                os.rmdir(entry.path)  # an empty mount point; fails on a mounted one
            else:
                os.remove(entry.path)
        except OSError as error:
            log("run.py: left %s: %s" % (entry.path, error.strerror))
    try:
        os.rmdir(work)
    except OSError:
        pass


def list_bytes(bbs):
    lists = os.path.join(bbs, "LISTS")
    return sum(e.stat().st_size for e in os.scandir(lists))


def runs_for(warm_up_wall, runs, budget=None):
    """At least `runs`, and enough for about MIN_TIMED_SECONDS of timed runs;
    with a budget (seconds of timed runs) fewer for slow cases, but one at least."""
    if budget is not None and warm_up_wall * runs > budget:
        return max(1, int(budget / max(warm_up_wall, 1e-3)))
    wanted = int(MIN_TIMED_SECONDS / max(warm_up_wall, 1e-3)) + 1
    return max(runs, min(MAX_RUNS, wanted))


def measure(programs, binaries, info, work, target, runs, trees=None, before_run=None,
            budget=None, cpus=None, areas=None):
    """Warm-up (with the peak) and then timed runs per program, taking turns.

    `trees` gives a program another path to the tree than info["path"] (a
    mount of it, an image); `before_run` is called before every run (to drop
    the page cache); `budget` bounds the timed runs of slow cases; `cpus`
    ("0-1") runs every program on those processors only (taskset); `areas`
    gives a program's count of areas where its tree has another."""
    stdout_path = os.devnull if target == "null" else os.path.join(work, "stdout.txt")
    stderr_path = os.path.join(work, "stderr.txt")
    peak_path = os.path.join(work, "peak.txt")
    results = {p: {"wall": [], "cpu": [], "peak": None, "bytes": 0, "out": 0} for p in programs}
    round_ = 0
    while round_ <= runs:
        for program in programs:
            bbs = fresh_output(work)
            tree = (trees or {}).get(program, info["path"])
            job = make_job(program, binaries[program], tree, bbs)
            if cpus:
                job.argv = ["taskset", "-c", cpus] + job.argv
            if before_run:
                before_run()
            warm_up = round_ == 0
            with_peak = warm_up and os.access(TIME_TOOL, os.X_OK)
            wall, cpu, code = run_once(job, stdout_path, stderr_path,
                                       peak_path if with_peak else None)
            check_output(job, bbs, (areas or {}).get(program, info["dirs"]), stderr_path, code)
            entry = results[program]
            if warm_up:
                if with_peak:
                    entry["peaks"] = [read_peak(peak_path)]
                entry["bytes"] = list_bytes(bbs)
                if target == "file":
                    entry["out"] = os.path.getsize(stdout_path)
                entry["warm_up"] = wall
            else:
                entry["wall"].append(wall)
                entry["cpu"].append(cpu)
        if round_ == 0:
            runs = runs_for(max(results[p]["warm_up"] for p in programs), runs, budget)
        round_ += 1
    # One run's peak moves by a tenth with the threads it started: where a
    # run is short the peak is the median of a few, untimed.
    for program in programs:
        entry = results[program]
        peaks = entry.pop("peaks", None)
        if not peaks:
            continue
        if entry["warm_up"] < PEAK_RUNS_BELOW:
            for _ in range(PEAK_RUNS - 1):
                bbs = fresh_output(work)
                job = make_job(program, binaries[program], (trees or {}).get(program, info["path"]),
                               bbs)
                if cpus:
                    job.argv = ["taskset", "-c", cpus] + job.argv
                if before_run:
                    before_run()
                _, _, code = run_once(job, stdout_path, stderr_path, peak_path)
                check_output(job, bbs, (areas or {}).get(program, info["dirs"]), stderr_path,
                             code)
                peaks.append(read_peak(peak_path))
        entry["peak"] = statistics.median(peaks)
    return results


def read_peak(path):
    with open(path) as f:
        return int(f.read().split()[-1]) * 1024


def tmux_measure(binary, info, work, runs, script):
    """vorn in a tmux pane of 80 x 25, the pane its standard output; median wall and cpu."""
    socket = os.path.join(work, "tmux.sock")  # a server of our own, never the user's
    walls, cpus = [], []
    # One server for all runs: kept alive between sessions, so a new run never
    # meets a server that is still exiting after the last one.
    subprocess.run(["tmux", "-S", socket, "-f", "/dev/null", "start-server", ";",
                    "set-option", "-g", "exit-empty", "off"], check=True)
    try:
        round_ = 0
        while round_ <= runs:
            bbs = fresh_output(work)
            job = make_job("vorn", binary, info["path"], bbs)
            plan_path = os.path.join(work, "tmux-run.json")
            result_path = os.path.join(work, "tmux-result.json")
            if os.path.exists(result_path):
                os.remove(result_path)
            channel = "vorn-done-%d" % round_
            with open(plan_path, "w") as f:
                json.dump({"argv": job.argv, "cwd": job.cwd, "env": job.env,
                           "stderr": os.path.join(work, "stderr.txt"), "result": result_path,
                           "socket": socket, "channel": channel}, f)
            command = shlex.join([sys.executable, script, "--tmux-child", plan_path])
            subprocess.run(["tmux", "-S", socket, "new-session", "-d", "-x", "80", "-y", "25",
                            command], check=True)
            subprocess.run(["tmux", "-S", socket, "wait-for", channel], check=True,
                           timeout=TMUX_TIMEOUT)
            with open(result_path) as f:
                result = json.load(f)
            check_output(job, bbs, info["dirs"], os.path.join(work, "stderr.txt"), result["code"])
            if round_ == 0:
                runs = runs_for(result["wall"], runs)
            else:
                walls.append(result["wall"])
                cpus.append(result["cpu"])
            round_ += 1
    finally:
        subprocess.run(["tmux", "-S", socket, "kill-server"], stderr=subprocess.DEVNULL)
        if os.path.exists(socket):
            os.remove(socket)
    return statistics.median(walls), statistics.median(cpus), len(walls)


def tmux_child(plan_path):
    """Runs inside the pane: times vorn with the pane as its terminal, then wakes the waiter."""
    with open(plan_path) as f:
        plan = json.load(f)
    try:
        with open(plan["stderr"], "wb") as err:
            started = time.perf_counter()
            child = subprocess.Popen(plan["argv"], cwd=plan["cwd"], env=plan["env"], stderr=err)
            _, status, usage = os.wait4(child.pid, 0)
            wall = time.perf_counter() - started
        child.returncode = os.waitstatus_to_exitcode(status)
        result = {"wall": wall, "cpu": usage.ru_utime + usage.ru_stime, "code": child.returncode}
    except OSError as error:
        result = {"wall": 0, "cpu": 0, "code": -1, "error": str(error)}
    with open(plan["result"], "w") as f:
        json.dump(result, f)
    subprocess.run(["tmux", "-S", plan["socket"], "wait-for", "-S", plan["channel"]])
    return 0


def fmt_time(seconds):
    return "%.3f s" % seconds if seconds >= 1 else "%.1f ms" % (seconds * 1000)


def fmt_peak(peak):
    return "%.1f MiB" % (peak / MIB) if peak else "n/a"


def print_table(rows, programs):
    both = len(programs) == 2
    header = ["entries", "stdout", "runs"] + ["%s wall" % p for p in programs]
    header += ["ratio"] if both else []
    header += ["%s cpu" % p for p in programs] + ["%s peak" % p for p in programs]
    header += ["%s/entry" % p for p in programs]
    table = [header]
    for r in rows:
        line = {"entries": "{:,}".format(r["size"]), "stdout": r["target"],
                "runs": str(len(r[programs[0]]["runs"]))}
        if both:
            line["ratio"] = "%.2f" % r["ratio"]
        for p in programs:
            line["%s wall" % p] = fmt_time(r[p]["wall"])
            line["%s cpu" % p] = fmt_time(r[p]["cpu"])
            line["%s peak" % p] = fmt_peak(r[p]["peak"])
            line["%s/entry" % p] = "%.2f us" % (r[p]["per_entry"] * 1e6)
        table.append([line[h] for h in header])
    widths = [max(len(row[i]) for row in table) for i in range(len(header))]
    for n, row in enumerate(table):
        print("  ".join(cell.rjust(w) if i > 1 else cell.ljust(w)
                        for i, (cell, w) in enumerate(zip(row, widths))).rstrip())
        if n == 0:
            print("  ".join("-" * w for w in widths))


def summarise(program_results, size):
    wall = statistics.median(program_results["wall"])
    return {"wall": wall, "cpu": statistics.median(program_results["cpu"]),
            "peak": program_results["peak"], "per_entry": wall / size,
            "runs": program_results["wall"], "list_bytes": program_results["bytes"],
            "stdout_bytes": program_results["out"]}


def check_targets(rows, tmux_rows, extra=()):
    """One line per target: measured value, limit, and whether it holds."""
    checks = []
    by = {(r["size"], r["target"]): r for r in rows}
    for target, limit in RATIO_LIMIT.items():
        for size in RATIO_SIZES:
            if (size, target) in by:
                ratio = by[(size, target)]["ratio"]
                checks.append(("vorn/floor at {:,}, stdout {}".format(size, target),
                               "%.2f" % ratio, "<= %.1f" % limit, ratio <= limit))
    sizes = sorted({r["size"] for r in rows})
    if 10_000 in sizes and 1_000_000 in sizes:
        for target in ("null", "file"):
            if (10_000, target) in by and (1_000_000, target) in by:
                growth = (by[(1_000_000, target)]["vorn"]["per_entry"]
                          / by[(10_000, target)]["vorn"]["per_entry"])
                checks.append(("time per entry 1,000,000 / 10,000, stdout %s" % target,
                               "%.2f" % growth, "<= %.1f" % GROWTH_LIMIT, growth <= GROWTH_LIMIT))
    for r in rows:
        if r["size"] == 1_000_000 and r["vorn"]["peak"]:
            checks.append(("vorn peak memory at 1,000,000, stdout %s" % r["target"],
                           fmt_peak(r["vorn"]["peak"]), "< 32 MiB", r["vorn"]["peak"] < PEAK_LIMIT))
    for t in tmux_rows:
        checks.append(("tmux 80x25 / stdout null at {:,}".format(t["size"]),
                       "%.2f" % t["ratio"], "<= %.1f" % TMUX_LIMIT, t["ratio"] <= TMUX_LIMIT))
    checks.extend(extra)
    if not checks:
        return True
    print()
    width = max(len(c[0]) for c in checks)
    for name, value, limit, ok in checks:
        verdict = "skipped" if ok is None else "ok" if ok else "MISSED"
        print("%s  %8s  %-8s  %s" % (name.ljust(width), value, limit, verdict))
    return all(c[3] is not False for c in checks)


def parse_sizes(text):
    sizes = []
    for part in text.split(","):
        size = int(part.replace("_", ""))
        if size < ENTRIES_PER_DIR or size % ENTRIES_PER_DIR:
            raise argparse.ArgumentTypeError("a size must be a multiple of %d" % ENTRIES_PER_DIR)
        sizes.append(size)
    return sizes


def main():
    if len(sys.argv) == 3 and sys.argv[1] == "--tmux-child":
        return tmux_child(sys.argv[2])
    parser = argparse.ArgumentParser(
        description=__doc__.split("\n\n")[0],
        epilog="Example: bench/run.py --build build-release --tmux")
    parser.add_argument("--build", default="build",
                        help="build directory holding vorn and bench/vorn_floor (default ./build)")
    parser.add_argument("--cache", default=make_tree.DEFAULT_CACHE,
                        help="where the trees are kept, and the runs' output (default %(default)s)")
    parser.add_argument("--sizes", type=parse_sizes, default=None,
                        help="listed entries per tree, comma-separated (default 10000,100000,1000000)")
    parser.add_argument("--runs", type=int, default=None, help="timed runs per case (default 5)")
    parser.add_argument("--quick", action="store_true",
                        help="3 runs, sizes 10000 and 100000 (unless --sizes/--runs say otherwise)")
    parser.add_argument("--tmux", action="store_true",
                        help="also time vorn inside tmux at 80 x 25 against stdout to /dev/null")
    parser.add_argument("--base",
                        help="another build directory whose vorn takes turns with this one's on "
                             "the axes other than scale, startup and describe (the build before "
                             "a change)")
    parser.add_argument("--floor-only", action="store_true",
                        help="run only the floor (to try the benchmark before vorn exists)")
    parser.add_argument("--seed", type=int, default=1, help="seed of the trees (default 1)")
    parser.add_argument("--json", help="also write all measurements to this file")
    parser.add_argument("--only", default=",".join(axes.AXES),
                        help="axes to run, comma-separated, of %s (default: all; see "
                             "bench/axes.py and bench/yardstick_axes.py)" % ", ".join(axes.AXES))
    parser.add_argument("--yardsticks", default=yardstick_axes.default_dir(os.path.dirname(HERE)),
                        help="where floor.c and pfloor.c are, built into the work directory at "
                             "each run (default $VORN_YARDSTICKS, else %(default)s)")
    parser.add_argument("--budget", type=float,
                        help="seconds of timed runs a slow case of the other axes gets "
                             "(default 15 with --quick, else 60)")
    parser.add_argument("--latency-us", type=int, default=200,
                        help="the latency file system's delay per request (default 200 us)")
    args = parser.parse_args()
    chosen = [a.strip() for a in args.only.split(",") if a.strip()]
    unknown = [a for a in chosen if a not in axes.AXES]
    if unknown:
        parser.error("unknown axis %s (axes: %s)" % (",".join(unknown), ",".join(axes.AXES)))

    sizes = args.sizes or (QUICK_SIZES if args.quick else DEFAULT_SIZES)
    runs = args.runs or (3 if args.quick else 5)
    if runs < 1:
        parser.error("--runs must be at least 1")
    binaries = {"vorn": os.path.join(args.build, "vorn"),
                "floor": os.path.join(args.build, "bench", "vorn_floor")}
    programs = ["floor"] if args.floor_only else ["vorn", "floor"]
    for program in programs:
        binaries[program] = os.path.abspath(binaries[program])
        if not os.access(binaries[program], os.X_OK):
            parser.error("%s not found: build it first (cmake --build %s)" % (
                binaries[program], args.build))
    binaries["floor8"] = binaries["floor"]
    if args.base:
        binaries["vorn-base"] = os.path.abspath(os.path.join(args.base, "vorn"))
        if not os.access(binaries["vorn-base"], os.X_OK):
            parser.error("%s not found: build it first" % binaries["vorn-base"])
    for option in VORN_OPTIONS:
        binaries["vorn-" + option] = binaries.get("vorn")
    for program, target in (("zip8", "zip"), ("arj8", "arj"), ("7z8", "7z")):
        binaries[program] = os.path.abspath(
            os.path.join(args.build, "bench", "vorn_%s_floor" % target))
    binaries["archive_bytes"] = os.path.abspath(
        os.path.join(args.build, "bench", "vorn_archive_bytes"))
    if args.floor_only and chosen != ["scale"]:
        parser.error("--floor-only runs the scale axis only (--only scale)")
    if args.tmux and "scale" in chosen and (args.floor_only or shutil.which("tmux") is None):
        parser.error("--tmux needs vorn and tmux")
    if not os.access(TIME_TOOL, os.X_OK):
        log("%s is missing (Debian package 'time'): peak memory is not measured" % TIME_TOOL)

    # A work directory of this run's own: two benchmarks at once share the
    # trees, never their output.
    work = os.path.join(os.path.abspath(args.cache), "work-%d" % os.getpid())
    os.makedirs(work, exist_ok=True)
    rows, tmux_rows = [], []
    context = axes.Context(sys.modules[__name__], binaries, os.path.abspath(args.cache), args.seed,
                           work, runs, args.quick, args.latency_us)
    if args.budget:
        context.budget = args.budget
    context.yardsticks_missing = yardstick_axes.build(os.path.abspath(args.yardsticks), work,
                                                      binaries)
    if context.yardsticks_missing:
        log("run.py: %s: the axes against floor.c and pfloor.c are skipped" %
            context.yardsticks_missing)
    try:
        for size in sizes if "scale" in chosen else []:
            info = make_tree.ensure_tree(args.cache, size // ENTRIES_PER_DIR, ENTRIES_PER_DIR,
                                         args.seed)
            for target in ("null", "file"):
                log("{:,} entries, stdout {}: a warm-up and at least {} runs...".format(
                    size, target, runs))
                results = measure(programs, binaries, info, work, target, runs)
                row = {"size": size, "target": target}
                for program in programs:
                    row[program] = summarise(results[program], size)
                if len(programs) == 2:
                    row["ratio"] = row["vorn"]["wall"] / row["floor"]["wall"]
                rows.append(row)
                if target == "null" and args.tmux:
                    log("{:,} entries, vorn in tmux 80x25...".format(size))
                    wall, cpu, count = tmux_measure(binaries["vorn"], info, work, runs,
                                             os.path.abspath(__file__))
                    tmux_rows.append({"size": size, "wall": wall, "cpu": cpu, "count": count,
                                      "ratio": wall / row["vorn"]["wall"]})
        axes.run(context, chosen)
    except (RuntimeError, OSError, subprocess.SubprocessError) as error:
        log("run.py: %s" % error)
        return 1
    finally:
        clean_work(work)

    print("medians of at least %d runs after a warm-up (fewer where a case is slow); "
          "%d entries per directory; %d cores" % (runs, ENTRIES_PER_DIR, os.cpu_count() or 1))
    if rows:
        print_table(rows, programs)
        print()
        print("output volume (list files; standard output when it is a file):")
        for r in rows:
            if r["target"] == "file":
                print("  {:>9,} entries: ".format(r["size"]) + ", ".join(
                    "%s %.2f MB lists, %.2f MB stdout" % (
                        p, r[p]["list_bytes"] / 1e6, r[p]["stdout_bytes"] / 1e6)
                    for p in programs))
    if tmux_rows:
        print()
        print("vorn in tmux 80x25 (the pane is stdout and screen) against stdout to /dev/null:")
        for t in tmux_rows:
            print("  {:>9,} entries: {} wall, {} cpu, {:.2f}x the /dev/null run ({} runs)".format(
                t["size"], fmt_time(t["wall"]), fmt_time(t["cpu"]), t["ratio"], t["count"]))
    axes.report(context)
    ok = check_targets(rows, tmux_rows, context.checks) if not args.floor_only else True
    if args.json:
        with open(args.json, "w") as f:
            json.dump({"runs": runs, "rows": rows, "tmux": tmux_rows,
                       "axes": axes.as_json(context)}, f, indent=1)
    return 0 if ok else 3


if __name__ == "__main__":
    sys.exit(main())
