#!/usr/bin/env python3
"""Measures what a level's limit and score goal would give, for tuning them.

    measure.py [--seeds N] [--jobs J] [--think T[,T2]] [--lines-only]
               [--limits A-B] [--goals G1,G2,...] [--json FILE] LEVEL ...

The bot plays each level on a scratch copy of the content in which the
level's limit is lifted (99 moves, or 300 seconds) and, on a level won by
score, the score goal is out of reach. The play does not depend on the
limit or the goal (the bot values its swaps by the board and the goals'
kinds only), so what each seed needed tells the wins of every limit at
once: a seed is won under limit L when it met the goals (or reached the
score goal) within L moves, or L seconds of the clock. Printed per level:
the wins for each limit in `--limits` (default: the level's own limit
+-4) and, on a score level, for each score goal in `--goals` (default:
the level's goal and steps of 5% about it). Verify the chosen values
with campaign_bot.py: the end of the clock and the last move's cascade can
differ by a win or two.
"""

import argparse
import json
import os
import re
import shutil
import sys
import tempfile
from concurrent.futures import ThreadPoolExecutor

import campaign_bot as bot

LIFTED_MOVES, LIFTED_SECONDS, OUT_OF_REACH = 99, 300, 10_000_000


def scratch_media(media, level, folder):
    """A copy of `media` (by links) whose `level` has no limit in reach and no score goal."""
    for name in os.listdir(media):
        # The packed content answers before the loose files, and would play
        # the level as it is: the copy is read loose.
        if name not in ("levels", "data.vqp", "data.zip"):
            os.symlink(os.path.join(media, name), os.path.join(folder, name))
    levels = os.path.join(folder, "levels")
    os.mkdir(levels)
    for name in os.listdir(os.path.join(media, "levels")):
        if name != level + ".lua":
            os.symlink(os.path.join(media, "levels", name), os.path.join(levels, name))
    text = open(os.path.join(media, "levels", level + ".lua"), encoding="utf-8").read()
    timed = bool(re.search(r"LevelLimitType = 1", text))
    lifted = LIFTED_SECONDS if timed else LIFTED_MOVES
    text = re.sub(r"(LevelLimit|LevelTime) = \d+", lambda m: f"{m.group(1)} = {lifted}", text)
    scored = not re.search(r"LevelGoals = \{\s*[1-9]", text)
    if scored:
        text = re.sub(r"stars = \{[^}]*\}",
                      f"stars = {{ {OUT_OF_REACH}, {OUT_OF_REACH + 1}, {OUT_OF_REACH + 2} }}", text)
    with open(os.path.join(levels, level + ".lua"), "w", encoding="utf-8") as out:
        out.write(text)
    return timed, scored


def needs(result, timed, scored, goal):
    """What the play needed to win: moves, or seconds of the clock (those
    gone at the swap whose lines met the goal: a move made in time plays
    out, and the clock has run out once it shows 0); None when it did not."""
    for moves, score, _, left_at_swap in result["trace"]:
        if (score >= goal) if scored else (result["win"] and moves == result["moves"]):
            return LIFTED_SECONDS - left_at_swap if timed else moves
    return None


def main():
    parser = argparse.ArgumentParser(description="What a level's limit and score goal would give.")
    bot.common_arguments(parser)
    parser.add_argument("--limits", help="A-B: the limits to count wins for")
    parser.add_argument("--goals", help="score goals to count wins for, comma-separated")
    parser.add_argument("--json", metavar="FILE", help="write every seed's trace to FILE")
    parser.add_argument("levels", nargs="+")
    args = parser.parse_args()
    board_sim, media = os.path.abspath(args.board_sim), os.path.abspath(args.media)
    paces = [float(t) for t in args.think.split(",")]
    dump = {}
    with ThreadPoolExecutor(max_workers=max(1, args.jobs)) as pool:
        for level in args.levels:
            level = level[:-4] if level.endswith("_lua") else level
            text = open(os.path.join(media, "levels", level + ".lua"), encoding="utf-8").read()
            own_limit = int(re.search(r"(?:LevelLimit|LevelTime) = (\d+)", text).group(1))
            own_goal = bot.read_stars(media, level)[0]
            work = tempfile.mkdtemp(prefix="campaign_measure_")
            try:
                copy = os.path.join(work, "media")
                os.mkdir(copy)
                timed, scored = scratch_media(media, level, copy)
                for pace in paces if timed else paces[:1]:
                    def one(seed):
                        folder = os.path.join(work, f"seed{seed}")
                        os.makedirs(folder, exist_ok=True)
                        return bot.play(board_sim, copy, level + "_lua", seed, pace, [OUT_OF_REACH] * 3, folder,
                                        combos=not args.lines_only, max_moves=40, payout=False)

                    seeds = list(range(args.first, args.first + args.seeds))
                    results = list(pool.map(one, seeds))
                    dump[f"{level}@{pace:g}"] = [{"seed": s, "win": r["win"], "moves": r["moves"], "trace": r["trace"]}
                                                 for s, r in zip(seeds, results)]
                    if args.limits:
                        low, high = (int(v) for v in args.limits.split("-"))
                    else:
                        low, high = max(1, own_limit - 4), own_limit + 4
                    limits = list(range(low, high + 1))
                    goals = [int(g) for g in args.goals.split(",")] if args.goals else \
                        [round(own_goal * f / 50) * 50 for f in (0.85, 0.9, 0.95, 1.0, 1.05, 1.1, 1.15)]
                    if not scored:
                        goals = [0]
                    print(f"{level} (pace {pace:g} s, {'lines only' if args.lines_only else 'full bot'}; "
                          f"own limit {own_limit}{' s' if timed else ''}, goal {own_goal if scored else 'its goals'})")
                    print("  limit: " + " ".join(f"{l:>5}" for l in limits))
                    for goal in goals:
                        need = [needs(r, timed, scored, goal) for r in results]
                        row = [sum(1 for n in need if n is not None and (n <= l - 1 if timed else n <= l)) for l in limits]
                        label = f"{goal:>6}" if scored else "  wins"
                        print(f" {label}: " + " ".join(f"{w:>5}" for w in row))
                    if not scored:
                        need = sorted(n for n in (needs(r, timed, scored, 0) for r in results) if n is not None)
                        print("  needed: " + " ".join(f"{n:g}" for n in need))
                    sys.stdout.flush()
            finally:
                shutil.rmtree(work, ignore_errors=True)
    if args.json:
        with open(args.json, "w") as out:
            json.dump(dump, out)


if __name__ == "__main__":
    main()
