#!/usr/bin/env python3
# What an idle frame redraws against what really changes, on the screens of
# idle_frame.py, headless: the driver's `damage N` runs N frames and gives
# the area each frame redrew and showed (its redrawn rectangles, or the
# whole frame) and the pixels that differ from the frame before (each frame
# read back and compared), both per frame. Prints them and their ratio per
# screen, the drivers in turn; `--maps FOLDER` keeps each screen's map of
# the last frame (changed pixels white, redrawn unchanged ones grey).
#
# Usage: bench/frame_damage.py [--binary DRIVER]... [--frames N]
#        [--screens menu,...] [--maps FOLDER]   (from the source folder)
import argparse
import os
import shutil
import sys
import tempfile

import headless_driver
import idle_frame


def measure(binary, root, screen, frames, maps):
    name, commands, settle = screen
    with tempfile.TemporaryDirectory() as scratch:
        driver = idle_frame.Driver(binary, root, scratch)
        try:
            driver.run(commands + [f"wait {settle}"])
            where = os.path.join(os.path.abspath(maps), f"{name}.png") if maps else ""
            driver.game.stdin.write(f"damage {frames} {where}\n".rstrip() + "\n")
            driver.game.stdin.flush()
            for line in driver.game.stdout:
                if line.startswith("damage "):
                    words = line.split()
                    return int(words[4]), int(words[6])
            raise RuntimeError("the driver ended")
        finally:
            driver.close()


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("--binary", action="append", help="a game driver (repeat to compare)")
    parser.add_argument("--frames", type=int, default=300)
    parser.add_argument("--screens", default=",".join(s[0] for s in idle_frame.SCREENS))
    parser.add_argument("--maps", help="a folder for each screen's map of its last frame")
    args = parser.parse_args()
    binaries = headless_driver.binaries(args)
    screens = [s for s in idle_frame.SCREENS if s[0] in args.screens.split(",")]
    if args.maps:
        os.makedirs(args.maps, exist_ok=True)
    root = idle_frame.content_root()
    try:
        print("screen: shown / changed pixels per frame, and their ratio")
        for screen in screens:
            for binary in binaries:
                shown, changed = measure(binary, root, screen, args.frames, args.maps)
                ratio = f"{shown / changed:.2f}x" if changed else "-"
                print(f"{screen[0]:6} {shown:8} / {changed:8}  {ratio:>7}  {binary}", flush=True)
    finally:
        shutil.rmtree(root)
    return 0


if __name__ == "__main__":
    sys.exit(main())
