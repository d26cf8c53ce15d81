#!/usr/bin/env python3
# CPU seconds per second of an idle screen in a real window: the game driver
# (with the game's own frame pacing) on an X server, Mesa's llvmpipe with its
# default threads, on the main menu, the episode map and level 1's board.
# Beside each: the floor, the same program, window and device stack drawing
# frames that only clear and present (tests/empty_frame beside the driver);
# the moving floor, the same with one 16 x 16 square that changes colour
# every frame (empty_frame --square), what a screen where anything moves
# pays before its pixels; and Debian's gweled, another match-3 game, idling
# under the same X server as a yardstick. Each screen's figure is also given
# as a multiple of both floors. Several --binary options run those drivers
# in turn, alternating run by run, so a base and a change share the
# machine's load.
#
# With --check, after each screen's measure the window's pixels (xwd) are
# compared with the driver's own frame (its `shot`), which is what a whole
# redraw gives: the count of differing pixels is printed.
#
# With --states, the menu is measured instead where nobody sees it: wholly
# covered by another window while it keeps the focus, unfocused (another
# window has the focus) and minimised, beside the floor of the same run. A
# window manager is needed to minimise: openbox is started on the server for
# that state alone, as it would not give the focus back to a covered window.
#
# Usage: bench/window_idle.py [--binary DRIVER]... [--runs N] [--seconds S]
#        [--display :N] [--no-gweled] [--check] [--states]
#        (from the source folder)
import argparse
import os
import shutil
import statistics
import struct
import subprocess
import sys
import tempfile
import time
import zlib

import idle_frame

WIDTH, HEIGHT = 1280, 800


def cpu_of(pid):
    fields = open(f"/proc/{pid}/stat").read().rsplit(")", 1)[1].split()
    return (int(fields[11]) + int(fields[12])) / os.sysconf("SC_CLK_TCK")


def cpu_per_second(pid, seconds):
    before, start = cpu_of(pid), time.monotonic()
    time.sleep(seconds)
    return (cpu_of(pid) - before) / (time.monotonic() - start)


def window_env(display, scratch):
    runtime = os.path.join(scratch, "runtime")
    os.makedirs(runtime, 0o700, exist_ok=True)
    env = dict(os.environ, DISPLAY=display, SDL_VIDEODRIVER="x11", ALSOFT_DRIVERS="null",
               XDG_RUNTIME_DIR=runtime, XDG_DATA_HOME=os.path.join(scratch, "data"))
    env.pop("LP_NUM_THREADS", None)
    return env


class WindowDriver(idle_frame.Driver):
    def __init__(self, binary, root, scratch, display):
        self.game = subprocess.Popen([binary, "--seed", "1", "--now", "1700000000", "--paced"], cwd=root,
                                     env=window_env(display, scratch), text=True, stdin=subprocess.PIPE,
                                     stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)


def read_png(path):
    """Width, height and rows of (r, g, b) of an 8-bit RGB or RGBA PNG."""
    data = open(path, "rb").read()
    pos, chunks, width, height, kind = 8, [], 0, 0, 2
    while pos < len(data):
        length, tag = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        if tag == b"IHDR":
            width, height, _, kind = struct.unpack(">IIBB", body[:10])
        elif tag == b"IDAT":
            chunks.append(body)
        pos += 12 + length
    raw = zlib.decompress(b"".join(chunks))
    bpp = 4 if kind == 6 else 3
    stride = width * bpp
    rows, prev = [], bytearray(stride)
    for y in range(height):
        f = raw[y * (stride + 1)]
        line = bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for i in range(stride):
            a = line[i - bpp] if i >= bpp else 0
            b = prev[i]
            c = prev[i - bpp] if i >= bpp else 0
            if f == 1:
                line[i] = (line[i] + a) & 0xFF
            elif f == 2:
                line[i] = (line[i] + b) & 0xFF
            elif f == 3:
                line[i] = (line[i] + (a + b) // 2) & 0xFF
            elif f == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                line[i] = (line[i] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 0xFF
        rows.append([tuple(line[x * bpp:x * bpp + 3]) for x in range(width)])
        prev = line
    return width, height, rows


def read_xwd(data):
    """Width, height and rows of (r, g, b) of a 24/32-bit ZPixmap xwd dump."""
    header = struct.unpack(">25I", data[:100])
    size, width, height, bpl = header[0], header[4], header[5], header[12]
    order = header[7]  # 0: LSB first
    colours = header[19]
    pixels = data[size + colours * 12:]
    rows = []
    for y in range(height):
        line = pixels[y * bpl:y * bpl + width * 4]
        if order == 0:
            rows.append([(line[x * 4 + 2], line[x * 4 + 1], line[x * 4]) for x in range(width)])
        else:
            rows.append([(line[x * 4 + 1], line[x * 4 + 2], line[x * 4 + 3]) for x in range(width)])
    return width, height, rows


def check_window(driver, display, scratch):
    """Differing pixels between the window as X shows it and the driver's frame."""
    shot = os.path.join(scratch, "shot.png")
    driver.run([f"shot {shot}"])
    time.sleep(0.5)
    env = dict(os.environ, DISPLAY=display)
    window = subprocess.run(["xdotool", "search", "--name", "Lanterra"], env=env, capture_output=True,
                            text=True).stdout.split()
    if not window:
        return "no window"
    dump = subprocess.run(["xwd", "-silent", "-id", window[0]], env=env, capture_output=True).stdout
    sw, sh, frame = read_png(shot)
    ww, wh, shown = read_xwd(dump)
    # A window the X server kept smaller than the frame (full screen with no
    # window manager) shows the frame's bottom-left part: GL places the
    # frame from the window's bottom row.
    w, h = min(sw, ww), min(sh, wh)
    dy = sh - h
    differing = sum(1 for y in range(h) for x in range(w) if frame[y + dy][x] != shown[y][x])
    return f"{differing} of {w}x{h} pixels differ (frame {sw}x{sh}, window {ww}x{wh})"


def measure_screen(binary, root, screen, seconds, display, check):
    name, commands, settle = screen
    with tempfile.TemporaryDirectory() as scratch:
        driver = WindowDriver(binary, root, scratch, display)
        try:
            driver.run(commands + [f"wait {settle}"])
            # The driver waits for its next command between frames; a long
            # wait keeps the game running paced while the CPU is read.
            driver.game.stdin.write(f"wait {seconds + 5}\nstate\n")
            driver.game.stdin.flush()
            time.sleep(1.0)
            result = cpu_per_second(driver.game.pid, seconds)
            for line in driver.game.stdout:
                if line.startswith("state "):
                    break
            checked = check_window(driver, display, scratch) if check else None
        finally:
            driver.close()
    return result, checked


STATES = ("covered", "unfocused", "minimised")


def xdotool(display, *argv):
    return subprocess.run(["xdotool", *argv], env=dict(os.environ, DISPLAY=display), capture_output=True,
                          text=True).stdout.split()


def other_window(binary, scratch, display, width, height):
    """Another window at the screen's top-left corner, which takes the focus."""
    folder = os.path.join(scratch, f"other{width}x{height}")
    os.makedirs(folder, exist_ok=True)
    process = subprocess.Popen([os.path.join(os.path.dirname(binary), "first_show_window"), str(width),
                                str(height)], cwd=folder, env=window_env(display, scratch),
                               stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    for _ in range(100):
        if os.path.exists(os.path.join(folder, "shown.txt")):
            break
        time.sleep(0.1)
    time.sleep(0.5)
    return process


def measure_states(binary, root, seconds, display):
    """CPU s/s of the menu where nobody sees it, by state."""
    results = {}
    wm = None
    with tempfile.TemporaryDirectory() as scratch:
        driver = WindowDriver(binary, root, scratch, display)
        try:
            driver.run(idle_frame.SCREENS[0][1] + [f"wait {idle_frame.SCREENS[0][2]}"])
            # Every state and its changes within one long wait of the driver.
            driver.game.stdin.write(f"wait {len(STATES) * (seconds + 4) + 5}\nstate\n")
            driver.game.stdin.flush()
            game = xdotool(display, "search", "--name", "Lanterra")[0]
            for state in STATES:
                other = None
                if state == "covered":
                    other = other_window(binary, scratch, display, WIDTH, HEIGHT)
                    # Without a window manager the other window opens offset
                    # from the corner, and a game filling the screen would
                    # still show a strip: it is moved over the whole screen.
                    xdotool(display, "windowmove", "--sync", xdotool(display, "search", "--name", "First show")[0],
                            "0", "0")
                    xdotool(display, "windowfocus", "--sync", game)
                elif state == "unfocused":
                    other = other_window(binary, scratch, display, 200, 100)
                    xdotool(display, "windowfocus", "--sync", xdotool(display, "search", "--name", "First show")[0])
                else:
                    wm = subprocess.Popen(["openbox"], env=dict(os.environ, DISPLAY=display),
                                          stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
                    time.sleep(1.5)
                    xdotool(display, "windowminimize", "--sync", game)
                time.sleep(1.5)
                results[state] = cpu_per_second(driver.game.pid, seconds)
                if other:
                    other.terminate()
                    other.wait()
                    xdotool(display, "windowfocus", "--sync", game)
                    time.sleep(1.0)
            # Minimised, the game is paused and its wait never ends: it is
            # given back its window before it is told to quit.
            xdotool(display, "windowactivate", "--sync", game)
            for line in driver.game.stdout:
                if line.startswith("state "):
                    break
        finally:
            if wm:
                wm.terminate()
                wm.wait()
            driver.close()
    return results


def measure_program(argv, root, seconds, display, settle):
    with tempfile.TemporaryDirectory() as scratch:
        env = window_env(display, scratch)
        # gweled stops at start without a sound card: a null one, and a home
        # of its own for its settings.
        alsa = os.path.join(scratch, "asound.conf")
        with open(alsa, "w") as f:
            f.write("pcm.!default { type null }\nctl.!default { type hw card 0 }\n")
        env.update(ALSA_CONFIG_PATH=alsa, HOME=scratch)
        process = subprocess.Popen(argv, cwd=root, env=env, stdin=subprocess.DEVNULL,
                                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        try:
            time.sleep(settle)
            return cpu_per_second(process.pid, seconds)
        finally:
            process.terminate()
            process.wait()


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("--binary", action="append", help="a game driver (repeat to compare)")
    parser.add_argument("--runs", type=int, default=3)
    parser.add_argument("--seconds", type=float, default=10.0)
    parser.add_argument("--display", help="an X server to use (default: a new Xvfb at 1280x800)")
    parser.add_argument("--screens", default=",".join(s[0] for s in idle_frame.SCREENS))
    parser.add_argument("--no-gweled", action="store_true")
    parser.add_argument("--check", action="store_true")
    parser.add_argument("--states", action="store_true")
    args = parser.parse_args()
    binaries = [os.path.abspath(b) for b in (args.binary or ["build/tests/game_driver"])]
    screens = [s for s in idle_frame.SCREENS if s[0] in args.screens.split(",")]
    server = None
    display = args.display
    if not display:
        display = ":%d" % (90 + os.getpid() % 100)
        server = subprocess.Popen(["Xvfb", display, "-screen", "0", f"{WIDTH}x{HEIGHT}x24", "-nolisten", "tcp", "-noreset"],
                                  stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        time.sleep(2)
    if args.states:
        screens = []
    gweled = None if args.no_gweled else shutil.which("gweled") or shutil.which("gweled", path="/usr/games")
    root = idle_frame.content_root()
    results = {}
    try:
        for run in range(args.runs):
            for binary in binaries:
                floor = os.path.join(os.path.dirname(binary), "empty_frame")
                for name, argv in (("floor", [floor]), ("moving", [floor, "--square"])):
                    value = measure_program(argv, root, args.seconds, display, 8.0)
                    results.setdefault((binary, name), []).append(value)
                    print(f"run {run + 1} {name:6} {value:.3f} CPU s/s  {binary}", flush=True)
                if args.states:
                    for state, value in measure_states(binary, root, args.seconds, display).items():
                        results.setdefault((binary, state), []).append(value)
                        print(f"run {run + 1} {state:9} {value:.3f} CPU s/s  {binary}", flush=True)
            for screen in screens:
                for binary in binaries:
                    value, checked = measure_screen(binary, root, screen, args.seconds, display, args.check)
                    results.setdefault((binary, screen[0]), []).append(value)
                    print(f"run {run + 1} {screen[0]:5} {value:.3f} CPU s/s  {binary}"
                          + (f"  window: {checked}" if checked else ""), flush=True)
            if gweled:
                value = measure_program([gweled], root, args.seconds, display, 4.0)
                results.setdefault(("gweled", "idle"), []).append(value)
                print(f"run {run + 1} gweled {value:.3f} CPU s/s", flush=True)
    finally:
        shutil.rmtree(root)
        if server:
            server.terminate()
            server.wait()
    print("median CPU s/s (floor / moving floor / " + " / ".join(s[0] for s in screens)
          + "), screens as multiples of the floor and of the moving floor")
    for binary in binaries:
        floor = statistics.median(results[(binary, "floor")])
        moving = statistics.median(results[(binary, "moving")])
        figures = [statistics.median(results[(binary, s[0])]) for s in screens]

        def multiples(base):
            return " / ".join(f"{f / base:.1f}x" if base > 0 else "-" for f in figures)

        print(f"  {floor:.3f} / {moving:.3f} / " + " / ".join(f"{f:.3f}" for f in figures)
              + f"  ({multiples(floor)}; {multiples(moving)})  {binary}")
        if args.states:
            print("    " + " / ".join(f"{state} {statistics.median(results[(binary, state)]):.3f}"
                                      f" ({statistics.median(results[(binary, state)]) / floor:.1f}x the floor)"
                                      for state in STATES))
    if ("gweled", "idle") in results:
        print(f"  gweled {statistics.median(results[('gweled', 'idle')]):.3f}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
