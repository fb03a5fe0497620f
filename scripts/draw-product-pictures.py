#!/usr/bin/env python3
"""Draws the product pictures of the General page (simple front-panel sketches, SVG).

Run from the repository root: scripts/draw-product-pictures.py
It rewrites apps/VeskTerm/resources/products/*.svg; the files are committed, the script is only
needed when a picture changes.
"""
import os

OUT = os.path.join(os.path.dirname(__file__), "..", "apps", "VeskTerm", "resources", "products")
W, H = 360, 96


def panel(name, accent, body, rack=True):
    ears = ""
    if rack:
        ears = (f'<rect x="2" y="8" width="16" height="80" rx="2" fill="#9aa0a6"/>'
                f'<rect x="342" y="8" width="16" height="80" rx="2" fill="#9aa0a6"/>'
                f'<circle cx="10" cy="20" r="3" fill="#5f6368"/><circle cx="10" cy="76" r="3" fill="#5f6368"/>'
                f'<circle cx="350" cy="20" r="3" fill="#5f6368"/><circle cx="350" cy="76" r="3" fill="#5f6368"/>')
    x0, x1 = (18, 342) if rack else (40, 320)
    return (f'<svg xmlns="http://www.w3.org/2000/svg" width="{W}" height="{H}" viewBox="0 0 {W} {H}">'
            f'{ears}'
            f'<rect x="{x0}" y="6" width="{x1 - x0}" height="84" rx="4" fill="#2f3337" stroke="#1c1f22" stroke-width="2"/>'
            f'<rect x="{x0}" y="6" width="{x1 - x0}" height="6" rx="3" fill="{accent}"/>'
            f'<text x="{x0 + 10}" y="32" font-family="sans-serif" font-size="15" font-weight="bold" fill="#f1f3f4">{name}</text>'
            f'<circle cx="{x0 + 14}" cy="76" r="4" fill="#34a853"/>'
            f'<text x="{x0 + 24}" y="80" font-family="sans-serif" font-size="9" fill="#bdc1c6">POWER</text>'
            f'{body}</svg>\n')


def screen(x, y, w, h, accent, glyph="play"):
    s = f'<rect x="{x}" y="{y}" width="{w}" height="{h}" rx="2" fill="#0b1a2a" stroke="{accent}" stroke-width="2"/>'
    cx, cy = x + w / 2, y + h / 2
    if glyph == "play":
        r = min(w, h) / 4
        s += f'<polygon points="{cx - r * 0.7},{cy - r} {cx - r * 0.7},{cy + r} {cx + r},{cy}" fill="{accent}"/>'
    elif glyph == "image":
        s += (f'<polygon points="{x + 4},{y + h - 4} {x + w * 0.4},{y + h * 0.4} {x + w * 0.6},{y + h * 0.65} '
              f'{x + w * 0.75},{y + h * 0.5} {x + w - 4},{y + h - 4}" fill="{accent}"/>'
              f'<circle cx="{x + w * 0.75}" cy="{y + h * 0.3}" r="{h * 0.1}" fill="#fbbc04"/>')
    return s


def leds(x, y, count, per_row, accent, gap=10):
    out = ""
    for i in range(count):
        r, c = divmod(i, per_row)
        out += f'<circle cx="{x + c * gap}" cy="{y + r * gap}" r="3" fill="{accent}" opacity="{0.45 + 0.55 * (i % 3 == 0)}"/>'
    return out


def speaker(x, y, accent):
    return (f'<circle cx="{x}" cy="{y}" r="22" fill="#1c1f22" stroke="{accent}" stroke-width="2"/>'
            f'<circle cx="{x}" cy="{y}" r="9" fill="{accent}"/>'
            f'<path d="M {x + 30} {y - 14} q 10 14 0 28 M {x + 38} {y - 20} q 14 20 0 40" stroke="{accent}" '
            f'stroke-width="2.5" fill="none"/>')


def dsub(x, y):
    return (f'<path d="M {x} {y} h 30 l -4 14 h -22 z" fill="#80868b" stroke="#dadce0"/>'
            + "".join(f'<circle cx="{x + 6 + i * 4.5}" cy="{y + 5}" r="1.2" fill="#202124"/>' for i in range(5)))


def xlr(x, y, accent):
    pins = "".join(f'<circle cx="{x + dx}" cy="{y + dy}" r="2" fill="#202124"/>'
                   for dx, dy in ((-7, -4), (7, -4), (0, -8), (-5, 6), (5, 6)))
    return f'<circle cx="{x}" cy="{y}" r="15" fill="#9aa0a6" stroke="{accent}" stroke-width="2"/>{pins}'


def rj45(x, y):
    return (f'<rect x="{x}" y="{y}" width="26" height="22" fill="#dadce0" stroke="#5f6368"/>'
            f'<rect x="{x + 5}" y="{y + 4}" width="16" height="12" fill="#202124"/>'
            f'<rect x="{x + 9}" y="{y + 16}" width="8" height="4" fill="#202124"/>')


VIDEO, AUDIO, SHOW, LIGHT, UTIL = "#4285f4", "#34a853", "#ea4335", "#fbbc04", "#a142f4"

pictures = {}
pictures["quartet"] = panel("Quartet", VIDEO, "".join(screen(150 + i * 46, 24, 40, 30, VIDEO) for i in range(4)))
pictures["pavane"] = panel("Pavane", VIDEO, screen(230, 20, 80, 56, VIDEO) + dsub(170, 60), rack=False)
pictures["lantern"] = panel("Lantern", VIDEO, screen(170, 20, 80, 56, VIDEO, "image")
                            + '<rect x="258" y="58" width="70" height="10" fill="#fbbc04"/>')
pictures["lantern-hd"] = panel("Lantern HD", VIDEO, screen(170, 20, 80, 56, VIDEO, "image")
                               + '<rect x="258" y="58" width="70" height="10" fill="#fbbc04"/>'
                               + '<text x="270" y="40" font-family="sans-serif" font-size="16" fill="#f1f3f4">HD</text>')
for key, name in (("galliard", "Galliard"), ("bourree", "Bourree"), ("gigue", "Gigue")):
    pictures[key] = panel(name, VIDEO, screen(220, 20, 92, 56, VIDEO)
                          + '<text x="172" y="56" font-family="sans-serif" font-size="18" fill="#f1f3f4">HD</text>',
                          rack=False)
pictures["vignette"] = panel("Vignette", VIDEO, screen(230, 26, 70, 44, VIDEO)
                             + '<text x="180" y="56" font-family="sans-serif" font-size="16" fill="#f1f3f4">HD</text>',
                             rack=False)
pictures["sarabande"] = panel("Sarabande", VIDEO, screen(230, 20, 80, 56, VIDEO)
                              + '<rect x="180" y="44" width="30" height="20" rx="2" fill="#dadce0"/>', rack=False)
pictures["mp3"] = panel("MP3", AUDIO, speaker(220, 50, AUDIO), rack=False)
pictures["sonnet"] = panel("Sonnet", AUDIO, speaker(200, 50, AUDIO) + rj45(270, 40), rack=False)
pictures["octavo"] = panel("Octavo", AUDIO, leds(150, 30, 8, 8, AUDIO, 14) + speaker(290, 52, AUDIO))
pictures["octavo-net"] = panel("Octavo-Net", AUDIO, leds(150, 30, 8, 8, AUDIO, 14) + rj45(150, 50)
                               + speaker(290, 52, AUDIO))
pictures["cantata"] = panel("Cantata", AUDIO, leds(140, 30, 16, 8, AUDIO, 14) + speaker(290, 52, AUDIO))
pictures["wayfarer"] = panel("Wayfarer", AUDIO, leds(140, 30, 16, 8, AUDIO, 14)
                             + '<circle cx="290" cy="50" r="18" fill="none" stroke="#f1f3f4" stroke-width="2"/>'
                             + '<path d="M 290 34 v 32 M 274 50 h 32" stroke="#f1f3f4" stroke-width="2"/>', rack=False)
pictures["carousel"] = panel("Carousel", AUDIO, leds(140, 30, 16, 8, AUDIO, 14)
                             + '<circle cx="290" cy="50" r="18" fill="none" stroke="#f1f3f4" stroke-width="3" '
                               'stroke-dasharray="8 5"/>', rack=False)
pictures["portico"] = panel("Portico", UTIL, rj45(170, 40) + dsub(220, 44) + leds(280, 44, 3, 3, UTIL, 12), rack=False)
for key, name, count in (("video-spindle", "Video Spindle", 16), ("av-spindle", "A/V Spindle", 16),
                         ("av-spindle-hd", "A/V Spindle HD", 8), ("digital-spindle", "Digital Spindle", 16),
                         ("digital-spindle-hd", "Digital Spindle HD", 8)):
    slots = "".join(f'<rect x="{180 + i * (150 / count)}" y="20" width="{150 / count - 2}" height="60" rx="1" '
                    f'fill="#3c4043" stroke="{VIDEO}"/>' for i in range(count))
    pictures[key] = panel(name, VIDEO, slots)
for key, name in (("overseer", "Overseer"), ("steward", "Steward"), ("warden", "Warden")):
    body = leds(150, 28, 16, 8, SHOW, 12) + rj45(260, 26) + rj45(292, 26) + dsub(150, 58) + dsub(190, 58)
    pictures[key] = panel(name, SHOW, body)
for key, name, outputs in (("lampwright", "Lampwright", 0), ("marshal", "Marshal", 16), ("bailiff", "Bailiff", 16),
                           ("usher", "Usher", 8), ("tappet", "Tappet", 8), ("junction", "Junction", 32)):
    body = leds(150, 26, outputs, 16, SHOW, 10) + dsub(150, 62) + dsub(190, 62)
    if outputs == 0:
        body = xlr(170, 50, LIGHT) + dsub(220, 44)
    pictures[key] = panel(name, SHOW if outputs else LIGHT, body)
pictures["glimmer"] = panel("Glimmer", LIGHT, xlr(190, 50, LIGHT) + xlr(240, 50, LIGHT) + dsub(280, 44), rack=False)
pictures["flare"] = panel("Flare", LIGHT, "".join(xlr(160 + i * 40, 52, LIGHT) for i in range(4)) + rj45(310, 60))
pictures["cinder"] = panel("Cinder", LIGHT, xlr(200, 52, LIGHT) + xlr(240, 52, LIGHT) + rj45(280, 42), rack=False)
pictures["custom"] = panel("Custom", "#80868b",
                           '<rect x="170" y="22" width="130" height="52" rx="3" fill="#0b1a2a" stroke="#80868b"/>'
                           '<text x="180" y="54" font-family="monospace" font-size="18" fill="#34a853">&gt; "?V"_</text>',
                           rack=False)
pictures["generic"] = (f'<svg xmlns="http://www.w3.org/2000/svg" width="{W}" height="{H}" viewBox="0 0 {W} {H}">'
                       '<rect x="40" y="8" width="280" height="80" rx="6" fill="#e8eaed" stroke="#9aa0a6" '
                       'stroke-width="2" stroke-dasharray="6 4"/>'
                       '<text x="180" y="58" text-anchor="middle" font-family="sans-serif" font-size="28" '
                       'fill="#9aa0a6">?</text></svg>\n')

os.makedirs(OUT, exist_ok=True)
for key, svg in sorted(pictures.items()):
    with open(os.path.join(OUT, key + ".svg"), "w") as f:
        f.write(svg)
print(len(pictures), "pictures written")
