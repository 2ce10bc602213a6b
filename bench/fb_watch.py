#!/usr/bin/python3
"""Watches Zyloran's window in the X server's own framebuffer (Xvfb -fbdir), without a round trip
to the server: when the first planet frame is there, and when the time line's seconds change.

  fb_watch.py FBFILE START_NS X Y SECONDS
prints "first-frame-ms phase-median-ms phase-max-ms seconds-seen"; X, Y is the frame's upper-left
corner on the screen, START_NS the program's start on CLOCK_REALTIME.
"""
import mmap
import struct
import sys
import time

# Inside the frame: the planet square below the title and action bars, the time line beside it.
SQUARE = (1, 46, 64, 64)
TIME_LINE = (75, 46, 120, 30)


def framebuffer(path):
    with open(path, "rb") as f:
        data = mmap.mmap(f.fileno(), 0, access=mmap.ACCESS_READ)
    fields = struct.unpack(">25I", data[:100])
    header, ncolors, bytes_per_line = fields[0], fields[19], fields[12]
    return data, header + 12 * ncolors, bytes_per_line


def area(fb, x0, y0, rect):
    data, offset, pitch = fb
    x, y, w, h = rect
    rows = []
    for row in range(y0 + y, y0 + y + h):
        start = offset + row * pitch + (x0 + x) * 4
        rows.append(data[start:start + w * 4])
    return b"".join(rows)


def holds_a_planet(pixels):
    """Black ground with something lit: not the bare surface, not the client's background."""
    pixels = memoryview(pixels).cast("I")
    black = lit = False
    for p in pixels:
        if p & 0xFFFFFF:
            lit = True
        else:
            black = True
        if black and lit:
            return True
    return False


def main():
    path, start_ns, x0, y0, seconds = sys.argv[1], int(sys.argv[2]), int(sys.argv[3]), int(
        sys.argv[4]), float(sys.argv[5])
    fb = framebuffer(path)
    first = "NA"
    deadline = time.monotonic() + 20
    while time.monotonic() < deadline:
        if holds_a_planet(area(fb, x0, y0, SQUARE)):
            first = "%.0f" % ((time.time_ns() - start_ns) / 1e6)
            break
        time.sleep(0.001)
    # The phase: how long after the wall-clock second the time line first changes in it.
    offsets = []
    last = area(fb, x0, y0, TIME_LINE)
    last_second = None
    end = time.monotonic() + seconds
    while time.monotonic() < end:
        time.sleep(0.002)
        now = time.time_ns()
        shown = area(fb, x0, y0, TIME_LINE)
        if shown != last:
            second = now // 1_000_000_000
            if second != last_second:
                offsets.append((now % 1_000_000_000) / 1e6)
                last_second = second
            last = shown
    offsets.sort()
    if offsets:
        print(first, "%.0f" % offsets[len(offsets) // 2], "%.0f" % offsets[-1], len(offsets))
    else:
        print(first, "NA NA 0")


main()
