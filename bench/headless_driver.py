# The game driver started headless for the bench scripts: its own runtime and
# data folders under a scratch folder (a fresh profile each start), the
# offscreen video and null sound drivers, two rasteriser threads unless the
# caller's environment says otherwise, and a fixed seed and clock so that
# runs replay alike.
import argparse
import os
import statistics
import subprocess


def start(driver, cwd, scratch, stderr=subprocess.DEVNULL, seed=1):
    runtime = os.path.join(scratch, "runtime")
    os.mkdir(runtime, 0o700)
    env = dict(os.environ, SDL_VIDEODRIVER="offscreen", ALSOFT_DRIVERS="null",
               XDG_RUNTIME_DIR=runtime, XDG_DATA_HOME=os.path.join(scratch, "data"))
    env.setdefault("LP_NUM_THREADS", "2")
    return subprocess.Popen([driver, "--seed", str(seed), "--now", "1700000000"], cwd=cwd, env=env, text=True,
                            stdin=subprocess.PIPE, stdout=subprocess.PIPE, stderr=stderr)


def quit(game):
    """Ends the driver the normal way and waits for it; a driver that has
    ended already is only waited for."""
    try:
        game.stdin.write("quit\n")
        game.stdin.flush()
    except BrokenPipeError:
        pass
    game.wait()


def process_cpu(pid):
    """User and system seconds of a process, all its threads."""
    fields = open(f"/proc/{pid}/stat").read().rsplit(")", 1)[1].split()
    return (int(fields[11]) + int(fields[12])) / os.sysconf("SC_CLK_TCK")


def alternate(binaries, cases, runs, measure, unit):
    """Measures each case with each driver `runs` times, the drivers in turn
    within a run so that they share the machine's load alike, and prints
    each figure (with the note measure may give) and then the medians, one
    line per driver. measure(binary, case) answers (figure, note or None);
    each case is a tuple whose first item is its name."""
    width = max(len(case[0]) for case in cases)
    results = {(b, case[0]): [] for b in binaries for case in cases}
    for run in range(runs):
        for case in cases:
            for binary in binaries:
                figure, note = measure(binary, case)
                results[(binary, case[0])].append(figure)
                note = f"  [{note}]" if note else ""
                print(f"run {run + 1} {case[0]:{width}} {figure:6.2f} {unit}  {binary}{note}", flush=True)
    print(f"median {unit} (" + " / ".join(case[0] for case in cases) + ")")
    for binary in binaries:
        print("  " + " / ".join(f"{statistics.median(results[(binary, case[0])]):.2f}" for case in cases)
              + f"  {binary}")


def comparison_parser(description=None):
    """Arguments for a script that compares drivers: --binary, repeated,
    and --runs."""
    parser = argparse.ArgumentParser(description=description)
    parser.add_argument("--binary", action="append", help="a game driver (repeat to compare)")
    parser.add_argument("--runs", type=int, default=5)
    return parser


def binaries(args):
    """The drivers the arguments name, build/tests/game_driver by default."""
    return [os.path.abspath(b) for b in (args.binary or ["build/tests/game_driver"])]
