#!/usr/bin/env python3
# CPU of a frame while a level is being played: the game driver (headless)
# opens a campaign level, lets its start settle, then plays a fixed series
# of swaps at a player's pace, each followed by the time a player gives the
# board before the next one. The whole process's CPU time (user and system,
# all its threads, from /proc) is read at the first swap and at the end of
# the last wait, and divided by the frames the driver ran in between (the
# driver runs a fixed number of frames per command: a swap six, a tap three,
# a wait its seconds at 60 a second). Two levels:
#   level_1       the first level as a new player plays it: the lesson's
#                 swap, its window closed, the three swaps that reach the goal,
#                 and the end-of-level run that pays the moves left out, up
#                 to just before the win window;
#   bonus_fusion  the bonus part's first level: seven swaps that fuse, fire
#                 and combine special chips (waves, a bomb, a colour
#                 destroyer, a chain, a star), the last firing the destroyer.
# A run whose play went otherwise (moves left or a window up at the end)
# says so: its figure does not measure the same play. Prints each run's
# milliseconds per frame and the medians; several --binary options run those
# drivers in turn, alternating run by run, so a base and a change share the
# machine's load.
#
# Usage: bench/play_frame.py [--binary DRIVER]... [--runs N] [--levels level_1,bonus_fusion]
#        (from the source folder; the default driver is build/tests/game_driver)
import shutil
import sys
import tempfile

import headless_driver
import idle_frame
from end_run import Game

FRAMES_PER_SECOND = 60
FRAMES_PER_COMMAND = {"swap": 6, "tap": 3}
# Seconds of game time between the level's start and the first swap: the
# limit panel lands and the first lesson comes up.
SETTLE = 6.0


def paced(swaps, think):
    return [c for s in swaps for c in (f"swap {s}", f"wait {think}")]


# Each level: its campaign place, the play, and the moves its counter shows
# once the play is over.
LEVELS = [
    ("level_1", "0 0 0",
     ["swap 2 2 3 2", "wait 2", "tap btnClose", "wait 1", "swap 7 4 7 5", "wait 1.5",
      "swap 0 9 1 9", "wait 1.5", "swap 1 6 1 7", "wait 10"], 0),
    ("bonus_fusion", "0 3 0",
     paced(["1 3 2 3", "5 4 5 5", "3 6 3 7", "8 1 8 2", "6 7 7 7", "0 9 1 9"], 4)
     # The star's waves take longer to settle than a player's usual look.
     + ["wait 4"] + paced(["3 8 3 9"], 4), 5),
]


def frames_of(commands):
    frames = 0
    for command in commands:
        verb, *args = command.split()
        frames += round(float(args[0]) * FRAMES_PER_SECOND) if verb == "wait" else FRAMES_PER_COMMAND.get(verb, 0)
    return frames


def measure(binary, root, level):
    """Milliseconds of CPU per frame over the play, and what went otherwise
    than planned (None when the play went as planned)."""
    name, place, play, moves_left = level
    with tempfile.TemporaryDirectory() as scratch:
        game = Game(binary, root, scratch, seed=1)
        try:
            game.run("until MainMenu", f"level {place}", "until GameLevel", f"wait {SETTLE}")
            before = headless_driver.process_cpu(game.game.pid)
            game.run(*play)
            after = headless_driver.process_cpu(game.game.pid)
            moves, window = game.moves(), game.window()
        finally:
            game.close()
    odd = None
    if moves != moves_left or window:
        odd = f"moves left {moves} (planned {moves_left}), window {window}"
    return (after - before) * 1000.0 / frames_of(play), odd


def main():
    parser = headless_driver.comparison_parser()
    parser.add_argument("--levels", default=",".join(level[0] for level in LEVELS))
    args = parser.parse_args()
    binaries = headless_driver.binaries(args)
    levels = [level for level in LEVELS if level[0] in args.levels.split(",")]
    root = idle_frame.content_root()
    try:
        headless_driver.alternate(binaries, levels, args.runs, lambda binary, level: measure(binary, root, level),
                                  "ms per played frame")
    finally:
        shutil.rmtree(root)  # removes the media link, not what it points to
    return 0


if __name__ == "__main__":
    sys.exit(main())
