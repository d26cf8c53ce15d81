#!/usr/bin/env python3
# CPU of an idle frame on the main menu, the episode map and level 1's board
# (its first lesson up, as a new player sees it, and again after the lesson
# that follows the first swap is closed): the game driver is taken
# to each screen headless, left to settle, and the whole process's CPU time
# (user and system, all its threads, from /proc) is read around a stretch of
# frames with no input. Prints each run's milliseconds per frame per screen
# and the medians; several --binary options run those drivers in turn,
# alternating run by run, so a base and a change share the machine's load.
#
# Usage: bench/idle_frame.py [--binary DRIVER]... [--runs N] [--frames N]
#        (from the source folder; the default driver is build/tests/game_driver)
import os
import shutil
import subprocess
import sys
import tempfile

import headless_driver

# Each screen: the commands that reach it from the start, then the seconds
# of game time left for it to settle before the frames are counted.
SCREENS = [
    ("menu", ["until MainMenu"], 3.0),
    ("map", ["until MainMenu", "tap btnStart", "until MovieState"]
     + ["click 500 400", "wait 1"] * 3 + ["until MainModeMap 30"], 4.0),
    ("level", ["until MainMenu", "level 0 0 0", "until GameLevel"], 6.0),
    # Level 1 once the player has made the taught swap and closed the next
    # lesson with its "Got it".
    ("after", ["until MainMenu", "level 0 0 0", "until GameLevel", "wait 4.5", "swap 2 2 3 2", "wait 2",
               "tap btnClose"], 3.0),
]


class Driver:
    def __init__(self, binary, root, scratch, stderr=subprocess.DEVNULL):
        self.game = headless_driver.start(binary, root, scratch, stderr)

    def run(self, commands):
        """Runs the commands, then waits for a state line, which the driver
        prints only once everything before it has run."""
        for command in commands + ["state"]:
            self.game.stdin.write(command + "\n")
        self.game.stdin.flush()
        for line in self.game.stdout:
            if line.startswith("timeout"):
                raise RuntimeError(line.strip())
            if line.startswith("state ") and len(line.split()) == 2:
                return line.split()[1]
        raise RuntimeError("the driver ended")

    def close(self):
        headless_driver.quit(self.game)


def measure(binary, root, screen, frames):
    name, commands, settle = screen
    with tempfile.TemporaryDirectory() as scratch:
        driver = Driver(binary, root, scratch)
        try:
            driver.run(commands + [f"wait {settle}"])
            before = headless_driver.process_cpu(driver.game.pid)
            driver.run([f"wait {frames / 60.0}"])
            after = headless_driver.process_cpu(driver.game.pid)
        finally:
            driver.close()
    return (after - before) * 1000.0 / frames


def content_root():
    """A folder holding a `media` link to the repository's content, so that
    the driver's log and files land outside the source tree."""
    root = tempfile.mkdtemp(prefix="idle_frame_")
    os.symlink(os.path.abspath("media"), os.path.join(root, "media"))
    return root


def main():
    parser = headless_driver.comparison_parser(__doc__)
    parser.add_argument("--frames", type=int, default=600)
    parser.add_argument("--screens", default=",".join(s[0] for s in SCREENS))
    args = parser.parse_args()
    binaries = headless_driver.binaries(args)
    screens = [s for s in SCREENS if s[0] in args.screens.split(",")]
    root = content_root()
    try:
        headless_driver.alternate(binaries, screens, args.runs,
                                  lambda binary, screen: (measure(binary, root, screen, args.frames), None),
                                  "ms per idle frame")
    finally:
        shutil.rmtree(root)  # removes the media link, not what it points to
    return 0


if __name__ == "__main__":
    sys.exit(main())
