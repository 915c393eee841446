"""Runs veldrim with no display in a pseudo-terminal, answers its prompt with one key and checks
that the terminal's modes are the same after as before and that the key was not echoed."""

import os
import pty
import select
import sys
import termios
import time

PROMPT = b"Hit any key to return to system"


def read_until(fd, needle, seen, timeout_s):
    deadline = time.monotonic() + timeout_s
    while needle not in seen:
        left = deadline - time.monotonic()
        if left <= 0:
            return seen, False
        ready, _, _ = select.select([fd], [], [], left)
        if not ready:
            continue
        try:
            chunk = os.read(fd, 4096)
        except OSError:
            return seen, needle in seen
        if not chunk:
            return seen, needle in seen
        seen += chunk
    return seen, True


def main():
    veldrim = sys.argv[1]
    script = ('stty -g; "$0"; echo "rc=$?"; stty -g; echo end')
    pid, fd = pty.fork()
    if pid == 0:
        env = {k: v for k, v in os.environ.items() if k not in ("DISPLAY", "WAYLAND_DISPLAY")}
        os.execvpe("sh", ["sh", "-c", script, veldrim], env)
    seen, ok = read_until(fd, PROMPT, b"", 30)
    if not ok:
        print("FAIL: no prompt; the terminal showed:", seen.decode(errors="replace"))
        return 1
    # Typed once the read waits in raw mode: a key typed before would be echoed by the cooked
    # terminal. The master side reads the terminal's modes.
    deadline = time.monotonic() + 30
    while termios.tcgetattr(fd)[3] & termios.ICANON:
        if time.monotonic() > deadline:
            print("FAIL: the prompt's read never put the terminal in raw mode")
            return 1
        time.sleep(0.01)
    os.write(fd, b"k")
    seen, ok = read_until(fd, b"end", seen, 30)
    os.waitpid(pid, 0)
    text = seen.decode(errors="replace").replace("\r", "")
    lines = [line for line in text.split("\n") if line]
    if not ok or "rc=0" not in lines:
        print("FAIL: the program did not end with 0 after the key; the terminal showed:", text)
        return 1
    modes = [line for line in lines if line.count(":") > 10]
    if len(modes) != 2 or modes[0] != modes[1]:
        print("FAIL: the terminal modes changed:", modes)
        return 1
    after_prompt = text.split(PROMPT.decode(), 1)[1].split("rc=")[0]
    if "k" in after_prompt:
        print("FAIL: the key was echoed")
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
