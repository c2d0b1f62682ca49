#!/usr/bin/env python3
"""Clicks at window-relative points on the X display (XTest), for screenshots.

    xclick.py WINDOW_ID X,Y [X,Y | down:N ...]

"down:N" turns the wheel N steps down where the pointer is; "type:TEXT" types
TEXT (letters, digits and . / - _ ~) into the focused window; "key:NAME" presses
one key by its X name (Return, Escape); "wait:S" waits S seconds. A click or
key ending in "!" is not waited after, so the picture catches what it starts.
"""
import ctypes
import sys
import time

x11 = ctypes.CDLL("libX11.so.6")
xtst = ctypes.CDLL("libXtst.so.6")
x11.XOpenDisplay.restype = ctypes.c_void_p
x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
x11.XDefaultRootWindow.restype = ctypes.c_ulong
x11.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
x11.XTranslateCoordinates.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_ulong, ctypes.c_int, ctypes.c_int,
                                      ctypes.POINTER(ctypes.c_int), ctypes.POINTER(ctypes.c_int),
                                      ctypes.POINTER(ctypes.c_ulong)]
x11.XFlush.argtypes = [ctypes.c_void_p]
xtst.XTestFakeMotionEvent.argtypes = [ctypes.c_void_p, ctypes.c_int, ctypes.c_int, ctypes.c_int, ctypes.c_ulong]
xtst.XTestFakeButtonEvent.argtypes = [ctypes.c_void_p, ctypes.c_uint, ctypes.c_int, ctypes.c_ulong]
xtst.XTestFakeKeyEvent.argtypes = [ctypes.c_void_p, ctypes.c_uint, ctypes.c_int, ctypes.c_ulong]
x11.XStringToKeysym.restype = ctypes.c_ulong
x11.XStringToKeysym.argtypes = [ctypes.c_char_p]
x11.XKeysymToKeycode.restype = ctypes.c_ubyte
x11.XKeysymToKeycode.argtypes = [ctypes.c_void_p, ctypes.c_ulong]

NAMES = {".": ("period", False), "/": ("slash", False), "-": ("minus", False), "_": ("minus", True),
         "~": ("grave", True), " ": ("space", False)}


def press(name, shift=False):
    code = x11.XKeysymToKeycode(display, x11.XStringToKeysym(name.encode()))
    shift_code = x11.XKeysymToKeycode(display, x11.XStringToKeysym(b"Shift_L"))
    if shift:
        xtst.XTestFakeKeyEvent(display, shift_code, 1, 0)
    xtst.XTestFakeKeyEvent(display, code, 1, 0)
    xtst.XTestFakeKeyEvent(display, code, 0, 0)
    if shift:
        xtst.XTestFakeKeyEvent(display, shift_code, 0, 0)
    x11.XFlush(display)
    time.sleep(0.03)

display = x11.XOpenDisplay(None)
if not display:
    sys.exit("no display")
window = int(sys.argv[1], 0)
root = x11.XDefaultRootWindow(display)
for point in sys.argv[2:]:
    if point.startswith("type:"):
        for ch in point[5:]:
            name, shift = NAMES.get(ch, (ch.lower(), ch.isupper()))
            press(name, shift)
        time.sleep(0.3)
        continue
    quick = point.endswith("!")
    point = point.rstrip("!")
    if point.startswith("key:"):
        press(point[4:])
        if not quick:
            time.sleep(0.5)
        continue
    if point.startswith("wait:"):
        time.sleep(float(point[5:]))
        continue
    if point.startswith("down:"):
        for _ in range(int(point[5:])):
            xtst.XTestFakeButtonEvent(display, 5, 1, 0)
            xtst.XTestFakeButtonEvent(display, 5, 0, 0)
            x11.XFlush(display)
            time.sleep(0.05)
        time.sleep(0.5)
        continue
    x, y = (int(v) for v in point.split(","))
    ax, ay, child = ctypes.c_int(), ctypes.c_int(), ctypes.c_ulong()
    x11.XTranslateCoordinates(display, window, root, x, y, ctypes.byref(ax), ctypes.byref(ay), ctypes.byref(child))
    xtst.XTestFakeMotionEvent(display, -1, ax.value, ay.value, 0)
    x11.XFlush(display)
    time.sleep(0.2)
    xtst.XTestFakeButtonEvent(display, 1, 1, 0)
    xtst.XTestFakeButtonEvent(display, 1, 0, 0)
    x11.XFlush(display)
    if not quick:
        time.sleep(0.6)
# Park the pointer away from the window so no hover shows.
xtst.XTestFakeMotionEvent(display, -1, 2500, 1400, 0)
x11.XFlush(display)
if not sys.argv[-1].endswith("!"):
    time.sleep(0.3)
