#!/usr/bin/env python3
"""Draws the browser's skin as PNG files beside this script.

Only the standard library: shapes are signed distance functions, edges are
smoothed by the distance to them (one pixel wide), layers are laid over each
other with their alpha. Run it again after changing a picture and commit
the PNG files with it; the program carries them as resources.

Every picture is drawn twice: at its own size and at twice that ("_2x"), for
screens of more than 96 DPI. The shapes are the same; only the pixels are
finer.
"""
import math
import os
import struct
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))


# ---------------------------------------------------------------- PNG file
def write_png(name, width, height, pixels):
    """pixels: list of rows, each a list of (r, g, b, a) floats 0..1."""
    raw = bytearray()
    for row in pixels:
        raw.append(0)
        for r, g, b, a in row:
            raw += bytes(max(0, min(255, int(round(v * 255)))) for v in (r, g, b, a))

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    png = b"\x89PNG\r\n\x1a\n"
    png += chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0))
    png += chunk(b"IDAT", zlib.compress(bytes(raw), 9))
    png += chunk(b"IEND", b"")
    with open(os.path.join(HERE, name), "wb") as f:
        f.write(png)


# ---------------------------------------------------------------- shapes
def circle(cx, cy, r):
    return lambda x, y: math.hypot(x - cx, y - cy) - r


def round_rect(x0, y0, x1, y1, r):
    cx, cy, hx, hy = (x0 + x1) / 2, (y0 + y1) / 2, (x1 - x0) / 2 - r, (y1 - y0) / 2 - r

    def d(x, y):
        qx, qy = abs(x - cx) - hx, abs(y - cy) - hy
        return math.hypot(max(qx, 0), max(qy, 0)) + min(max(qx, qy), 0) - r

    return d


def segment(ax, ay, bx, by, width):
    def d(x, y):
        px, py, vx, vy = x - ax, y - ay, bx - ax, by - ay
        h = max(0.0, min(1.0, (px * vx + py * vy) / (vx * vx + vy * vy or 1)))
        return math.hypot(px - vx * h, py - vy * h) - width / 2

    return d


def polyline(points, width):
    parts = [segment(*points[i], *points[i + 1], width) for i in range(len(points) - 1)]
    return lambda x, y: min(p(x, y) for p in parts)


def polygon(points):
    n = len(points)

    def d(x, y):
        best = float("inf")
        inside = False
        for i in range(n):
            ax, ay = points[i]
            bx, by = points[i - 1]
            vx, vy, px, py = bx - ax, by - ay, x - ax, y - ay
            h = max(0.0, min(1.0, (px * vx + py * vy) / (vx * vx + vy * vy or 1)))
            best = min(best, math.hypot(px - vx * h, py - vy * h))
            if (ay > y) != (by > y) and x < (bx - ax) * (y - ay) / (by - ay) + ax:
                inside = not inside
        return -best if inside else best

    return d


def ring(cx, cy, r, width):
    c = circle(cx, cy, r)
    return lambda x, y: abs(c(x, y)) - width / 2


def arc(cx, cy, r, width, start, end):
    """Angles in degrees, clockwise from east (screen coordinates)."""
    a0, a1 = math.radians(start), math.radians(end)

    def d(x, y):
        angle = math.atan2(y - cy, x - cx)
        while angle < a0:
            angle += 2 * math.pi
        if angle <= a1:
            return abs(math.hypot(x - cx, y - cy) - r) - width / 2
        ends = [(cx + r * math.cos(a), cy + r * math.sin(a)) for a in (a0, a1)]
        return min(math.hypot(x - ex, y - ey) for ex, ey in ends) - width / 2

    return d


def union(*shapes):
    return lambda x, y: min(s(x, y) for s in shapes)


def subtract(a, b):
    return lambda x, y: max(a(x, y), -b(x, y))


# Pixels per unit of the pictures' own sizes: 1, or 2 for the "_2x" set.
SCALE = 1


def coverage(shape, x, y):
    """How much of pixel (x, y) of a canvas at SCALE the shape covers."""
    return max(0.0, min(1.0, 0.5 - SCALE * shape((x + 0.5) / SCALE, (y + 0.5) / SCALE)))


# ---------------------------------------------------------------- canvas
class Canvas:
    def __init__(self, width, height):
        self.w, self.h = width * SCALE, height * SCALE
        self.px = [[(0.0, 0.0, 0.0, 0.0)] * self.w for _ in range(self.h)]

    def paint(self, shape, color, alpha=1.0):
        """color: (r, g, b) 0..255, or a function (x, y) -> (r, g, b)."""
        for y in range(self.h):
            row = self.px[y]
            for x in range(self.w):
                a = coverage(shape, x, y) * alpha if shape else alpha
                if a <= 0:
                    continue
                c = color(x / SCALE, y / SCALE) if callable(color) else color
                self.over(row, x, (c[0] / 255, c[1] / 255, c[2] / 255), a)

    @staticmethod
    def over(row, x, c, a):
        r, g, b, da = row[x]
        out = a + da * (1 - a)
        if out <= 0:
            return
        mix = lambda s, d: (s * a + d * da * (1 - a)) / out
        row[x] = (mix(c[0], r), mix(c[1], g), mix(c[2], b), out)

    def save(self, name):
        if SCALE != 1:
            name = name.replace(".png", f"_{SCALE}x.png")
        write_png(name, self.w, self.h, self.px)


def vertical(top, bottom, height):
    def color(x, y):
        t = y / max(1, height - 1)
        return tuple(top[i] + (bottom[i] - top[i]) * t for i in range(3))

    return color


def diagonal(a, b, width, height):
    def color(x, y):
        t = (x / max(1, width - 1) + y / max(1, height - 1)) / 2
        return tuple(a[i] + (b[i] - a[i]) * t for i in range(3))

    return color


WHITE = (255, 255, 255)
INK = (30, 64, 120)
STRIP_TOP, STRIP_BOTTOM = (58, 134, 245), (33, 99, 210)


# ---------------------------------------------------------------- the skin
def header_strip():
    w, h = 928, 75
    c = Canvas(w, h)
    c.paint(None, vertical(STRIP_TOP, STRIP_BOTTOM, h))
    # A soft light band along the top and a thin darker edge at the bottom.
    c.paint(round_rect(-10, -10, w + 10, 1, 0), WHITE, 0.35)
    c.paint(round_rect(-10, h - 1, w + 10, h + 10, 0), (20, 70, 160), 0.8)
    c.save("header_strip.png")


def button_states(name, w, h, icon, hot_fill=WHITE, hot_alpha=0.18, pressed_alpha=0.32, icon_hot=None, radius=5):
    """Three pictures: the icon alone, on a light plate, on a stronger plate."""
    for state, alpha in (("normal", 0.0), ("hot", hot_alpha), ("pressed", pressed_alpha)):
        c = Canvas(w, h)
        if alpha:
            c.paint(round_rect(0.5, 0.5, w - 0.5, h - 0.5, radius), hot_fill, alpha)
        color = icon_hot if (icon_hot and state != "normal") else WHITE
        for shape, strength in icon(w, h, state):
            c.paint(shape, color, strength)
        c.save(f"{name}_{state}.png")


def window_buttons():
    def menu(w, h, s):
        cx, cy = w / 2, h / 2
        return [(union(*[segment(cx - 7, cy + dy, cx + 7, cy + dy, 1.8) for dy in (-4.5, 0, 4.5)]), 1.0)]

    def minimize(w, h, s):
        cx, cy = w / 2, h / 2
        return [(segment(cx - 6, cy + 1, cx + 6, cy + 1, 1.6), 1.0)]

    def maximize(w, h, s):
        cx, cy = w / 2, h / 2
        return [(subtract(round_rect(cx - 6, cy - 6, cx + 6, cy + 6, 1.5), round_rect(cx - 4.4, cy - 4.4, cx + 4.4, cy + 4.4, 0.5)), 1.0)]

    def restore(w, h, s):
        cx, cy = w / 2, h / 2
        back = subtract(round_rect(cx - 3, cy - 7, cx + 7, cy + 3, 1.5), round_rect(cx - 1.4, cy - 5.4, cx + 5.4, cy + 1.4, 0.5))
        front_outer = round_rect(cx - 7, cy - 3, cx + 3, cy + 7, 1.5)
        front = subtract(front_outer, round_rect(cx - 5.4, cy - 1.4, cx + 1.4, cy + 5.4, 0.5))
        return [(subtract(back, front_outer), 1.0), (front, 1.0)]

    def close(w, h, s):
        cx, cy = w / 2, h / 2
        return [(union(segment(cx - 5, cy - 5, cx + 5, cy + 5, 1.7), segment(cx - 5, cy + 5, cx + 5, cy - 5, 1.7)), 1.0)]

    button_states("menu", 36, 22, menu)
    button_states("minimize", 36, 22, minimize)
    button_states("maximize", 33, 22, maximize)
    button_states("restore", 33, 22, restore)
    # The close button turns red under the pointer, as people expect.
    button_states("close", 44, 22, close, hot_fill=(232, 17, 35), hot_alpha=0.92, pressed_alpha=0.70)
    button_states("about_close", 36, 22, close, hot_fill=(232, 17, 35), hot_alpha=0.92, pressed_alpha=0.70)


def navigation_buttons():
    def back(w, h, s):
        cx, cy = w / 2, h / 2
        return [(polyline([(cx + 1, cy - 7), (cx - 6, cy), (cx + 1, cy + 7)], 2.4), 1.0),
                (segment(cx - 6, cy, cx + 8, cy, 2.4), 1.0)]

    def forward(w, h, s):
        cx, cy = w / 2, h / 2
        return [(polyline([(cx - 1, cy - 7), (cx + 6, cy), (cx - 1, cy + 7)], 2.4), 1.0),
                (segment(cx - 8, cy, cx + 6, cy, 2.4), 1.0)]

    def refresh(w, h, s):
        cx, cy = w / 2, h / 2 + 0.5
        head = polygon([(cx + 8.6, cy - 9.5), (cx + 9.2, cy - 1.8), (cx + 2.2, cy - 4.2)])
        return [(arc(cx, cy, 7.2, 2.3, -40, 270), 1.0), (head, 1.0)]

    def stop(w, h, s):
        cx, cy = w / 2, h / 2 + 0.5
        return [(union(segment(cx - 6, cy - 6, cx + 6, cy + 6, 2.4), segment(cx - 6, cy + 6, cx + 6, cy - 6, 2.4)), 1.0)]

    def home(w, h, s):
        cx, cy = w / 2, h / 2 + 1
        roof = polyline([(cx - 9, cy - 1), (cx, cy - 9), (cx + 9, cy - 1)], 2.2)
        body = polyline([(cx - 6, cy - 3), (cx - 6, cy + 8), (cx + 6, cy + 8), (cx + 6, cy - 3)], 2.2)
        door = round_rect(cx - 2, cy + 2, cx + 2, cy + 9, 0.8)
        return [(union(roof, body), 1.0), (door, 1.0)]

    def go(w, h, s):
        cx, cy = w / 2, h / 2
        disc = circle(cx, cy, 12)
        arrow = union(polyline([(cx - 1, cy - 5.5), (cx + 5, cy), (cx - 1, cy + 5.5)], 2.3),
                      segment(cx - 6, cy, cx + 4.5, cy, 2.3))
        return [(subtract(disc, arrow), 0.95)]

    button_states("back", 36, 35, back, radius=8)
    button_states("forward", 36, 35, forward, radius=8)
    button_states("refresh", 34, 35, refresh, radius=8)
    # While a page loads the refresh button stops it instead, as in every browser.
    button_states("stop", 34, 35, stop, radius=8)
    button_states("home", 27, 27, home, radius=6)
    button_states("open", 36, 35, go, radius=8)

    def panel_close(w, h, s):
        cx, cy = w / 2, h / 2
        return [(union(segment(cx - 4, cy - 4, cx + 4, cy + 4, 1.6), segment(cx - 4, cy + 4, cx + 4, cy - 4, 1.6)), 1.0)]

    # The probe panel is light: its close button is drawn in ink.
    for state, alpha in (("normal", 0.0), ("hot", 0.12), ("pressed", 0.22)):
        c = Canvas(24, 20)
        if alpha:
            c.paint(round_rect(0.5, 0.5, 23.5, 19.5, 4), INK, alpha)
        for shape, strength in panel_close(24, 20, state):
            c.paint(shape, (90, 100, 120), strength)
        c.save(f"panel_close_{state}.png")


def address_field():
    """The address box's frame: a white rounded field with a globe at its left."""
    w, h = 465, 35
    c = Canvas(w, h)
    c.paint(round_rect(0.5, 2.5, w - 0.5, h - 1.5, 15.5), (20, 70, 160), 0.35)
    c.paint(round_rect(1, 3, w - 1, h - 2, 15), WHITE)
    gx, gy = 15, h / 2 + 0.5
    globe = union(ring(gx, gy, 6.5, 1.3), segment(gx - 6.5, gy, gx + 6.5, gy, 1.1),
                  lambda x, y: abs(math.hypot((x - gx) * 2.2, y - gy) - 6.5) - 1.2)
    c.paint(globe, (110, 130, 160))
    c.save("address_field.png")


def avatar():
    w = h = 45
    c = Canvas(w, h)
    cx, cy = 22.5, 22.5
    c.paint(circle(cx, cy, 21.5), WHITE, 0.95)
    c.paint(circle(cx, cy, 19.5), diagonal((120, 200, 255), (40, 110, 230), w, h))
    clip = circle(cx, cy, 19.5)
    head = circle(cx, cy - 4, 6.8)
    shoulders = lambda x, y: max(circle(cx, cy + 18, 12.5)(x, y), clip(x, y))
    c.paint(head, WHITE, 0.95)
    c.paint(shoulders, WHITE, 0.95)
    c.save("avatar.png")


def corner_grip():
    c = Canvas(16, 16)
    for i in range(3):
        for j in range(3 - i):
            x, y = 12.5 - j * 4, 12.5 - i * 4
            if i + j <= 2:
                c.paint(circle(x, y, 1.3), (140, 150, 170))
    c.save("corner_grip.png")


def crosshair():
    """32 x 32; the hot spot is pixel (15, 15), whose centre is 15.5, 15.5."""
    c = Canvas(32, 32)
    cx = cy = 15.5
    reticle = union(ring(cx, cy, 10, 2.0),
                    segment(cx, cy - 14.5, cx, cy - 5, 2.0), segment(cx, cy + 5, cx, cy + 14.5, 2.0),
                    segment(cx - 14.5, cy, cx - 5, cy, 2.0), segment(cx + 5, cy, cx + 14.5, cy, 2.0))
    # A light halo keeps the reticle visible on dark and light pages alike.
    c.paint(lambda x, y: reticle(x, y) - 1.2, WHITE, 0.9)
    c.paint(reticle, (220, 38, 38))
    c.paint(circle(cx, cy, 1.6), (220, 38, 38))
    c.save("crosshair.png")


def about_picture():
    w, h = 264, 240
    c = Canvas(w, h)
    c.paint(None, diagonal((64, 145, 255), (24, 70, 180), w, h))
    # Soft circles in the background.
    c.paint(circle(30, 30, 70), WHITE, 0.07)
    c.paint(circle(240, 210, 90), WHITE, 0.06)
    cx, cy, r = 132, 112, 62
    c.paint(circle(cx + 3, cy + 5, r + 2), (10, 30, 80), 0.25)
    c.paint(circle(cx, cy, r), diagonal((255, 255, 255), (220, 235, 255), w, h))
    ink = (40, 110, 230)
    globe = union(ring(cx, cy, 44, 3.0), segment(cx - 44, cy, cx + 44, cy, 2.6),
                  segment(cx, cy - 44, cx, cy + 44, 2.6),
                  lambda x, y: abs(math.hypot((x - cx) * 2.1, y - cy) - 44) - 2.8,
                  lambda x, y: max(abs(y - (cy - 22)) - 1.3, abs(math.hypot(x - cx, y - cy) - 22) * 0 + abs(x - cx) - 38),
                  lambda x, y: max(abs(y - (cy + 22)) - 1.3, abs(x - cx) - 38))
    c.paint(globe, ink)
    # The probe's reticle over the globe: what the program is for.
    px, py = cx + 40, cy + 38
    c.paint(circle(px, py, 20), WHITE)
    reticle = union(ring(px, py, 13, 3.2), segment(px, py - 19, px, py - 7, 3.0), segment(px, py + 7, px, py + 19, 3.0),
                    segment(px - 19, py, px - 7, py, 3.0), segment(px + 7, py, px + 19, py, 3.0))
    c.paint(reticle, (230, 50, 60))
    c.paint(circle(px, py, 2.6), (230, 50, 60))
    c.save("about.png")


if __name__ == "__main__":
    for SCALE in (1, 2):
        header_strip()
        window_buttons()
        navigation_buttons()
        address_field()
        avatar()
        corner_grip()
        crosshair()
        about_picture()
