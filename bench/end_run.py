#!/usr/bin/env python3
# The end-of-level run as a player sees it: a campaign level is played to a
# win through the game driver (headless, the campaign bot's choice of swap
# on each board), and the game seconds from the winning swap to the win
# window are counted, with the moves left at the win. Game time, not wall
# time: the driver runs each frame as 1/60 s. A seed the bot does not win
# prints "lost". Prints one line per seed.
#
# Usage: bench/end_run.py [--binary DRIVER] [--level E,P,L] [--seeds A-B]
#        (from the source folder; the default driver is build/tests/game_driver,
#        the default level the sixth, 0,0,5)
import argparse
import os
import random
import shutil
import sys
import tempfile

import headless_driver

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tools", "campaign_bot"))
import campaign_bot as bot  # noqa: E402

POLL = 0.25
# Seconds the board must stay the same to count as settled, and the
# player's look at it before the next swap.
STILL, THINK = 1.0, 0.5


class Game:
    def __init__(self, binary, root, scratch, seed):
        self.game = headless_driver.start(binary, root, scratch, seed=seed)
        self.clock = 0.0

    def run(self, *commands):
        """The lines the commands print; the driver prints a state line only
        once everything before it has run."""
        for command in commands + ("state",):
            if command.startswith("wait "):
                self.clock += float(command.split()[1])
            elif command.startswith("swap "):
                self.clock += 6 / 60
            self.game.stdin.write(command + "\n")
        self.game.stdin.flush()
        lines = []
        for line in self.game.stdout:
            line = line.rstrip("\n")
            if line.startswith("state ") and len(line.split()) == 2:
                return lines
            lines.append(line)
        raise RuntimeError("the driver ended")

    def board(self):
        lines = self.run("board", "board layers")
        grids, i = [], 0
        while i < len(lines):
            if lines[i].startswith("board "):
                height = int(lines[i].split()[2])
                grids.append([row.split(" ") for row in lines[i + 1:i + 1 + height]])
                i += height + 1
            else:
                i += 1
        names, layers = grids
        return [[bot.Cell(n, l) for n, l in zip(nr, lr)] for nr, lr in zip(names, layers)]

    def window(self):
        line = self.run("dialog")[0]
        return None if line == "dialog none" else line.split()[1]

    def moves(self):
        text = self.run("text #textNode")[0].split()
        return int(text[2]) if len(text) > 2 and text[2].isdigit() else None

    def close(self):
        headless_driver.quit(self.game)


def goals_met(game):
    return game.run("goals")[0] == "goals met"


def settle(game):
    """Polls until the board stays the same for STILL seconds, the goals are
    met or a window opens; answers "goals", the window's script or None."""
    last, still = None, 0.0
    while still < STILL:
        game.run(f"wait {POLL}")
        window = game.window()
        if window:
            return window
        if goals_met(game):
            return "goals"
        names = game.run("board")
        still = still + POLL if names == last else 0.0
        last = names
    return None


def play(binary, root, level, seed):
    with tempfile.TemporaryDirectory() as scratch:
        game = Game(binary, root, scratch, seed)
        rng = random.Random(seed)
        try:
            game.run("until MainMenu", "level " + " ".join(level), "until GameLevel")
            # The limit panel lands before the board takes a swap.
            game.run("wait 5")
            failed = set()
            for _ in range(200):
                board = game.board()
                goals = {0: (bot.GOAL_TILES, 0, 1)}
                swaps = [s for s in bot.candidate_swaps(board) if (s[0], s[1]) not in failed]
                if not swaps:
                    game.run("wait 2")
                    failed.clear()
                    continue
                best = max(swaps, key=lambda s: (bot.value_of(board, s, goals), rng.random()))
                (r1, c1), (r2, c2) = best[0], best[1]
                before = game.moves()
                at = game.clock
                game.run(f"swap {c1} {r1 + 1} {c2} {r2 + 1}")
                window = settle(game)
                if window == "goals":
                    # The run starts once the board is still and its win
                    # scene has played: the counter still shows what the
                    # win left.
                    left = game.moves()
                    while not window or window == "goals":
                        game.run(f"wait {POLL}")
                        window = game.window()
                        if game.clock - at > 300:
                            return "none", left, None
                    return window, left, game.clock - at
                if window:
                    return window, None, None
                if game.moves() == before:
                    failed.add((best[0], best[1]))
                else:
                    failed.clear()
                game.run(f"wait {THINK}")
            return "none", None, None
        finally:
            game.close()


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--binary", default="build/tests/game_driver")
    parser.add_argument("--level", default="0,0,5")
    parser.add_argument("--seeds", default="1-5")
    args = parser.parse_args()
    first, last = (int(x) for x in args.seeds.split("-")) if "-" in args.seeds else (int(args.seeds),) * 2
    level = args.level.split(",")
    root = tempfile.mkdtemp(prefix="end_run_")
    os.symlink(os.path.abspath("media"), os.path.join(root, "media"))
    try:
        for seed in range(first, last + 1):
            window, left, seconds = play(os.path.abspath(args.binary), root, level, seed)
            if window and window.startswith("win_level"):
                print(f"seed {seed}: won with {left} moves left, {seconds:.2f} s from the winning swap to the window",
                      flush=True)
            else:
                print(f"seed {seed}: lost ({window})", flush=True)
    finally:
        shutil.rmtree(root)
    return 0


if __name__ == "__main__":
    sys.exit(main())
