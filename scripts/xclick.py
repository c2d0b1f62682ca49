#!/usr/bin/env python3
"""Clicks at window-relative points on the X display (XTest), for screenshots.

    xclick.py WINDOW_ID X,Y [X,Y | down:N ...]

"down:N" turns the wheel N steps down where the pointer is; "type:TEXT" types
TEXT (letters, digits and . / - _ ~) into the focused window; "key:NAME" presses
one key by its X name (Return, Escape); "wait:S" waits S seconds; "until:PATH"
waits (up to a minute, else it fails) until the file PATH exists; "close" asks
the window to close as a window manager's close button does (WM_DELETE_WINDOW).
A click or key ending in "!" is not waited after, so the picture catches what
it starts.
"""
import ctypes
import os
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
x11.XInternAtom.restype = ctypes.c_ulong
x11.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]


class XClientMessageEvent(ctypes.Structure):
    _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong), ("send_event", ctypes.c_int),
                ("display", ctypes.c_void_p), ("window", ctypes.c_ulong), ("message_type", ctypes.c_ulong),
                ("format", ctypes.c_int), ("data", ctypes.c_long * 5)]


class XEvent(ctypes.Union):
    _fields_ = [("xclient", XClientMessageEvent), ("pad", ctypes.c_long * 24)]


x11.XSendEvent.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_long, ctypes.POINTER(XEvent)]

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
    if point.startswith("until:"):
        limit = time.monotonic() + 60
        while not os.path.exists(point[6:]):
            if time.monotonic() > limit:
                sys.exit("no " + point[6:])
            time.sleep(0.002)
        continue
    if point == "close":
        event = XEvent()
        event.xclient.type = 33  # ClientMessage
        event.xclient.window = window
        event.xclient.message_type = x11.XInternAtom(display, b"WM_PROTOCOLS", 0)
        event.xclient.format = 32
        event.xclient.data[0] = x11.XInternAtom(display, b"WM_DELETE_WINDOW", 0)
        x11.XSendEvent(display, window, 0, 0, ctypes.byref(event))
        x11.XFlush(display)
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
