#!/usr/bin/env python3
"""A long headless run shows a progress line on a terminal's standard error, and none on a file."""
import os
import pty
import subprocess
import sys
import tempfile

veldrim = sys.argv[1]
# Paced, so that the run lasts about a second however fast the build is.
args = [veldrim, "--headless", "--clock", "00:00:00.00", "--turns", "500000", "--speed", "500000"]

def on_terminal(arguments):
    """What the run writes on standard error when that is a pseudo-terminal, and its exit code."""
    master, slave = pty.openpty()
    with open(os.devnull, "wb") as null:
        process = subprocess.Popen(arguments, stdin=subprocess.DEVNULL, stdout=null, stderr=slave)
    os.close(slave)
    seen = b""
    while True:
        try:
            chunk = os.read(master, 4096)
        except OSError:
            break
        if not chunk:
            break
        seen += chunk
    return seen, process.wait()


# Standard error on a pseudo-terminal; standard output to the null device.
seen, code = on_terminal(args)
# Wine draws a Windows program's console on the terminal itself, hiding the cursor while it writes;
# those sequences are Wine's, never the program's.
seen = seen.replace(b"\x1b[?25l", b"").replace(b"\x1b[?25h", b"")
failures = []
if code != 0:
    failures.append(f"exit code {code}")
if b"veldrim: turn " not in seen or b" of 500000 (" not in seen or b" s left" not in seen:
    failures.append(f"no progress line in {seen[:200]!r}")
if not seen.endswith(b"\r\x1b[K"):
    failures.append(f"the line is not cleared at the end: {seen[-40:]!r}")

# With a recording, the line counts its frames and their rate.
with tempfile.TemporaryDirectory() as folder:
    seen, code = on_terminal([veldrim, "--headless", "--clock", "00:00:00.00", "--turns", "100000",
                              "--speed", "100000", "--record", os.path.join(folder, "clip.gif")])
if code != 0 or b" frames (" not in seen or b"/s), " not in seen:
    failures.append(f"with a recording: exit {code}, no frames in {seen[:200]!r}")

# Standard error to a file: nothing.
with tempfile.TemporaryFile() as err:
    code = subprocess.call(args, stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL, stderr=err)
    err.seek(0)
    written = err.read()
if code != 0 or written:
    failures.append(f"with standard error on a file: exit {code}, wrote {written[:200]!r}")

for failure in failures:
    print("FAIL:", failure)
sys.exit(1 if failures else 0)
