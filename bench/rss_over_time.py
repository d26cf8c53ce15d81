#!/usr/bin/env python3
# Resident memory over time through the game driver, headless: the game sits
# on the main menu for a minute of frames, then (a fresh start) in level 1
# for a minute, then (another) walks a new player's road: menu, intro, map,
# level 1 played to its win, back to the map, level 2. After every game
# second (or every step of the road) it reads VmRSS and VmHWM from /proc and
# prints, per run, the peak (VmHWM at the end) and the level the process
# settles at (the median VmRSS of the last ten samples); then the medians of
# the runs. Several --binary options run side by side, their runs taken in
# turn, so that a loaded machine weighs on each alike.
#
# Usage (from the source folder):
#   bench/rss_over_time.py [--binary DRIVER]... [--runs N] [--seconds S]
#                          [--phases menu,level,road] [--series]
# DRIVER defaults to build/tests/game_driver; the content is the source
# folder's media/ (--media to change it).
import argparse
import os
import statistics
import sys
import tempfile

import headless_driver

MARK = "text rss-bench-mark"
REPLY = "text rss-bench-mark "
SETTLE_SAMPLES = 10

START = ["click 10 10", "wait 0.1", "click 10 10", "until MainMenu"]


def idle(seconds):
    return ["wait 1"] * seconds


def phase_script(phase, seconds):
    if phase == "menu":
        return START, idle(seconds)
    if phase == "level":
        return START + ["level 0 0 0", "until GameLevel"], idle(seconds)
    # The road: every step is sampled; its last part is the second level.
    road = ["tap btnStart", "until MovieState"]
    road += ["wait 1", "click 500 400"] * 3
    road += ["until MainModeMap 20"] + idle(10)
    road += ["tap #level_1", "wait 1.5", "tap btnPlay", "until GameLevel", "wait 4.5", "swap 2 2 3 2", "wait 1.5",
             "tap btnClose", "wait 0.5", "swap 7 4 7 5", "wait 1.5"]
    for swap in ("0 9 1 9", "1 6 1 7", "3 8 4 8", "2 6 2 7"):
        road += ["swap " + swap, "wait 1.5"]
    # Back on the map after the win, the next level's start window opens by itself.
    road += idle(30) + ["tap btnNext", "until MainModeMap"] + idle(10)
    road += ["tap btnPlay", "until GameLevel"] + idle(seconds)
    return START, road


def memory(pid):
    values = {}
    with open(f"/proc/{pid}/status") as status:
        for line in status:
            key, _, rest = line.partition(":")
            if key in ("VmRSS", "VmHWM"):
                values[key] = int(rest.split()[0]) / 1024.0
    return values["VmRSS"], values["VmHWM"]


def run_once(driver, media, phase, seconds):
    prologue, body = phase_script(phase, seconds)
    with tempfile.TemporaryDirectory() as scratch:
        os.symlink(media, os.path.join(scratch, "media"))
        game = headless_driver.start(driver, scratch, scratch)
        samples = []
        failed = None

        def step(line, sample):
            nonlocal failed
            game.stdin.write(line + "\n" + MARK + "\n")
            game.stdin.flush()
            for reply in game.stdout:
                if reply.startswith("timeout") or reply.startswith("error") or reply.endswith(" none\n") and \
                        not reply.startswith(REPLY):
                    failed = failed or f"{line}: {reply.strip()}"
                if reply.startswith(REPLY):
                    if sample:
                        samples.append(memory(game.pid))
                    return True
            failed = failed or f"{line}: the driver ended"
            return False

        ok = all(step(line, False) for line in prologue) and all(step(line, True) for line in body)
        peak = memory(game.pid)[1] if ok else None
        if game.poll() is None:
            game.stdin.write("quit\n")
            game.stdin.flush()
        game.communicate()
        if failed:
            return None, failed
        settled = statistics.median(rss for rss, _ in samples[-SETTLE_SAMPLES:])
        return (peak, settled, [rss for rss, _ in samples]), None


def main():
    here = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    parser = argparse.ArgumentParser(description="Peak and settled resident memory through the game driver.")
    parser.add_argument("--binary", action="append", help="a game driver (repeat to compare)")
    parser.add_argument("--runs", type=int, default=3)
    parser.add_argument("--seconds", type=int, default=60, help="game seconds on each screen")
    parser.add_argument("--phases", default="menu,level,road")
    parser.add_argument("--media", default=os.path.join(here, "media"))
    parser.add_argument("--series", action="store_true", help="also print each run's samples (MB)")
    args = parser.parse_args()
    drivers = [os.path.abspath(b) for b in (args.binary or [os.path.join(here, "build", "tests", "game_driver")])]
    media = os.path.abspath(args.media)
    phases = [p for p in args.phases.split(",") if p]
    for phase in phases:
        if phase not in ("menu", "level", "road"):
            parser.error(f"unknown phase {phase}")
    results = {(d, p): [] for d in drivers for p in phases}
    for run in range(args.runs):
        for phase in phases:
            for driver in drivers:
                result, failure = run_once(driver, media, phase, args.seconds)
                if failure:
                    print(f"{driver} {phase}: failed at {failure}")
                    return 1
                peak, settled, series = result
                results[(driver, phase)].append((peak, settled))
                print(f"run {run + 1} {phase:5} peak {peak:7.1f} MB  settled {settled:7.1f} MB  {driver}", flush=True)
                if args.series:
                    print("  " + " ".join(f"{mb:.0f}" for mb in series), flush=True)
    print("median of", args.runs, "runs:")
    for phase in phases:
        for driver in drivers:
            peaks = [p for p, _ in results[(driver, phase)]]
            settled = [s for _, s in results[(driver, phase)]]
            print(f"{phase:5} peak {statistics.median(peaks):7.1f} MB  settled {statistics.median(settled):7.1f} MB"
                  f"  (peaks {min(peaks):.1f}-{max(peaks):.1f})  {driver}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
