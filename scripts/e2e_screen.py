#!/usr/bin/env python3
"""The eyes and one hand of scripts/e2e.sh: reads the X screen (XGetImage) and clicks (XTest)
through the X libraries alone, with Python's standard library, so that a wait can look at the
screen every few milliseconds and a click can be timed from the moment it is sent.

  shot OUT.png                     the whole screen as a PNG
  changed REF.png [--region R] [--timeout S] [--min N]
                                   waits until the screen (or region R = x,y,w,h) differs from
                                   REF in at least N samples (colour bytes; default 200)
  compare A.png B.png [--region R]
                                   prints how many samples (colour bytes) differ
  stable [--quiet MS] [--timeout S] [--region R]
                                   waits until nothing on the screen (or in R) changed for MS
  find RRGGBB [--region R] [--min N]
                                   prints "x y w h" of every blob of exactly that colour with at
                                   least N pixels (default 20), the largest first
  timed-click X Y --log FILE --line REGEX --out OUT.png [--timeout S] [--quiet MS] [--region R]
                                   clicks at X,Y and watches the screen (or R) until FILE has a
                                   new line matching REGEX and it then stayed still for MS; prints
                                   "shown=A settled=B" (ms from the click): A is the first frame
                                   whose rows already look like the final page's (the page is on
                                   screen, also while the screen still fades in), B the first
                                   frame equal to the final one. The final frame goes to OUT.png.
  serve                            answers commands read from stdin, one a line with each
                                   argument ended by \\x1f, on one connection to the display:
                                   the command's output, then \\x1e, its exit code and a newline
                                   (the run's shell thus starts Python once)
Exit code 0 on success, 1 when a wait ran out, 2 on a usage error.
"""
import ctypes
import re
import struct
import sys
import time
import zlib

_ZPIXMAP = 2
_ALL_PLANES = 0xFFFFFFFFFFFFFFFF


class _XImage(ctypes.Structure):
    _fields_ = [
        ("width", ctypes.c_int), ("height", ctypes.c_int), ("xoffset", ctypes.c_int),
        ("format", ctypes.c_int), ("data", ctypes.c_void_p), ("byte_order", ctypes.c_int),
        ("bitmap_unit", ctypes.c_int), ("bitmap_bit_order", ctypes.c_int),
        ("bitmap_pad", ctypes.c_int), ("depth", ctypes.c_int),
        ("bytes_per_line", ctypes.c_int), ("bits_per_pixel", ctypes.c_int),
    ]


class Screen:
    """The default screen of $DISPLAY, read as packed RGB rows."""

    def __init__(self):
        self.x11 = ctypes.cdll.LoadLibrary("libX11.so.6")
        self.x11.XOpenDisplay.restype = ctypes.c_void_p
        self.x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
        self.x11.XDefaultRootWindow.restype = ctypes.c_ulong
        self.x11.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
        self.x11.XDisplayWidth.argtypes = [ctypes.c_void_p, ctypes.c_int]
        self.x11.XDisplayHeight.argtypes = [ctypes.c_void_p, ctypes.c_int]
        self.x11.XGetImage.restype = ctypes.POINTER(_XImage)
        self.x11.XGetImage.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int,
                                       ctypes.c_int, ctypes.c_uint, ctypes.c_uint,
                                       ctypes.c_ulong, ctypes.c_int]
        self.x11.XDestroyImage.argtypes = [ctypes.POINTER(_XImage)]
        self.x11.XFlush.argtypes = [ctypes.c_void_p]
        self.display = self.x11.XOpenDisplay(None)
        if not self.display:
            sys.exit("e2e_screen: cannot open the X display")
        self.root = self.x11.XDefaultRootWindow(self.display)
        self.width = self.x11.XDisplayWidth(self.display, 0)
        self.height = self.x11.XDisplayHeight(self.display, 0)
        self.xtst = None

    def grab(self):
        """The screen as bytes of RGB, row after row."""
        image = self.x11.XGetImage(self.display, self.root, 0, 0, self.width, self.height,
                                   _ALL_PLANES, _ZPIXMAP)
        if not image:
            sys.exit("e2e_screen: XGetImage failed")
        info = image.contents
        if info.bits_per_pixel != 32:
            sys.exit("e2e_screen: only 32-bit screens are read")
        raw = ctypes.string_at(info.data, info.bytes_per_line * info.height)
        stride = info.bytes_per_line
        self.x11.XDestroyImage(image)
        if stride != self.width * 4:
            raw = b"".join(raw[y * stride:y * stride + self.width * 4] for y in range(self.height))
        # BGRX to RGB.
        rgb = bytearray(self.width * self.height * 3)
        rgb[0::3] = raw[2::4]
        rgb[1::3] = raw[1::4]
        rgb[2::3] = raw[0::4]
        return bytes(rgb)

    def click(self, x, y):
        if self.xtst is None:
            self.xtst = ctypes.cdll.LoadLibrary("libXtst.so.6")
            self.xtst.XTestFakeMotionEvent.argtypes = [ctypes.c_void_p, ctypes.c_int,
                                                       ctypes.c_int, ctypes.c_int, ctypes.c_ulong]
            self.xtst.XTestFakeButtonEvent.argtypes = [ctypes.c_void_p, ctypes.c_uint,
                                                       ctypes.c_int, ctypes.c_ulong]
        self.xtst.XTestFakeMotionEvent(self.display, -1, x, y, 0)
        self.x11.XFlush(self.display)
        time.sleep(0.05)
        self.xtst.XTestFakeButtonEvent(self.display, 1, 1, 0)
        self.xtst.XTestFakeButtonEvent(self.display, 1, 0, 0)
        self.x11.XFlush(self.display)


def write_png(path, width, height, rgb):
    stride = width * 3
    rows = b"".join(b"\x00" + rgb[y * stride:(y + 1) * stride] for y in range(height))

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body))

    with open(path, "wb") as out:
        out.write(b"\x89PNG\r\n\x1a\n")
        out.write(chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0)))
        out.write(chunk(b"IDAT", zlib.compress(rows, 1)))
        out.write(chunk(b"IEND", b""))


def read_png(path):
    """A PNG written by write_png: (width, height, rgb)."""
    with open(path, "rb") as f:
        data = f.read()
    at, idat, width, height = 8, [], 0, 0
    while at < len(data):
        length, kind = struct.unpack(">I4s", data[at:at + 8])
        body = data[at + 8:at + 8 + length]
        if kind == b"IHDR":
            width, height, depth, colour = struct.unpack(">IIBB", body[:10])
            if depth != 8 or colour != 2:
                sys.exit(f"e2e_screen: {path} is not one of this tool's pictures")
        elif kind == b"IDAT":
            idat.append(body)
        at += 12 + length
    rows = zlib.decompress(b"".join(idat))
    stride = width * 3
    if any(rows[y * (stride + 1)] != 0 for y in range(height)):
        sys.exit(f"e2e_screen: {path} is not one of this tool's pictures")
    return width, height, b"".join(rows[y * (stride + 1) + 1:(y + 1) * (stride + 1)]
                                   for y in range(height))


def crop(rgb, width, region):
    if region is None:
        return rgb
    x, y, w, h = region
    return b"".join(rgb[((y + r) * width + x) * 3:((y + r) * width + x + w) * 3]
                    for r in range(h))


def changed_samples(a, b):
    """How many colour bytes differ between two pictures of one size."""
    if a == b:
        return 0
    x = int.from_bytes(a, "little") ^ int.from_bytes(b, "little")
    return len(a) - x.to_bytes(len(a), "little").count(0)


def row_means(rgb, width, height):
    """The mean green level of every row: the same when a picture moves sideways."""
    green = rgb[1::3]
    return [sum(green[y * width:(y + 1) * width]) / width for y in range(height)]


def _region(text):
    if text is None:
        return None
    parts = [int(p) for p in text.split(",")]
    if len(parts) != 4:
        sys.exit("e2e_screen: a region is x,y,w,h")
    return parts


def _options(args, names):
    values, rest, i = {}, [], 0
    while i < len(args):
        if args[i].startswith("--") and args[i][2:] in names:
            values[args[i][2:]] = args[i + 1]
            i += 2
        else:
            rest.append(args[i])
            i += 1
    return values, rest


def cmd_shot(screen, args):
    write_png(args[0], screen.width, screen.height, screen.grab())
    return 0


def cmd_changed(screen, args):
    opts, rest = _options(args, {"region", "timeout", "min"})
    width, _, ref = read_png(rest[0])
    region = _region(opts.get("region"))
    least = int(opts.get("min", 200))
    ref = crop(ref, width, region)
    deadline = time.monotonic() + float(opts.get("timeout", 30))
    while time.monotonic() < deadline:
        if changed_samples(crop(screen.grab(), screen.width, region), ref) >= least:
            return 0
        time.sleep(0.02)
    return 1


def cmd_compare(_, args):
    opts, rest = _options(args, {"region"})
    region = _region(opts.get("region"))
    wa, ha, a = read_png(rest[0])
    wb, hb, b = read_png(rest[1])
    if (wa, ha) != (wb, hb):
        sys.exit("e2e_screen: the pictures differ in size")
    print(changed_samples(crop(a, wa, region), crop(b, wb, region)))
    return 0


def cmd_stable(screen, args):
    opts, _ = _options(args, {"quiet", "timeout", "region"})
    quiet = float(opts.get("quiet", 400)) / 1000
    region = _region(opts.get("region"))
    deadline = time.monotonic() + float(opts.get("timeout", 30))
    last, since = crop(screen.grab(), screen.width, region), time.monotonic()
    while time.monotonic() < deadline:
        time.sleep(0.02)
        now = crop(screen.grab(), screen.width, region)
        if now != last:
            last, since = now, time.monotonic()
        elif time.monotonic() - since >= quiet:
            return 0
    return 1


def cmd_find(screen, args):
    opts, rest = _options(args, {"region", "min"})
    colour = bytes.fromhex(rest[0])
    region = _region(opts.get("region")) or [0, 0, screen.width, screen.height]
    least = int(opts.get("min", 20))
    rgb = screen.grab()
    x0, y0, w, h = region
    # Runs of the colour on each row, joined into blobs where they touch the row above.
    parent = {}

    def root(i):
        while parent[i] != i:
            parent[i] = parent[parent[i]]
            i = parent[i]
        return i

    runs, previous = [], []
    pattern = re.compile(b"(?:" + re.escape(colour) + b")+")
    for y in range(y0, y0 + h):
        row = rgb[(y * screen.width + x0) * 3:(y * screen.width + x0 + w) * 3]
        current = []
        at = 0
        while True:
            m = pattern.search(row, at)
            if not m:
                break
            start, end = m.start(), m.end()
            if start % 3:
                at = start + 1
                continue
            end -= (end - start) % 3
            run = (len(runs), y, x0 + start // 3, x0 + end // 3)
            runs.append(run)
            parent[run[0]] = run[0]
            for other in previous:
                if other[2] < run[3] and run[2] < other[3]:
                    parent[root(other[0])] = root(run[0])
            current.append(run)
            at = end
        previous = current
    blobs = {}
    for index, y, left, right in runs:
        box = blobs.setdefault(root(index), [left, y, right, y + 1, 0])
        box[0], box[1] = min(box[0], left), min(box[1], y)
        box[2], box[3] = max(box[2], right), max(box[3], y + 1)
        box[4] += right - left
    found = sorted((b for b in blobs.values() if b[4] >= least), key=lambda b: -b[4])
    for left, top, right, bottom, _ in found:
        print(left, top, right - left, bottom - top)
    return 0


def cmd_timed_click(screen, args):
    opts, rest = _options(args, {"log", "line", "out", "timeout", "quiet", "region"})
    x, y = int(rest[0]), int(rest[1])
    region = _region(opts.get("region"))
    width, height = (region[2], region[3]) if region else (screen.width, screen.height)
    quiet = float(opts.get("quiet", 300)) / 1000
    timeout = float(opts.get("timeout", 30))
    line = re.compile(opts["line"])
    with open(opts["log"], "rb") as log:
        log.seek(0, 2)
        before = screen.grab()
        screen.click(x, y)
        clicked = time.monotonic()
        # Each new frame as (ms after the click, its row means, every seventh colour byte).
        frames = []
        seen_line, last, since = False, crop(before, screen.width, region), clicked
        final = before
        while time.monotonic() - clicked < timeout:
            whole = screen.grab()
            shot = crop(whole, screen.width, region)
            at = time.monotonic()
            if shot != last or not frames:
                frames.append(((at - clicked) * 1000, row_means(shot, width, height), shot[::7]))
            if not seen_line:
                for text in log.read().decode("utf-8", "replace").splitlines():
                    if line.search(text):
                        seen_line = True
            if shot != last:
                last, since, final = shot, at, whole
            elif seen_line and at - since >= quiet:
                break
        else:
            print("e2e_screen: the screen did not settle on the awaited view", file=sys.stderr)
            return 1
    write_png(opts["out"], screen.width, screen.height, final)
    if last == crop(before, screen.width, region):
        print("e2e_screen: the click changed nothing on the screen", file=sys.stderr)
        return 1
    target, small = frames[-1][1], frames[-1][2]
    start = row_means(crop(before, screen.width, region), width, height)
    span = sum(abs(a - b) for a, b in zip(start, target)) or 1
    shown = settled = None
    for ms, rows, sample in frames:
        if shown is None and sum(abs(a - b) for a, b in zip(rows, target)) / span <= 0.1:
            shown = ms
        if settled is None and changed_samples(sample, small) <= len(small) // 500:
            settled = ms
    print(f"shown={shown:.0f} settled={settled:.0f} frames={len(frames)}")
    return 0


def cmd_serve(screen, _):
    import contextlib
    import io
    for request in sys.stdin:
        args = request.rstrip("\n").split("\x1f")[:-1]
        out = io.StringIO()
        with contextlib.redirect_stdout(out):
            try:
                code = run(args, screen)
            except SystemExit as stop:
                if isinstance(stop.code, str):
                    print(stop.code, file=sys.stderr)
                    code = 2
                else:
                    code = stop.code or 0
            except Exception as error:  # a bad request ends that request, not the helper
                print(f"e2e_screen: {args}: {error!r}", file=sys.stderr)
                code = 2
        sys.stdout.write(out.getvalue() + "\x1e" + str(code) + "\n")
        sys.stdout.flush()
    return 0


COMMANDS = {"shot": cmd_shot, "changed": cmd_changed, "compare": cmd_compare,
            "stable": cmd_stable, "find": cmd_find, "timed-click": cmd_timed_click,
            "serve": cmd_serve}


def run(args, screen=None):
    command = COMMANDS.get(args[0]) if args else None
    if command is None or (command is cmd_serve and screen is not None):
        print(__doc__, file=sys.stderr)
        return 2
    if screen is None and command is not cmd_compare:
        screen = Screen()
    return command(screen, args[1:])


def main(argv):
    return run(argv[1:])


if __name__ == "__main__":
    sys.exit(main(sys.argv))
