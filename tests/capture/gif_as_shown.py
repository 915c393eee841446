"""A GIF as a browser shows it: each frame composed onto a transparent canvas, over the frames
before it, leaves no pixel transparent, so nothing of the page behind shows through. Checked for
fresh recordings and for the README's own picture.

Usage: gif_as_shown.py VELDRIM README_GIF
"""

import os
import subprocess
import sys
import tempfile

from PIL import Image


def transparent_frames(path):
    """The numbers of the frames that leave some pixel transparent, and the count of frames."""
    found = []
    with Image.open(path) as image:
        for number in range(image.n_frames):
            image.seek(number)
            if image.convert("RGBA").getchannel("A").getextrema()[0] < 255:
                found.append(number)
        return found, image.n_frames


def main():
    veldrim, readme_gif = sys.argv[1], sys.argv[2]
    failures = []
    runs = {
        # faces still when the first frame is taken: the first frame is mostly black
        "a short run": ["--turns", "400"],
        # the farewell and the credit, written over frames that change only a line of text
        "the closing lines": ["--keys", "3000:space,3100:?"],
        # a speed that fifty does not divide, so frames come now one turn early, now one late
        "an odd speed": ["--speed", "1999", "--turns", "3000"],
    }
    with tempfile.TemporaryDirectory() as folder:
        for what, arguments in runs.items():
            path = os.path.join(folder, "run.gif")
            run = subprocess.run(
                [veldrim, "--headless", "--clock", "00:00:00.00", "--record", path] + arguments,
                stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
            if run.returncode != 0:
                failures.append(f"{what}: exit {run.returncode}: {run.stderr.decode()}")
                continue
            found, count = transparent_frames(path)
            if found or count < 2:
                failures.append(f"{what}: {count} frames, transparent in {found[:5]}")
    found, count = transparent_frames(readme_gif)
    if found:
        failures.append(f"{readme_gif}: transparent in frames {found[:5]} of {count}")
    for failure in failures:
        print(failure)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
