# The game driver started headless for the bench scripts: its own runtime and
# data folders under a scratch folder (a fresh profile each start), the
# offscreen video and null sound drivers, two rasteriser threads unless the
# caller's environment says otherwise, and a fixed seed and clock so that
# runs replay alike.
import os
import subprocess


def start(driver, cwd, scratch, stderr=subprocess.DEVNULL, seed=1):
    runtime = os.path.join(scratch, "runtime")
    os.mkdir(runtime, 0o700)
    env = dict(os.environ, SDL_VIDEODRIVER="offscreen", ALSOFT_DRIVERS="null",
               XDG_RUNTIME_DIR=runtime, XDG_DATA_HOME=os.path.join(scratch, "data"))
    env.setdefault("LP_NUM_THREADS", "2")
    return subprocess.Popen([driver, "--seed", str(seed), "--now", "1700000000"], cwd=cwd, env=env, text=True,
                            stdin=subprocess.PIPE, stdout=subprocess.PIPE, stderr=stderr)


def quit(game):
    """Ends the driver the normal way and waits for it; a driver that has
    ended already is only waited for."""
    try:
        game.stdin.write("quit\n")
        game.stdin.flush()
    except BrokenPipeError:
        pass
    game.wait()


def process_cpu(pid):
    """User and system seconds of a process, all its threads."""
    fields = open(f"/proc/{pid}/stat").read().rsplit(")", 1)[1].split()
    return (int(fields[11]) + int(fields[12])) / os.sysconf("SC_CLK_TCK")
