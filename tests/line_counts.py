#!/usr/bin/env python3
"""Checks the line counts that a document's tables give for the repository's files.

A row whose first cell is a path in backticks and whose second cell is a number says that the file
has that many lines, as `wc -l` counts them. Each row that says otherwise is named with the file's
true count, and the check fails; --update writes the true counts into the document instead.

    tests/line_counts.py [--update] DOCUMENT
"""
import os
import re
import sys

# | `path` | 123 | ...
ROW = re.compile(r"^(\|\s*`(?P<path>[^`]+)`\s*\|\s*)(?P<count>\d+)(\s*\|.*)$")


def line_count(path):
    """The file's lines as wc -l counts them (its newlines), or None when it cannot be read."""
    try:
        with open(path, "rb") as file:
            return file.read().count(b"\n")
    except OSError:
        return None


def main(arguments):
    update = arguments[:1] == ["--update"]
    if update:
        arguments = arguments[1:]
    if len(arguments) != 1:
        print("Usage: tests/line_counts.py [--update] DOCUMENT", file=sys.stderr)
        return 2
    document = arguments[0]
    # The paths are the repository's, from the folder that holds the document.
    root = os.path.dirname(os.path.abspath(document))
    with open(document, encoding="utf-8") as file:
        lines = file.read().split("\n")
    faults = []
    rows = 0
    miscounted = False
    for number, line in enumerate(lines, start=1):
        row = ROW.match(line)
        if not row:
            continue
        rows += 1
        path, said = row.group("path"), int(row.group("count"))
        true = line_count(os.path.join(root, path))
        if true is None:
            faults.append(f"{document}:{number}: {path} does not exist")
        elif true != said:
            if update:
                lines[number - 1] = row.group(1) + str(true) + row.group(4)
            else:
                faults.append(f"{document}:{number}: {path} has {true} lines, not {said}")
                miscounted = True
    if rows == 0:
        faults.append(f"{document}: no table gives a file's line count")
    for fault in faults:
        print(fault, file=sys.stderr)
    if faults:
        if miscounted:
            print("(tests/line_counts.py --update " + document + " writes the true counts)",
                  file=sys.stderr)
        return 1
    if update:
        with open(document, "w", encoding="utf-8") as file:
            file.write("\n".join(lines))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
