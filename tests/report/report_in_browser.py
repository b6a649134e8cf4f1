#!/usr/bin/env python3
"""Opens a balance report in headless Chromium and checks that its charts render.

Usage: report_in_browser.py KICKCHAIN CONTENT_DIR WORK_DIR

Plays a small sweep, loads report.html in the browser, then checks the page as the browser built
it (its DOM: six charts with their marks, the table with a row per level) and as it looks (the
screenshot: each chart's own colours are on the picture). Exit 0 when all hold, 1 otherwise.
"""
import os
import shutil
import struct
import subprocess
import sys
import tempfile
import zlib
from html.parser import HTMLParser


def find_chromium():
    for name in (os.environ.get("KC_CHROMIUM"), "chromium", "chromium-browser", "google-chrome"):
        if name and shutil.which(name):
            return shutil.which(name)
    return None


def chromium_command(browser, profile):
    command = [browser, "--headless", "--disable-gpu", "--disable-quic", "--no-first-run",
               "--disable-background-networking", "--disable-component-update", "--disable-sync",
               "--user-data-dir=" + profile]
    if hasattr(os, "geteuid") and os.geteuid() == 0:
        command.append("--no-sandbox")  # Chromium refuses to start as root without it
    return command


class ReportDom(HTMLParser):
    """Counts what the rendered page holds: charts by id and their marks, table rows."""

    def __init__(self):
        super().__init__()
        self.charts = {}
        self.current = None
        self.rows = 0
        self.in_body = False

    def handle_starttag(self, tag, attrs):
        attrs = dict(attrs)
        if tag == "svg" and "chart" in (attrs.get("class") or ""):
            self.current = attrs.get("id")
            self.charts[self.current] = {}
        elif self.current and tag in ("rect", "polyline", "polygon", "circle", "line"):
            kind = tag + "." + (attrs.get("class") or "")
            self.charts[self.current][kind] = self.charts[self.current].get(kind, 0) + 1
        elif tag == "tbody":
            self.in_body = True
        elif tag == "tr" and self.in_body:
            self.rows += 1

    def handle_endtag(self, tag):
        if tag == "svg":
            self.current = None
        if tag == "tbody":
            self.in_body = False


def read_png(path):
    """Width, height and rows of RGB(A) pixels of an 8-bit PNG, decoded with zlib alone."""
    with open(path, "rb") as f:
        data = f.read()
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        raise ValueError(path + " is not a PNG")
    pos, idat, header = 8, b"", None
    while pos < len(data):
        length, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        if kind == b"IHDR":
            header = struct.unpack(">IIBBBBB", body)
        elif kind == b"IDAT":
            idat += body
        pos += 12 + length
    width, height, depth, colour = header[0], header[1], header[2], header[3]
    if depth != 8 or colour not in (2, 6):
        raise ValueError("unexpected PNG format (depth %d, colour type %d)" % (depth, colour))
    channels = 3 if colour == 2 else 4
    raw = zlib.decompress(idat)
    stride = width * channels
    rows, previous, pos = [], bytearray(stride), 0
    for _ in range(height):
        kind, line = raw[pos], bytearray(raw[pos + 1:pos + 1 + stride])
        pos += 1 + stride
        for i in range(stride):
            a = line[i - channels] if i >= channels else 0
            b = previous[i]
            c = previous[i - channels] if i >= channels else 0
            if kind == 1:
                line[i] = (line[i] + a) & 255
            elif kind == 2:
                line[i] = (line[i] + b) & 255
            elif kind == 3:
                line[i] = (line[i] + (a + b) // 2) & 255
            elif kind == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                line[i] = (line[i] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
        rows.append(line)
        previous = line
    return width, height, channels, rows


def colour_counts(png, colours):
    width, height, channels, rows = png
    wanted = {tuple(int(c[i:i + 2], 16) for i in (1, 3, 5)): c for c in colours}
    counts = {c: 0 for c in colours}
    for line in rows:
        for x in range(0, width * channels, channels):
            hit = wanted.get((line[x], line[x + 1], line[x + 2]))
            if hit:
                counts[hit] += 1
    return counts


def main():
    kickchain, content, work = sys.argv[1], sys.argv[2], sys.argv[3]
    browser = find_chromium()
    if not browser:
        print("FAIL: no chromium on PATH (scripts/setup.sh --browser installs Debian's)")
        return 1
    out = os.path.join(work, "report")
    sweep = subprocess.run([kickchain, "balance", "--runs", "6", "--seconds", "240", "--jobs", "2",
                            "--content", content, "--out", out], capture_output=True, text=True)
    if sweep.returncode != 0:
        print("FAIL: the sweep exited %d: %s" % (sweep.returncode, sweep.stderr[-2000:]))
        return 1
    page = "file://" + os.path.abspath(os.path.join(out, "report.html"))
    failures = []
    with tempfile.TemporaryDirectory() as profile:
        base = chromium_command(browser, profile)
        dom = subprocess.run(base + ["--dump-dom", page], capture_output=True, text=True, timeout=120)
        shot = os.path.join(work, "report.png")
        subprocess.run(base + ["--window-size=1100,2600", "--screenshot=" + shot, page],
                       capture_output=True, text=True, timeout=120)
    parsed = ReportDom()
    parsed.feed(dom.stdout)
    expected_marks = {"time-to-win": "rect.box", "goal-rate": "polyline.series", "gold": "polygon.band",
                      "upgrades": "rect.bar", "purchases": "circle.point", "gold-per-level": "rect.bar"}
    for chart, mark in expected_marks.items():
        marks = parsed.charts.get(chart)
        if marks is None:
            failures.append("the page has no chart \"%s\"" % chart)
        elif marks.get(mark, 0) == 0:
            failures.append("chart \"%s\" has no %s (it has %s)" % (chart, mark, marks))
    if parsed.rows == 0:
        failures.append("the table of figures has no rows")
    if not os.path.exists(shot):
        failures.append("no screenshot was written")
    else:
        # Each chart's own colour: box fill, a goal-rate series, the gold line, a force bar, gold earned.
        counts = colour_counts(read_png(shot), ["#9ecae1", "#1f77b4", "#e6550d", "#ff7f0e", "#31a354"])
        for colour, count in counts.items():
            if count < 20:
                failures.append("the screenshot shows almost none of %s (%d pixels)" % (colour, count))
        print("screenshot %s: chart colour pixels %s" % (shot, counts))
    print("charts in the DOM: %s; table rows: %d" % (parsed.charts, parsed.rows))
    for failure in failures:
        print("FAIL: " + failure)
    checks = len(expected_marks) + 2 + 5  # charts, table, screenshot, its five colours
    print("report in the browser: %d passed, %d failed" % (checks - len(failures), len(failures)))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
