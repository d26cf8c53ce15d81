#!/usr/bin/env python3
# The first level load of a session, as the driver's level command makes it
# from the main menu (the campaign's first state, then the first level, each
# loaded by its job with the frames between), against the next one (the
# second level, chosen from the first): the wall time from the command until
# the driver reports the level loaded, and the process's CPU time (all its
# threads) over the same stretch. Headless; several --binary options run
# those drivers in turn, alternating run by run, so that a base and a change
# share the machine's load. Prints each run and the medians.
#
# Usage: bench/first_level_load.py [--binary DRIVER]... [--runs N]
#        (from the source folder; the default driver is build/tests/game_driver)
import argparse
import os
import shutil
import statistics
import sys
import tempfile
import time

import headless_driver

START = ["click 10 10", "wait 0.1", "click 10 10", "until MainMenu"]


def timed(game, commands, state):
    """Wall and CPU seconds from sending the commands until the driver
    reports `state` reached."""
    wall = time.monotonic()
    cpu = headless_driver.process_cpu(game.pid)
    for command in commands:
        game.stdin.write(command + "\n")
    game.stdin.flush()
    for line in game.stdout:
        if line.startswith("timeout"):
            raise RuntimeError(line.strip())
        if line.startswith("state " + state + " "):
            return time.monotonic() - wall, headless_driver.process_cpu(game.pid) - cpu
    raise RuntimeError("the driver ended")


def measure(binary, root):
    with tempfile.TemporaryDirectory() as scratch:
        game = headless_driver.start(binary, root, scratch)
        try:
            timed(game, START, "MainMenu")
            first = timed(game, ["level 0 0 0", "until GameLevel"], "GameLevel")
            after = timed(game, ["level 0 0 1", "until GameLevel"], "GameLevel")
        finally:
            headless_driver.quit(game)
    return first, after


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--binary", action="append")
    parser.add_argument("--runs", type=int, default=5)
    args = parser.parse_args()
    binaries = [os.path.abspath(b) for b in (args.binary or ["build/tests/game_driver"])]
    # A folder holding a `media` link to the repository's content, so that
    # the driver's log and files land outside the source tree.
    root = tempfile.mkdtemp(prefix="first_level_load_")
    os.symlink(os.path.abspath("media"), os.path.join(root, "media"))
    results = {binary: [] for binary in binaries}
    try:
        for _ in range(args.runs):
            for binary in binaries:
                first, after = measure(binary, root)
                results[binary].append((first, after))
                print(f"{binary}: first {first[0] * 1000:.0f} ms wall {first[1] * 1000:.0f} ms cpu,"
                      f" next {after[0] * 1000:.0f} ms wall {after[1] * 1000:.0f} ms cpu", flush=True)
    finally:
        shutil.rmtree(root)
    for binary, runs in results.items():
        median = [statistics.median(r[i][j] for r in runs) * 1000 for i in (0, 1) for j in (0, 1)]
        print(f"{binary}: median first {median[0]:.0f} ms wall {median[1]:.0f} ms cpu,"
              f" next {median[2]:.0f} ms wall {median[3]:.0f} ms cpu")
    return 0


if __name__ == "__main__":
    sys.exit(main())
