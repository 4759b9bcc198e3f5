#!/usr/bin/env python3
"""Presses and releases left Ctrl N times through XTest, a few milliseconds
apart (so each key finds the program waiting), and prints each event's
CLOCK_MONOTONIC_RAW stamp in nanoseconds, taken just before it was sent.

usage: inject_keys.py N   (on $DISPLAY)"""
import ctypes
import ctypes.util
import random
import sys
import time

LEFT_CTRL = 37


def main():
    n = int(sys.argv[1])
    x11 = ctypes.cdll.LoadLibrary(ctypes.util.find_library("X11") or "libX11.so.6")
    xtst = ctypes.cdll.LoadLibrary(ctypes.util.find_library("Xtst") or "libXtst.so.6")
    x11.XOpenDisplay.restype = ctypes.c_void_p
    x11.XFlush.argtypes = [ctypes.c_void_p]
    xtst.XTestFakeKeyEvent.argtypes = [ctypes.c_void_p, ctypes.c_uint, ctypes.c_int, ctypes.c_ulong]
    display = x11.XOpenDisplay(None)
    if not display:
        sys.exit("no X display")
    rng = random.Random(5)
    stamps = []
    for _ in range(n):
        for down in (1, 0):
            time.sleep(rng.uniform(0.004, 0.012))
            stamps.append(time.clock_gettime_ns(time.CLOCK_MONOTONIC_RAW))
            xtst.XTestFakeKeyEvent(display, LEFT_CTRL, down, 0)
            x11.XFlush(display)
    for s in stamps:
        print(s)


if __name__ == "__main__":
    main()
