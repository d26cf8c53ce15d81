#!/usr/bin/env python3
# From exec to the game's first picture in a real window: the program
# started with a new player's profile (which asks for full screen) on an
# X server of its own (Xvfb), with openbox or bare, and watched from the
# outside through libX11 every few milliseconds. Per run it prints, in
# seconds from the exec: when a window of the game was first mapped and at
# what size; when the game's first frame reached the screen ("lit": an
# amber pixel of the logo fading in or of the pointer the game draws); when
# the window stood at the screen's full size; and how many times the
# game's windows were mapped and at how many sizes they were seen (1 and
# 1: no second window, no jump). The black stage is the time from the
# first map to the first lit frame. With --windowed DRIVER the player has
# unticked full screen (through the game driver, headless, before each
# run): "full" stays empty then. Several --binary options run in turn,
# alternating run by run, so that a base and a change share the machine's
# load; --busy N starts N niced busy loops for the length of the runs.
#
# Usage: bench/first_frame.py [--binary PROGRAM]... [--runs N] [--wm openbox|none]
#        [--screen WxH] [--display :N] [--busy N] [--trace] [--windowed DRIVER]
#        (from the source folder)
import argparse
import ctypes
import ctypes.util
import multiprocessing
import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import time



def warm(red, blue):
    """A pixel of the logo's lantern or the pointer (amber, however faint
    its fade): neither black, nor the grey of a window manager's frame, nor
    the garbage of a window's unpainted area, which is either."""
    return red > 24 and red > 1.5 * blue + 8

ZPIXMAP = 2
IS_VIEWABLE = 2

x11 = ctypes.CDLL(ctypes.util.find_library("X11") or "libX11.so.6")
Window = ctypes.c_ulong


class XWindowAttributes(ctypes.Structure):
    _fields_ = [("x", ctypes.c_int), ("y", ctypes.c_int), ("width", ctypes.c_int), ("height", ctypes.c_int),
                ("border_width", ctypes.c_int), ("depth", ctypes.c_int), ("visual", ctypes.c_void_p),
                ("root", Window), ("class_", ctypes.c_int), ("bit_gravity", ctypes.c_int),
                ("win_gravity", ctypes.c_int), ("backing_store", ctypes.c_int),
                ("backing_planes", ctypes.c_ulong), ("backing_pixel", ctypes.c_ulong),
                ("save_under", ctypes.c_int), ("colormap", ctypes.c_ulong), ("map_installed", ctypes.c_int),
                ("map_state", ctypes.c_int), ("all_event_masks", ctypes.c_long),
                ("your_event_mask", ctypes.c_long), ("do_not_propagate_mask", ctypes.c_long),
                ("override_redirect", ctypes.c_int), ("screen", ctypes.c_void_p)]


class XImage(ctypes.Structure):
    pass


DESTROY = ctypes.CFUNCTYPE(ctypes.c_int, ctypes.POINTER(XImage))
XImage._fields_ = [("width", ctypes.c_int), ("height", ctypes.c_int), ("xoffset", ctypes.c_int),
                   ("format", ctypes.c_int), ("data", ctypes.POINTER(ctypes.c_uint8)),
                   ("byte_order", ctypes.c_int), ("bitmap_unit", ctypes.c_int),
                   ("bitmap_bit_order", ctypes.c_int), ("bitmap_pad", ctypes.c_int), ("depth", ctypes.c_int),
                   ("bytes_per_line", ctypes.c_int), ("bits_per_pixel", ctypes.c_int),
                   ("red_mask", ctypes.c_ulong), ("green_mask", ctypes.c_ulong), ("blue_mask", ctypes.c_ulong),
                   ("obdata", ctypes.c_void_p), ("create_image", ctypes.c_void_p), ("destroy_image", DESTROY)]

ERROR_HANDLER = ctypes.CFUNCTYPE(ctypes.c_int, ctypes.c_void_p, ctypes.c_void_p)
# A window may go between the tree and the question about it.
_ignore_errors = ERROR_HANDLER(lambda display, event: 0)
x11.XOpenDisplay.restype = ctypes.c_void_p
x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
x11.XDefaultRootWindow.restype = Window
x11.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
x11.XQueryTree.argtypes = [ctypes.c_void_p, Window, ctypes.POINTER(Window), ctypes.POINTER(Window),
                           ctypes.POINTER(ctypes.POINTER(Window)), ctypes.POINTER(ctypes.c_uint)]
x11.XFetchName.argtypes = [ctypes.c_void_p, Window, ctypes.POINTER(ctypes.c_char_p)]
x11.XGetWindowAttributes.argtypes = [ctypes.c_void_p, Window, ctypes.POINTER(XWindowAttributes)]
x11.XTranslateCoordinates.argtypes = [ctypes.c_void_p, Window, Window, ctypes.c_int, ctypes.c_int,
                                      ctypes.POINTER(ctypes.c_int), ctypes.POINTER(ctypes.c_int),
                                      ctypes.POINTER(Window)]
x11.XGetImage.restype = ctypes.POINTER(XImage)
x11.XGetImage.argtypes = [ctypes.c_void_p, Window, ctypes.c_int, ctypes.c_int, ctypes.c_uint, ctypes.c_uint,
                          ctypes.c_ulong, ctypes.c_int]
x11.XFree.argtypes = [ctypes.c_void_p]
x11.XSync.argtypes = [ctypes.c_void_p, ctypes.c_int]
x11.XCloseDisplay.argtypes = [ctypes.c_void_p]
x11.XSetErrorHandler(_ignore_errors)


class Screen:
    def __init__(self, name):
        self.display = x11.XOpenDisplay(name.encode())
        if not self.display:
            raise RuntimeError(f"cannot open {name}")
        self.root = x11.XDefaultRootWindow(self.display)

    def close(self):
        x11.XCloseDisplay(self.display)

    def children(self, window):
        root, parent = Window(), Window()
        kids = ctypes.POINTER(Window)()
        count = ctypes.c_uint()
        if not x11.XQueryTree(self.display, window, ctypes.byref(root), ctypes.byref(parent), ctypes.byref(kids),
                              ctypes.byref(count)):
            return []
        found = [kids[i] for i in range(count.value)]
        if kids:
            x11.XFree(kids)
        return found

    def name(self, window):
        text = ctypes.c_char_p()
        if not x11.XFetchName(self.display, window, ctypes.byref(text)) or not text.value:
            return ""
        value = text.value.decode(errors="replace")
        x11.XFree(text)
        return value

    def game_windows(self, title):
        """(id, viewable, x, y, width, height) of the top-level windows named
        `title`, below the root or one window manager's frame down."""
        found = []
        for top in self.children(self.root):
            for window in [top] + self.children(top):
                if self.name(window) != title:
                    continue
                attributes = XWindowAttributes()
                if not x11.XGetWindowAttributes(self.display, window, ctypes.byref(attributes)):
                    continue
                x, y, child = ctypes.c_int(), ctypes.c_int(), Window()
                x11.XTranslateCoordinates(self.display, window, self.root, 0, 0, ctypes.byref(x), ctypes.byref(y),
                                          ctypes.byref(child))
                found.append((window, attributes.map_state == IS_VIEWABLE, x.value, y.value, attributes.width,
                              attributes.height))
        return found

    def shows_game(self, window, width, height):
        """Whether the window's own pixels, read along two bands through its
        middle, hold any of the game's first frames."""
        if width <= 0 or height <= 0:
            return False
        for bx, by, bw, bh in ((0, max(height // 2 - 2, 0), width, min(4, height)),
                               (max(width // 2 - 2, 0), 0, min(4, width), height)):
            image = x11.XGetImage(self.display, window, bx, by, bw, bh, 0xFFFFFFFF, ZPIXMAP)
            if not image:
                continue
            data = ctypes.string_at(image.contents.data, image.contents.bytes_per_line * image.contents.height)
            image.contents.destroy_image(image)
            # 32 bits a pixel: blue, green, red, padding.
            if any(warm(data[i + 2], data[i]) for i in range(0, len(data), 4)):
                return True
        return False


def start_server(display, width, height, wm, scratch):
    server = subprocess.Popen(["Xvfb", display, "-screen", "0", f"{width}x{height}x24", "-nolisten", "tcp", "-noreset"],
                              stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    deadline = time.monotonic() + 10
    while time.monotonic() < deadline:
        probe = subprocess.run(["xdpyinfo", "-display", display], capture_output=True) \
            if shutil.which("xdpyinfo") else subprocess.run(["xwininfo", "-root", "-display", display],
                                                             capture_output=True)
        if probe.returncode == 0:
            break
        time.sleep(0.1)
    manager = None
    if wm == "openbox":
        env = dict(os.environ, DISPLAY=display, HOME=scratch)
        manager = subprocess.Popen(["openbox", "--sm-disable"], env=env, stdout=subprocess.DEVNULL,
                                   stderr=subprocess.DEVNULL)
        time.sleep(1.5)
    return server, manager


def sandbox(source, scratch, windowed_by):
    """A folder holding media/ (links into the source's) and a new data
    folder: a new player, whose profile asks for full screen, unless the
    game driver `windowed_by` has unticked it."""
    shutil.rmtree(scratch, ignore_errors=True)
    os.makedirs(os.path.join(scratch, "data"))
    os.makedirs(os.path.join(scratch, "runtime"), 0o700)
    subprocess.run(["cp", "-rs", os.path.join(source, "media"), os.path.join(scratch, "media")], check=True)
    if windowed_by:
        env = dict(os.environ, SDL_VIDEODRIVER="offscreen", ALSOFT_DRIVERS="null", HOME=scratch,
                   XDG_RUNTIME_DIR=os.path.join(scratch, "runtime"), XDG_DATA_HOME=os.path.join(scratch, "data"))
        subprocess.run([windowed_by], cwd=scratch, env=env, text=True, capture_output=True, check=True,
                       input="until MainMenu\ntap btnOptions\nwait 1\ntap checkFullScreen\ntap btnAccept\n"
                             "wait 1\nquit\n")
    return scratch


def measure(binary, source, scratch, display, size, timeout, windowed_by):
    root = sandbox(source, scratch, windowed_by)
    env = dict(os.environ, DISPLAY=display, SDL_VIDEODRIVER="x11", ALSOFT_DRIVERS="null", HOME=root,
               XDG_RUNTIME_DIR=os.path.join(root, "runtime"), XDG_DATA_HOME=os.path.join(root, "data"))
    env.pop("LP_NUM_THREADS", None)
    screen = Screen(display)
    start = time.monotonic()
    game = subprocess.Popen([binary], cwd=root, env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    result = {"map": None, "map_size": None, "lit": None, "full": None, "maps": 0, "sizes": set(), "trace": []}
    viewable = {}
    last = {}
    try:
        while time.monotonic() - start < timeout and game.poll() is None:
            now = time.monotonic() - start
            for window, shown, x, y, width, height in screen.game_windows("Lanterra"):
                if shown and not viewable.get(window):
                    result["maps"] += 1
                    if result["map"] is None:
                        result["map"], result["map_size"] = now, (width, height)
                viewable[window] = shown
                if last.get(window) != (shown, x, y, width, height):
                    last[window] = (shown, x, y, width, height)
                    result["trace"].append(f"{now:.2f} {window:#x} {'mapped' if shown else 'unmapped'} "
                                           f"{width}x{height}+{x}+{y}")
                if not shown:
                    continue
                result["sizes"].add((width, height))
                if result["full"] is None and (width, height) == size and (x, y) == (0, 0):
                    result["full"] = now
                if result["lit"] is None and screen.shows_game(window, width, height):
                    result["lit"] = now
                    result["trace"].append(f"{now:.2f} {window:#x} first lit pixel")
            if result["lit"] is not None and result["full"] is not None and now - max(result["lit"],
                                                                                      result["full"]) > 1.0:
                break
            time.sleep(0.003)
    finally:
        game.terminate()
        try:
            game.wait(10)
        except subprocess.TimeoutExpired:
            game.kill()
            game.wait()
        screen.close()
    return result


def busy_loop():
    os.nice(19)
    while True:
        pass


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--binary", action="append")
    parser.add_argument("--runs", type=int, default=5)
    parser.add_argument("--wm", choices=["openbox", "none"], default="openbox")
    parser.add_argument("--screen", default="1024x768")
    parser.add_argument("--display", default=":25")
    parser.add_argument("--busy", type=int, default=0)
    parser.add_argument("--timeout", type=float, default=60.0)
    parser.add_argument("--trace", action="store_true", help="each run's changes of the game's windows")
    parser.add_argument("--windowed", metavar="DRIVER",
                        help="a player who unticked full screen, by this game driver before each run")
    args = parser.parse_args()
    source = os.getcwd()
    binaries = [os.path.abspath(b) for b in (args.binary or ["build/lanterra"])]
    width, height = (int(v) for v in args.screen.split("x"))
    scratch = tempfile.mkdtemp(prefix="first_frame.")
    loops = [multiprocessing.Process(target=busy_loop, daemon=True) for _ in range(args.busy)]
    for loop in loops:
        loop.start()
    server, manager = start_server(args.display, width, height, args.wm, scratch)
    rows = {b: [] for b in binaries}
    try:
        for run in range(args.runs):
            for binary in binaries:
                r = measure(binary, source, os.path.join(scratch, "game"), args.display, (width, height),
                            args.timeout, args.windowed and os.path.abspath(args.windowed))
                rows[binary].append(r)
                fmt = lambda v: "-" if v is None else f"{v:.2f}"
                black = None if r["map"] is None or r["lit"] is None else r["lit"] - r["map"]
                print(f"{os.path.relpath(binary)} run {run + 1}: map {fmt(r['map'])} {r['map_size']} "
                      f"lit {fmt(r['lit'])} full {fmt(r['full'])} black {fmt(black)} maps {r['maps']} "
                      f"sizes {len(r['sizes'])} load {os.getloadavg()[0]:.1f}", flush=True)
                if args.trace:
                    print("    " + "\n    ".join(r["trace"]), flush=True)
    finally:
        for loop in loops:
            loop.terminate()
        if manager:
            manager.terminate()
        server.terminate()
        server.wait()
        shutil.rmtree(scratch, ignore_errors=True)
    for binary, results in rows.items():
        def median(key):
            values = [r[key] for r in results if r[key] is not None]
            return f"{statistics.median(values):.2f}" if values else "-"
        blacks = [r["lit"] - r["map"] for r in results if r["map"] is not None and r["lit"] is not None]
        print(f"{os.path.relpath(binary)}: median map {median('map')} lit {median('lit')} full {median('full')} "
              f"black {statistics.median(blacks) if blacks else float('nan'):.2f}; "
              f"runs with more than one map {sum(r['maps'] > 1 for r in results)}, "
              f"with more than one size {sum(len(r['sizes']) > 1 for r in results)}, of {len(results)}")


if __name__ == "__main__":
    sys.exit(main())
