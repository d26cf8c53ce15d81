#!/usr/bin/env python3
# Start to an interactive main menu, the logos skipped by a click each: the
# wall time from starting the game driver until it reports the main menu
# loaded and drawn, and the process's CPU time (all its threads) at that
# moment. Headless; runs the driver several times and prints each run and
# the medians.
#
# Usage: bench/start_to_menu.py BUILD_DIR [RUNS]   (from the source folder)
import os
import statistics
import sys
import tempfile
import time

import headless_driver

SCRIPT = "click 10 10\nwait 0.1\nclick 10 10\nuntil MainMenu\n"


def run_once(driver, root):
    with tempfile.TemporaryDirectory() as scratch:
        start = time.monotonic()
        game = headless_driver.start(driver, root, scratch)
        game.stdin.write(SCRIPT)
        game.stdin.flush()
        result = None
        for line in game.stdout:
            if line.startswith("state MainMenu"):
                wall = time.monotonic() - start
                result = (wall, headless_driver.process_cpu(game.pid))
                break
            if line.startswith("timeout"):
                break
        game.stdin.write("quit\n")
        game.stdin.flush()
        game.wait()
        return result


def main():
    build = sys.argv[1] if len(sys.argv) > 1 else "build"
    runs = int(sys.argv[2]) if len(sys.argv) > 2 else 5
    driver = os.path.abspath(os.path.join(build, "tests", "game_driver"))
    walls, cpus = [], []
    for _ in range(runs):
        result = run_once(driver, os.getcwd())
        if not result:
            print("no main menu")
            return 1
        walls.append(result[0])
        cpus.append(result[1])
        print(f"wall {result[0]:.3f} s  cpu {result[1]:.2f} s")
    print(f"median wall {statistics.median(walls):.3f} s  cpu {statistics.median(cpus):.2f} s")
    return 0


if __name__ == "__main__":
    sys.exit(main())
