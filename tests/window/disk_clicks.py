"""Measures the clicks in raw samples that the sound device was given (signed 16-bit, native order,
mono, 48000 Hz, the format the speaker asks for): the tones, where the band-limited steps pass half
the wave's level; their length in whole units of 2048/1193180 s (clicks played back to back run
together into one longer tone); and the pitch, from the zero crossings inside them.
Usage: disk_clicks.py SAMPLES_FILE EXPECTED_CLICKS"""

import array
import sys

RATE_HZ = 48000
UNIT_S = 2048 / 1193180
LEVEL = 0.205 * 32768  # the square's level before band-limiting
PITCH_HZ = 1193180 / 298  # a 4000 Hz request: the timer's divisor 1193180 // 4000
JOIN_FRAMES = 12  # gaps as short as this lie inside one tone (the wave's own zero crossings)


def tones(x):
    half = 0.5 * LEVEL
    found = []
    i = 1
    while i < len(x):
        if abs(x[i]) <= half:
            i += 1
            continue
        last = i
        j = i
        while j < len(x) and j - last <= JOIN_FRAMES:
            if abs(x[j]) > half:
                last = j
            j += 1

        def across(k):
            a, b = abs(x[k - 1]), abs(x[k])
            return k - 1 + (half - a) / (b - a)

        start = across(i)
        end = across(last + 1) if last + 1 < len(x) else float(last)
        crossings = []
        for k in range(i, last + 1):
            a, b = x[k - 1], x[k]
            if (a < 0) == (b < 0) or max(abs(a), abs(b)) <= 0.3 * LEVEL:
                continue
            at = k - 1 + a / (a - b)
            if start < at < end:
                crossings.append(at)
        found.append((start, end, crossings))
        i = last + 1
    return found


def main():
    path, expected = sys.argv[1], int(sys.argv[2])
    samples = array.array("h")
    with open(path, "rb") as f:
        samples.frombytes(f.read())
    found = tones(samples)
    if not found:
        print(f"FAIL: no click in {len(samples)} samples (expected {expected})")
        return 1
    units = []
    for start, end, _ in found:
        length = (end - start) / RATE_HZ / UNIT_S
        whole = round(length)
        if whole < 1 or abs(length - whole) > 0.15:
            print(f"FAIL: a tone of {length:.2f} units at {start / RATE_HZ:.3f} s")
            return 1
        units.append(whole)
    total = sum(units)
    if total != expected:
        print(f"FAIL: {total} units of tone in {len(found)} tones, {expected} clicks sounded")
        return 1
    half_periods = sum(len(c) - 1 for _, _, c in found if len(c) >= 2)
    span = sum(c[-1] - c[0] for _, _, c in found if len(c) >= 2)
    pitch = half_periods * RATE_HZ / (2 * span)
    if abs(pitch / PITCH_HZ - 1) > 0.01:
        print(f"FAIL: the pitch is {pitch:.1f} Hz, not {PITCH_HZ:.1f} Hz within 1%")
        return 1
    print(f"{len(found)} tones, {total} units for {expected} clicks, {pitch:.1f} Hz")
    return 0


if __name__ == "__main__":
    sys.exit(main())
