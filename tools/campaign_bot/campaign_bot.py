#!/usr/bin/env python3
"""Plays the campaign's levels headless, to check how hard each one is.

    campaign_bot.py [--board-sim PATH] [--media DIR] [--seeds N] [--first S]
                    [--jobs J] [--think T[,T2]] [--lines-only] [--json FILE]
                    [--suggest-stars] [--workdir DIR] [--script DIR] [LEVEL ...]

Each level (every campaign level in order when none are named; a name is the
level's script file, "level_4" or "level_4_lua") is played with
`board_sim --rules` once per seed (seeds S to S+N-1, default 1 to 20), each
play in a working folder of its own. The bot reads the board with `dump`
and `layers`, makes the swap it values most (see `value_of`), settles, and
goes on until the goals are complete (a win: it then starts the
end-of-level run with `levelend` and times it in game time) or the limit is
reached (a loss). Between moves it waits `--think` seconds of game time, as
a player looks before moving; on a time limit that is what the clock
counts, so with two paces (`--think 1.5,2.5`) the timed levels are played
at each. `--lines-only` plays as a beginner does: it never swaps a colour
destroyer or two special chips together.

Per level it prints wins/N, the median moves used over the wins, the median
game seconds of the end-of-level run, the stars of the wins (at the win and
after the run), the score goal, and the median moves (or seconds) left at
the win for the wins that end with three stars and for the others. Same
seeds, same content, same figures.
"""

import argparse
import json
import os
import random
import re
import shutil
import statistics
import subprocess
import sys
import tempfile
from concurrent.futures import ThreadPoolExecutor

# Layer types, as `layers` writes them.
SIMPLE, CHAIN, DCHAIN, WALL, DWALL, CWALL, STRONG_WALL, FALLING_GOAL, CHIP_UP = 1, 2, 3, 4, 5, 6, 7, 8, 9
DESTROY_COLOR = 12
SPECIALS = set(range(13, 26))
# The layers the end-of-level run sets off, including the bombs it converts chips into.
BONUS_FIRST, BONUS_LAST = 10, 24
ICE, CHAIN_BOMB, GENERATOR, MOSS = 27, 31, 32, 33
# Layers that hold a chip in its cell.
HELD = {CHAIN, DCHAIN, WALL, DWALL, CWALL, STRONG_WALL, 26, ICE, CHAIN_BOMB, GENERATOR, MOSS}
# Layers that keep a chip out of lines.
UNMATCHABLE = {WALL, DWALL, CWALL, STRONG_WALL, CHAIN_BOMB, GENERATOR, MOSS, FALLING_GOAL, CHIP_UP}
WALLS = {WALL, DWALL, CWALL, STRONG_WALL}
COLOURS = set("RGBYMO")

GOAL_WALLS, GOAL_TILES, GOAL_FALLING, GOAL_SCORE, GOAL_STRONG_WALLS, GOAL_CHIP_UP = 1, 2, 3, 4, 5, 6

SYNC = "sync"
SYNC_REPLY = "error: unknown or malformed command: sync"


class Cell:
    __slots__ = ("hole", "name", "layers", "tile", "colour")

    def __init__(self, name, layers):
        self.hole = name.startswith("#")
        self.tile = 0
        if "+" in name:
            name, tile = name.split("+")
            self.tile = int(tile)
        if "+" in layers:
            layers = layers.split("+")[0]
        self.name = name
        # A chip going off mid-run may have no layers left.
        self.layers = [int(t) for t in layers.split("/") if t] if layers not in ("#", ".") else []
        suffix = name.rsplit("_", 1)
        self.colour = suffix[1] if len(suffix) == 2 and suffix[1] in COLOURS else None

    def movable(self):
        return bool(self.layers) and not (set(self.layers) & HELD)

    def matchable(self):
        return self.colour is not None and not (set(self.layers) & UNMATCHABLE)

    def bonus(self):
        """A chip the end-of-level run sets off."""
        return any(BONUS_FIRST <= t <= BONUS_LAST for t in self.layers)

    def special(self):
        return bool(set(self.layers) & SPECIALS) or DESTROY_COLOR in self.layers


class Sim:
    """One board_sim --rules process, driven line by line."""

    def __init__(self, board_sim, media, level, seed, workdir):
        # board_sim writes its VQ.log into the working folder: one folder a job.
        self.proc = subprocess.Popen([board_sim, media, level, "--seed", str(seed), "--rules"],
                                     stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                                     stderr=subprocess.DEVNULL, text=True, bufsize=1, cwd=workdir)
        self.goals_complete = False
        self.limit_reached = False
        self.moves_limit = None
        self.moves_left = None
        self.time_limit = None
        self.time_left = None
        self.levelend_state = None
        self.score = 0
        self.stars = 0
        self.goals = {}
        self.levelend_done = False
        self.levelend_started = False
        # What changed the board, in order: a won play replays from it.
        self.script = []
        # Game seconds run, as the steps and settles tell.
        self.clock = 0.0

    def send(self, *commands):
        for command in commands:
            if command.startswith("step "):
                self.clock += float(command.split()[1])
            self.proc.stdin.write(command + "\n")
            if command not in ("dump", "layers", "rules"):
                self.script.append(command)
        self.proc.stdin.write(SYNC + "\n")
        self.proc.stdin.flush()
        lines = []
        while True:
            line = self.proc.stdout.readline()
            if not line:
                raise RuntimeError("board_sim ended")
            line = line.rstrip("\n")
            if line == SYNC_REPLY:
                return lines
            lines.append(line)
            self.note(line)

    def note(self, line):
        words = line.split()
        if not words:
            return
        if words[0] == "settled":
            self.clock += float(words[1])
        if line == "goals complete":
            self.goals_complete = True
        elif line == "limit reached":
            self.limit_reached = True
        elif words[0] == "limit" and len(words) >= 3 and words[1] == "moves":
            if self.moves_limit is None:
                self.moves_limit = int(words[2]) + (int(words[4]) if len(words) > 4 else 0)
            self.moves_left = int(words[2]) + (int(words[4]) if len(words) > 4 else 0)
        elif words[0] == "limit" and len(words) >= 3 and words[1] == "time":
            if self.time_limit is None:
                self.time_limit = float(words[2])
            self.time_left = float(words[2]) + (float(words[4]) if len(words) > 4 else 0.0)
        elif words[0] == "limit" and words[1] == "changed":
            self.moves_left = int(words[3])
        elif words[0] == "score":
            self.score, self.stars = int(words[1]), int(words[3])

        elif words[0] == "goal":
            count, target = words[3].split("/")
            self.goals[int(words[1])] = (int(words[2]), int(count), int(target))
            # A level with no goals is won by its score goal.
            if words[1] == "2" and not any(self.goals.get(i, (0,))[0] for i in (0, 1)) \
                    and int(count) >= int(target) > 0:
                self.goals_complete = True
        elif words[0] == "levelend":
            self.levelend_started = True
            self.levelend_state = int(words[1])
            self.levelend_done = words[-1] == "1"

    def board(self):
        lines = self.send("dump", "layers")
        boards, i = [], 0
        while i < len(lines):
            m = re.match(r"board (\d+) (\d+)$", lines[i])
            if m:
                h = int(m.group(2))
                boards.append([row.split(" ") for row in lines[i + 1:i + 1 + h]])
                i += h + 1
            else:
                i += 1
        names, layers = boards[-2], boards[-1]
        return [[Cell(n, l) for n, l in zip(nr, lr)] for nr, lr in zip(names, layers)]

    def close(self):
        try:
            self.proc.stdin.write("quit\n")
            self.proc.stdin.close()
        except OSError:
            pass
        self.proc.wait()


def line_cells(board, r, c, colour):
    """The cells of the lines of `colour` through (r, c), if any."""
    h, w = len(board), len(board[0])
    found = set()
    for dr, dc in ((0, 1), (1, 0)):
        run = [(r, c)]
        for sign in (1, -1):
            rr, cc = r + sign * dr, c + sign * dc
            while 0 <= rr < h and 0 <= cc < w and board[rr][cc].matchable() and board[rr][cc].colour == colour:
                run.append((rr, cc))
                rr, cc = rr + sign * dr, cc + sign * dc
        if len(run) >= 3:
            found.update(run)
    return found


def candidate_swaps(board, combos=True):
    """Every swap of two neighbours that makes a line: (a, b, matched cells, longest run).
    With `combos` also the swaps of a colour destroyer and of two special chips together."""
    h, w = len(board), len(board[0])
    out = []
    for r in range(h):
        for c in range(w):
            for r2, c2 in ((r, c + 1), (r + 1, c)):
                if r2 >= h or c2 >= w:
                    continue
                a, b = board[r][c], board[r2][c2]
                if not (a.movable() and b.movable()):
                    continue
                if DESTROY_COLOR in a.layers or DESTROY_COLOR in b.layers or (a.special() and b.special()):
                    # Such a swap sets both off whatever lines it makes.
                    if combos:
                        out.append(((r, c), (r2, c2), set(), 9 if DESTROY_COLOR in a.layers + b.layers else 8))
                    continue
                board[r][c], board[r2][c2] = b, a
                matched = set()
                if b.matchable():
                    matched |= line_cells(board, r, c, b.colour)
                if a.matchable():
                    matched |= line_cells(board, r2, c2, a.colour)
                board[r][c], board[r2][c2] = a, b
                if matched:
                    out.append(((r, c), (r2, c2), matched, len(matched)))
    return out


def neighbours(board, r, c):
    for rr, cc in ((r - 1, c), (r + 1, c), (r, c - 1), (r, c + 1)):
        if 0 <= rr < len(board) and 0 <= cc < len(board[0]):
            yield rr, cc


def value_of(board, swap, goals):
    """What a swap is worth: the goals' cells it reaches, then its size."""
    a, b, matched, size = swap
    kinds = {kind for kind, count, target in goals.values() if count < target}
    h = len(board)
    value = float(len(matched))
    if size >= 8:
        value += 12.0  # a colour destroyer or two specials together
    elif size >= 5:
        value += 8.0
    elif size == 4:
        value += 4.0
    for r, c in matched:
        cell = board[r][c]
        if cell.special():
            value += 5.0
        # Lower lines shake more of the board loose.
        value += 0.15 * r / h
        if GOAL_TILES in kinds and cell.tile:
            value += 3.0 + cell.tile
        if set(cell.layers) & {CHAIN, DCHAIN, ICE}:
            value += 2.5
        for rr, cc in neighbours(board, r, c):
            near = set(board[rr][cc].layers)
            if GOAL_WALLS in kinds and near & WALLS:
                value += 3.0
            elif near & WALLS:
                value += 0.8
            if near & {ICE, MOSS, GENERATOR, CHAIN_BOMB}:
                value += 2.0
            if GOAL_STRONG_WALLS in kinds and STRONG_WALL in near and cell.special():
                value += 6.0
    if GOAL_STRONG_WALLS in kinds and size >= 4:
        # Blasts break iron walls: a special made near one is worth more.
        for r, c in matched:
            for rr in range(max(0, r - 2), min(h, r + 3)):
                for cc in range(max(0, c - 2), min(len(board[0]), c + 3)):
                    if STRONG_WALL in board[rr][cc].layers:
                        value += 2.0
    if GOAL_FALLING in kinds or GOAL_CHIP_UP in kinds:
        # Clear the cells under a lantern (or above a rising chip) in its column.
        for r in range(h):
            for c in range(len(board[0])):
                layers = board[r][c].layers
                if FALLING_GOAL in layers and GOAL_FALLING in kinds:
                    value += 4.0 * sum(1 for mr, mc in matched if mc == c and mr > r)
                if CHIP_UP in layers and GOAL_CHIP_UP in kinds:
                    value += 4.0 * sum(1 for mr, mc in matched if mc == c and mr < r)
    return value


def stars_of(score, star_scores):
    return sum(1 for needed in star_scores if score >= needed)


def play(board_sim, media, level, seed, think, star_scores, workdir, combos=True, max_moves=150, payout=True):
    sim = Sim(board_sim, media, level, seed, workdir)
    rng = random.Random(seed * 7919 + sum(map(ord, level)))
    try:
        sim.send("settle")
        moves = 0
        start = sim.clock
        # (moves, score, seconds, on a timed level the time left at the swap) after each move.
        trace = []
        failed = set()
        stalls = 0
        win_stars = 0
        while not sim.goals_complete and not sim.limit_reached and moves < max_moves:
            board = sim.board()
            swaps = [s for s in candidate_swaps(board, combos) if (s[0], s[1]) not in failed]
            if not swaps:
                stalls += 1
                if stalls > 6:
                    break
                sim.send("step 2", "settle")
                failed.clear()
                continue
            best = max(swaps, key=lambda s: (value_of(board, s, sim.goals), rng.random()))
            (r1, c1), (r2, c2) = best[0], best[1]
            before = [[x.name for x in row] for row in board]
            # Rows count from 1 in the commands, as `dump` prints them.
            sim.send(f"step {think}" if think > 0 else "settle")
            if sim.limit_reached:
                # The clock ran out while the bot looked: the game holds the
                # board from then on (board_sim would take the swap).
                break
            if sim.time_limit is not None:
                # The clock at the swap: a move made in time plays out.
                sim.send("rules")
            left_at_swap = sim.time_left
            sim.send(f"swap {c1} {r1 + 1} {c2} {r2 + 1}", "step 0.1", "settle")
            if sim.goals_complete or sim.limit_reached:
                moves += 1
                trace.append((moves, sim.score, round(sim.clock - start, 2), left_at_swap))
                break
            after = [[x.name for x in row] for row in sim.board()]
            if after == before:
                failed.add((best[0], best[1]))
                stalls += 1
                if stalls > 30:
                    break
                continue
            failed.clear()
            stalls = 0
            moves += 1
            trace.append((moves, sim.score, round(sim.clock - start, 2), left_at_swap))
        if not sim.goals_complete:
            # The last move's lines may still be landing.
            sim.send("settle")
        result = {"win": sim.goals_complete, "moves": moves, "payout": None, "time": round(sim.clock - start, 2), "trace": trace,
                  "win_stars": sim.stars, "stars": sim.stars, "score": sim.score, "script": list(sim.script)}
        if sim.goals_complete:
            sim.send("settle", "rules")
            # The panel's stars follow the score with a lag: count them here.
            result["win_score"] = sim.score
            result["win_stars"] = stars_of(sim.score, star_scores)
            # What the limit still held at the win: the payout pays for it.
            result["left"] = sim.time_left if sim.time_limit is not None else sim.moves_left
        if sim.goals_complete and payout:
            # The win starts the end-of-level run once the board is still.
            t = 0.0
            while not sim.levelend_started and t < 10:
                sim.send("step 0.25", "rules")
                t += 0.25
            if not sim.levelend_started:
                sim.send("levelend", "rules")
            t = 0.0
            # Where the run's seconds go: game seconds in each of its states,
            # the bonus chips waiting when the detonations begin, and those
            # with the ones the run's own lines add.
            phases = {}
            last = 0
            while not sim.levelend_done and t < 180:
                state = sim.levelend_state
                sim.send("step 0.25", "rules")
                t += 0.25
                phases[state] = phases.get(state, 0.0) + 0.25
                if sim.levelend_state == 4:
                    count = sum(1 for row in sim.board() for cell in row if cell.bonus())
                    if "specials" not in result:
                        result["specials"], result["made"] = count, 0
                    result["made"] += max(0, count - last)
                    last = count
            sim.send("settle")
            result["payout"] = t
            result["phases"] = {str(k): v for k, v in sorted(phases.items(), key=lambda kv: kv[0] or 0)}
            result["stars"] = stars_of(sim.score, star_scores)
            result["score"] = sim.score
        return result
    finally:
        sim.close()


def campaign_parts(media):
    """The campaign's parts in order, each the list of its level scripts, read
    from main_mode.lua: the first part's loop over numbered names and the
    names put into `firstFiles` after it, then each `levelsOf` list."""
    text = open(os.path.join(media, "scripts", "main_mode.lua"), encoding="utf-8").read()
    first = []
    m = re.search(r'for n = 1, (\d+) do\s+table.insert\(firstFiles, "(\w+)" \.\. n\)', text)
    if m:
        first += [f"{m.group(2)}{n}" for n in range(1, int(m.group(1)) + 1)]
    first += re.findall(r'table\.insert\(firstFiles, "(\w+)"\)', text)
    return [first] + [re.findall(r'"(\w+)"', block) for block in re.findall(r"levelsOf\(\{([^}]*)\}", text)]


def campaign_levels(media):
    """The campaign's level scripts in order."""
    return [level for part in campaign_parts(media) for level in part]


def write_json(path, rows, numbers, lines_only, seeds):
    """Writes the rows to `path` for plot_curve.py. The rows the file already
    holds of levels not played now are kept (those of levels the campaign no
    longer has are dropped), so that a run on one level brings a whole
    campaign's file up to date; every row is numbered by its level's place
    in the campaign now."""
    played = {row["level"] for row in rows}
    kept = []
    if os.path.exists(path):
        with open(path) as old:
            kept = [row for row in json.load(old) if row["level"] not in played and row["level"] in numbers]
        if any(row["lines_only"] != lines_only or row["seeds"] != seeds for row in kept):
            sys.exit(f"{path} holds rows of another --lines-only or --seeds; not written")
    merged = kept + [{k: v for k, v in row.items() if k != "text"} for row in rows]
    for row in merged:
        row["number"] = numbers.get(row["level"])
    merged.sort(key=lambda row: (row["number"] or 0, row["pace"]))
    with open(path, "w") as out:
        json.dump(merged, out, indent=1)


def median(values):
    values = [v for v in values if v is not None]
    return statistics.median(values) if values else None


def common_arguments(parser):
    """The options of the bot's play, shared with measure.py."""
    here = os.path.dirname(os.path.abspath(__file__))
    root = os.path.dirname(os.path.dirname(here))
    parser.add_argument("--board-sim", default=os.path.join(root, "build", "tools", "board_sim", "board_sim"))
    parser.add_argument("--media", default=os.path.join(root, "media"))
    parser.add_argument("--seeds", type=int, default=20)
    parser.add_argument("--first", type=int, default=1)
    parser.add_argument("--jobs", type=int, default=3)
    parser.add_argument("--think", default="1.5",
                        help="game seconds before each move; a list (1.5,2.5) plays the timed levels at each pace")
    parser.add_argument("--lines-only", action="store_true",
                        help="never swap a colour destroyer or two special chips together: lines only")


def main():
    parser = argparse.ArgumentParser(description="Plays the campaign's levels headless.")
    common_arguments(parser)
    parser.add_argument("--workdir", metavar="DIR",
                        help="keep each play's working folder (its VQ.log) as DIR/LEVEL_seedN; "
                             "by default they go into a temporary folder removed at the end")
    parser.add_argument("--json", metavar="FILE",
                        help="also write each row's wins to FILE (for plot_curve.py), keeping its rows of the "
                             "levels not played")
    parser.add_argument("--suggest-stars", action="store_true",
                        help="after the table, star scores the wins suggest (see suggest_stars)")
    parser.add_argument("--verbose", action="store_true", help="each seed's result on the standard error")
    parser.add_argument("--no-payout", action="store_true", help="stop at the win, without the end-of-level run")
    parser.add_argument("--script", metavar="DIR",
                        help="write each won play's commands to DIR/LEVEL_seedN.txt, for a test to replay")
    parser.add_argument("levels", nargs="*")
    args = parser.parse_args()
    # Each play runs in a folder of its own, so the paths must not depend on it.
    board_sim, media = os.path.abspath(args.board_sim), os.path.abspath(args.media)
    paces = [float(t) for t in args.think.split(",")]
    levels = [name[:-4] if name.endswith("_lua") else name for name in args.levels] or campaign_levels(media)
    numbers = {name: i + 1 for i, name in enumerate(campaign_levels(media))}
    workbase = os.path.abspath(args.workdir) if args.workdir else tempfile.mkdtemp(prefix="campaign_bot_")
    rows = []
    print("| level | limit; goal | wins /%d | median moves used | median payout s | stars at win (1/2/3) "
          "| stars after payout (1/2/3) | one star lifted to three | median left at win: three stars / fewer |"
          % args.seeds)
    print("|---|---|---|---|---|---|---|---|---|")
    try:
        with ThreadPoolExecutor(max_workers=max(1, args.jobs)) as pool:
            for level in levels:
                limit, goal = describe(media, level)
                timed = limit.endswith(" s")
                for pace in paces if timed else paces[:1]:
                    row = play_level(pool, args, board_sim, media, workbase, level, pace)
                    row.update(number=numbers.get(level), timed=timed, lines_only=args.lines_only, limit=limit)
                    rows.append(row)
                    name = f"{level} at {pace:g} s" if timed and len(paces) > 1 else level
                    print(f"| {numbers.get(level, '-')} {name} | {limit}; {goal} | {row['text']} |", flush=True)
    finally:
        if not args.workdir:
            shutil.rmtree(workbase, ignore_errors=True)
    if args.suggest_stars:
        print()
        for level in levels:
            # Every pace's wins together: one set of stars serves them all.
            won = [w for row in rows if row["level"] == level for w in row["won"]]
            goal = scored_goal(media, level)
            stars = read_stars(media, level)
            print(f"{level}: stars {stars} -> {suggest_stars(won, goal, stars[0])}")
    if args.json:
        write_json(args.json, rows, numbers, args.lines_only, args.seeds)


def play_level(pool, args, board_sim, media, workbase, level, pace):
    """Plays one level on every seed; its row of the table, and its wins."""
    seeds = range(args.first, args.first + args.seeds)
    star_scores = read_stars(media, level)

    def one(seed):
        workdir = os.path.join(workbase, f"{level}_seed{seed}")
        os.makedirs(workdir, exist_ok=True)
        return play(board_sim, media, level + "_lua", seed, pace, star_scores, workdir,
                    combos=not args.lines_only, payout=not args.no_payout)

    results = list(pool.map(one, seeds))
    wins = [r for r in results if r["win"]]
    for seed, r in zip(seeds, results):
        script = r.pop("script")
        if args.script and r["win"]:
            with open(os.path.join(args.script, f"{level}_seed{seed}.txt"), "w") as out:
                out.write("\n".join(script + ["rules", "quit"]) + "\n")
        if args.verbose:
            print(json.dumps(dict(r, level=level, seed=seed, pace=pace)), file=sys.stderr)
    win_dist = "/".join(str(sum(1 for r in wins if r["win_stars"] == n)) for n in (1, 2, 3))
    end_dist = "/".join(str(sum(1 for r in wins if r["stars"] == n)) for n in (1, 2, 3))
    lifted = sum(1 for r in wins if r["win_stars"] <= 1 and r["stars"] == 3)
    moves = median([r["moves"] for r in wins])
    payout = median([r["payout"] for r in wins])
    # Moves (or seconds) the wins saved, split by the stars they end with.
    left = [median([r.get("left") for r in wins if (r["stars"] == 3) == three]) for three in (True, False)]
    left_text = " / ".join("-" if v is None else f"{v:g}" for v in left)
    text = (f"{len(wins)} | {'-' if moves is None else f'{moves:g}'} | "
            f"{'-' if payout is None else f'{payout:.1f}'} | {win_dist} | {end_dist} | {lifted} | {left_text}")
    return {"level": level, "pace": pace, "seeds": args.seeds, "wins": len(wins),
            "three_stars": sum(1 for r in wins if r["stars"] == 3), "text": text,
            "won": [{"win_score": r.get("win_score", r["score"]), "score": r["score"], "left": r.get("left")}
                    for r in wins]}


def round_between(low, high):
    """A round score above `low` and at most `high` (a multiple of 50, else of 10), else `high`."""
    for step in (50, 10):
        value = (low // step + 1) * step
        if value <= high:
            return value
    return high


def suggest_stars(won, score_goal, first_now):
    """Star scores from the wins' scores after the end-of-level run.

    The first is the score goal on a level won by score, else the level's
    own first lowered to the lowest score a win had when it was won. The
    third is reached by a quarter to a half of the wins: of those splits,
    the one whose three-star wins had the most moves (or seconds) left at
    the win over the others, as the run pays for them. The second is
    reached by three wins in four."""
    if not won:
        return None
    n = len(won)
    lowest = min(w["win_score"] for w in won)
    first = score_goal if score_goal else max(50, min(first_now, lowest // 50 * 50))
    best = sorted(won, key=lambda w: -w["score"])
    choices = []
    for k in range(max(1, -(-n // 4)), max(1, n // 2) + 1):
        if k < n and best[k]["score"] == best[k - 1]["score"]:
            continue  # no score splits the wins there
        low = best[k]["score"] if k < n else first
        third = round_between(low, best[k - 1]["score"])
        top = median([w["left"] for w in best[:k]])
        rest = median([w["left"] for w in best[k:]])
        gain = (top or 0) - (rest or 0) if rest is not None else 0
        choices.append((gain, -abs(k - 0.4 * n), third))
    third = max(choices)[2] if choices else best[0]["score"]
    finals = sorted(w["score"] for w in won)
    second = finals[n - (n * 3 + 3) // 4] // 50 * 50
    second = min(max(second, first + 50), third - 10)
    return [first, second, third]


def scored_goal(media, level):
    """The score goal of a level won by score (its first star), else None."""
    text = open(os.path.join(media, "levels", level + ".lua"), encoding="utf-8").read()
    return None if re.search(r"LevelGoals = \{\s*[1-9]", text) else read_stars(media, level)[0]


def read_stars(media, level):
    """The level's three star scores."""
    text = open(os.path.join(media, "levels", level + ".lua"), encoding="utf-8").read()
    stars = re.search(r"stars = \{([^}]*)\}", text)
    return [int(v) for v in re.findall(r"\d+", stars.group(1))] if stars else [0, 0, 0]


def describe(media, level):
    """The level's limit and goals, as its script writes them."""
    try:
        text = open(os.path.join(media, "levels", level + ".lua"), encoding="utf-8").read()
    except OSError:
        return "?", "?"
    limit = re.search(r"(?:LevelLimit|LevelTime) = (\d+)", text)
    kind = re.search(r"LevelLimitType = (\d)", text)
    goals = re.search(r"LevelGoals = \{([^}]*)\}", text)
    stars = re.search(r"stars = \{([^}]*)\}", text)
    limit_text = "none" if not limit else (limit.group(1) + (" s" if kind and kind.group(1) == "1" else " moves"))
    names = {1: "walls", 2: "tiles", 3: "lanterns", 5: "iron walls", 6: "rising chips"}
    goal_text = ", ".join(names.get(int(g), g) for g in re.findall(r"\d+", goals.group(1)) if g != "0") if goals else ""
    star_text = "stars " + stars.group(1).strip().replace(" ", "") if stars else ""
    return limit_text, ((goal_text + " " if goal_text else "score ") + star_text).strip()


if __name__ == "__main__":
    main()
