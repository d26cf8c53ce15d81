#!/usr/bin/env python3
# The frames around a level's win in a real window: level 1 is played by the
# game driver (with the game's own frame pacing) on an X server, a new
# player's way (the lesson's swap, its window closed, the swaps up to the one
# that meets the goal), and every turn of the main loop is stamped by a preloaded shim
# (bench/frame_stamps.c, built into the scratch folder), so that any build
# can be timed unchanged. The moment the win is decided is found once, by
# the newest driver's `win` command, as game seconds after the winning
# swap; each timed run plays the same frames and asks for the state at that
# game time, and the wall time of the answer marks the decision. The run's
# length is found once too, headless: the game seconds from the decision to
# the win window. Printed per run: the longest frame in the second around
# the decision (half a second either side), the median frame of the three
# seconds before it, and over the whole end-of-level run (from half a
# second before the decision until a second after the win window opened, so
# that the window's coming in is counted) its longest frame, its median
# frame and the one over the other, and the processor time in the run's
# busiest frame and in its median one, the main thread's and the whole
# process's (the rasteriser's threads included): what the frames cost the
# game itself, whatever else the machine runs.
#
# Each --binary is a game driver with its working folder (holding its
# media/): DRIVER[:FOLDER], the folder by default the one the script is
# started from. Several are run in turn, alternating run by run, so that a
# base and a change share the machine's load.
#
# Usage: bench/win_frames.py [--binary DRIVER[:FOLDER]]... [--runs N]
#        [--display :N] [--calibrate DRIVER]
#        (from the source folder; Xvfb is started on the display, :29 by
#        default, unless one runs there)
import argparse
import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
WIDTH, HEIGHT = 1280, 800
# The fresh player's level 1 up to the swap that meets its goal.
BEFORE = ["until MainMenu 60", "level 0 0 0", "until GameLevel 60", "wait 4.5", "swap 2 2 3 2", "wait 2",
          "tap btnClose", "wait 1", "swap 7 4 7 5", "wait 1.5", "swap 0 9 1 9", "wait 1.5"]
WINNING_SWAP = "swap 1 6 1 7"
AROUND, BEFORE_SECONDS = 0.5, 3.0
# The run is timed to a second past the win window; the window is looked
# for every POLL game seconds, for at most RUN_LIMIT after the decision.
AFTER_WINDOW, POLL, RUN_LIMIT = 1.0, 0.25, 90.0


def build_shim(scratch):
    shim = os.path.join(scratch, "frame_stamps.so")
    subprocess.run(["cc", "-shared", "-fPIC", "-O2", "-o", shim, os.path.join(HERE, "frame_stamps.c"), "-ldl"],
                   check=True)
    return shim


class Driver:
    def __init__(self, binary, root, env):
        self.game = subprocess.Popen([binary, "--seed", "1", "--now", "1700000000"] + env.pop("_ARGS", []),
                                     cwd=root, env=env, text=True, stdin=subprocess.PIPE,
                                     stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)

    def ask(self, commands, answer):
        """Runs the commands and returns the first line starting with `answer`
        and the wall time it was read at."""
        for command in commands:
            self.game.stdin.write(command + "\n")
        self.game.stdin.flush()
        for line in self.game.stdout:
            if line.startswith(answer):
                return line.strip(), time.monotonic()
            if line.startswith("timeout"):
                raise RuntimeError(line.strip())
        raise RuntimeError("the driver ended")

    def close(self):
        try:
            self.game.stdin.write("quit\n")
            self.game.stdin.flush()
        except BrokenPipeError:
            pass
        self.game.wait()


def private_env(scratch, extra):
    runtime = os.path.join(scratch, "runtime")
    os.makedirs(runtime, 0o700, exist_ok=True)
    env = dict(os.environ, ALSOFT_DRIVERS="null", XDG_RUNTIME_DIR=runtime,
               XDG_DATA_HOME=os.path.join(scratch, "data"))
    env.update(extra)
    return env


def calibrate(binary, root):
    """Game seconds from the end of the winning swap to the decision, and
    from the decision to the win window (the end-of-level run)."""
    with tempfile.TemporaryDirectory() as scratch:
        env = private_env(scratch, {"SDL_VIDEODRIVER": "offscreen"})
        env.setdefault("LP_NUM_THREADS", "2")
        driver = Driver(binary, root, env)
        try:
            answer, _ = driver.ask(BEFORE + [WINNING_SWAP, "win 10"], "win ")
            run = 0.0
            while True:
                window, _ = driver.ask([f"wait {POLL}", "dialog"], "dialog ")
                run += POLL
                if window.split()[1].startswith("win_level"):
                    break
                if run >= RUN_LIMIT:
                    raise RuntimeError(f"no win window within {RUN_LIMIT} game seconds of the decision")
        finally:
            driver.close()
    return float(answer.split()[1]), run


def measure(binary, root, shim, display, decided_after, run_seconds):
    with tempfile.TemporaryDirectory() as scratch:
        stamps = os.path.join(scratch, "stamps")
        env = private_env(scratch, {"DISPLAY": display, "SDL_VIDEODRIVER": "x11", "LD_PRELOAD": shim,
                                    "FRAME_STAMPS": stamps, "_ARGS": ["--paced"]})
        env.pop("LP_NUM_THREADS", None)
        driver = Driver(binary, root, env)
        try:
            driver.ask(BEFORE + [WINNING_SWAP, f"wait {decided_after:.4f}", "goals"], "goals ")
            # The goals answer comes once the decision's frame has ended.
            _, decided = driver.ask(["state"], "state ")
            _, ended = driver.ask([f"wait {run_seconds + AFTER_WINDOW:.2f}", "state"], "state ")
        finally:
            driver.close()
        marks = [[float(field) for field in line.split()] for line in open(stamps)]
    # (end, wall ms, the main thread's processor ms, the whole process's)
    frames = [(end[0], (end[0] - start[0]) * 1000.0, (end[1] - start[1]) * 1000.0, (end[2] - start[2]) * 1000.0)
              for start, end in zip(marks, marks[1:])]
    around = [frame[1] for frame in frames if decided - AROUND <= frame[0] <= decided + AROUND]
    before = [frame[1] for frame in frames if decided - AROUND - BEFORE_SECONDS <= frame[0] < decided - AROUND]
    # Every frame is 1/60 s of game time: a frame's place in the run is told
    # in game seconds after the decision, which a busy machine does not
    # stretch as it stretches the wall's.
    decision = next(i for i, frame in enumerate(frames) if frame[0] >= decided)
    run = [frame + ((i - decision) / 60.0,) for i, frame in enumerate(frames) if decided - AROUND <= frame[0] <= ended]
    longest = max(run, key=lambda frame: frame[1])
    busiest = max(run, key=lambda frame: frame[2])
    busiest_all = max(run, key=lambda frame: frame[3])
    median = statistics.median(frame[1] for frame in run)
    return {"around": max(around), "before": statistics.median(before), "longest": longest[1],
            "longest_at": longest[4], "median": median, "ratio": longest[1] / median,
            "cpu": busiest[2], "cpu_at": busiest[4], "cpu_median": statistics.median(f[2] for f in run),
            "all": busiest_all[3], "all_at": busiest_all[4], "all_median": statistics.median(f[3] for f in run)}


def main():
    parser = argparse.ArgumentParser(description="Frames around a level's win in a real window.")
    parser.add_argument("--binary", action="append", help="DRIVER[:FOLDER] (repeat to compare)")
    parser.add_argument("--runs", type=int, default=5)
    parser.add_argument("--display", default=":29")
    parser.add_argument("--calibrate", help="a driver with the `win` command (default: the last --binary)")
    args = parser.parse_args()
    pairs = []
    for item in args.binary or ["build/tests/game_driver"]:
        binary, _, folder = item.partition(":")
        pairs.append((os.path.abspath(binary), os.path.abspath(folder or ".")))
    server = None
    if subprocess.run(["xdpyinfo"], env=dict(os.environ, DISPLAY=args.display), capture_output=True).returncode:
        server = subprocess.Popen(["Xvfb", args.display, "-screen", "0", f"{WIDTH}x{HEIGHT}x24", "-nolisten", "tcp", "-noreset"],
                                  stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        time.sleep(1.0)
    scratch = tempfile.mkdtemp()
    try:
        shim = build_shim(scratch)
        calibrating = os.path.abspath(args.calibrate) if args.calibrate else pairs[-1][0]
        decided_after, run_seconds = calibrate(calibrating, pairs[-1][1])
        print(f"the win is decided {decided_after:.3f} game seconds after the winning swap; the win window opens "
              f"{run_seconds:.2f} game seconds after the decision", flush=True)
        results = {pair: [] for pair in pairs}
        for run in range(args.runs):
            for pair in pairs:
                f = measure(pair[0], pair[1], shim, args.display, decided_after, run_seconds)
                results[pair].append(f)
                print(f"run {run + 1} around {f['around']:6.1f} ms  before {f['before']:5.1f} ms  "
                      f"run: longest {f['longest']:6.1f} ms (at {f['longest_at']:+.2f} game s) "
                      f"median {f['median']:5.1f} ms  ratio {f['ratio']:5.2f}  "
                      f"cpu: longest {f['cpu']:6.1f} ms (at {f['cpu_at']:+.2f} game s) "
                      f"median {f['cpu_median']:4.1f} ms  process: longest {f['all']:6.1f} ms "
                      f"(at {f['all_at']:+.2f} game s) median {f['all_median']:4.1f} ms  "
                      f"load {os.getloadavg()[0]:.1f}  {pair[0]}", flush=True)
        print(f"load {open('/proc/loadavg').read().strip()}")
        keys = ["around", "before", "longest", "median", "ratio", "cpu", "cpu_median", "all", "all_median"]
        print("medians of the runs, in ms but the ratio: longest around the decision / median before it / the whole run's longest"
              " frame / its median frame / longest over median / the main thread's processor time in its busiest"
              " frame / in its median frame / the whole process's in its busiest frame / in its median frame")
        for pair in pairs:
            print("  " + " / ".join(f"{statistics.median(f[key] for f in results[pair]):.2f}" for key in keys) +
                  f"  {pair[0]}")
    finally:
        shutil.rmtree(scratch, ignore_errors=True)
        if server:
            server.terminate()
            server.wait()


if __name__ == "__main__":
    sys.exit(main())
