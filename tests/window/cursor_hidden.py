#!/usr/bin/env python3
"""Whether the X server shows no mouse cursor where the pointer is: every pixel of the cursor's
image, as the XFixes extension gives it, fully transparent. Exit 0 when hidden, 1 when shown."""
import ctypes
import sys


class CursorImage(ctypes.Structure):
    _fields_ = [("x", ctypes.c_short), ("y", ctypes.c_short),
                ("width", ctypes.c_ushort), ("height", ctypes.c_ushort),
                ("xhot", ctypes.c_ushort), ("yhot", ctypes.c_ushort),
                ("cursor_serial", ctypes.c_ulong), ("pixels", ctypes.POINTER(ctypes.c_ulong)),
                ("atom", ctypes.c_ulong), ("name", ctypes.c_char_p)]


def main():
    xlib = ctypes.CDLL("libX11.so.6")
    xfixes = ctypes.CDLL("libXfixes.so.3")
    xlib.XOpenDisplay.restype = ctypes.c_void_p
    xlib.XOpenDisplay.argtypes = [ctypes.c_char_p]
    xfixes.XFixesGetCursorImage.restype = ctypes.POINTER(CursorImage)
    xfixes.XFixesGetCursorImage.argtypes = [ctypes.c_void_p]
    display = xlib.XOpenDisplay(None)
    if not display:
        print("FAIL: cannot open the display")
        return 2
    image = xfixes.XFixesGetCursorImage(display)
    if not image:
        print("FAIL: no cursor image (no XFixes?)")
        return 2
    cursor = image.contents
    visible = sum(1 for i in range(cursor.width * cursor.height) if cursor.pixels[i] >> 24)
    print(f"{cursor.width}x{cursor.height} cursor, {visible} visible pixels")
    return 0 if visible == 0 else 1


sys.exit(main())
