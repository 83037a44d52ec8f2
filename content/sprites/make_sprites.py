#!/usr/bin/env python3
"""Writes the game's SVG sprites into this folder.

Units are composed from parts (body by unit type, clothes and headgear by
epoch, weapon by type and epoch, colours by side), so every combination
stays consistent; everything else is drawn by hand below. Run it after a
change and commit the SVG files with it: the game reads the SVG files only.

The drawing dialect is the subset SDL_image's rasteriser reads: paths and
basic shapes, fills, strokes, opacity, group transforms; no text, <use>,
CSS or masks.
"""
import math
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
OUT = "#1e1e2a"  # outline
EPOCHS = ["cave", "greek", "middleages", "renaissance", "ww1", "ww2", "modernity", "future"]
TYPES = ["unit1", "unit2", "unit3", "melee", "boss"]
SIDES = {
    "player": dict(main="#3d7fd9", dark="#2a5ba3", light="#9cc7ff", glow="#48e4ff"),
    "enemy": dict(main="#d94a3d", dark="#9e2f26", light="#ffa396", glow="#ffae40"),
}
SKIN, SKIN_DARK = "#f2c28b", "#c98f5a"
METAL, METAL_DARK = "#c3cad4", "#7d8794"
WOOD, WOOD_DARK = "#8b5a2b", "#5e3b1a"
BRONZE, BRONZE_DARK = "#d9a62e", "#9c7316"
GUN, GUN_DARK = "#3b414c", "#23272e"
FUR, FUR_DARK = "#9a6b3f", "#6b4424"

written = []


def svg(width, height, body, view=None):
    view = view or f"0 0 {width} {height}"
    return (f'<svg xmlns="http://www.w3.org/2000/svg" width="{width}" height="{height}" '
            f'viewBox="{view}">\n{body}\n</svg>\n')


def save(name, text):
    with open(os.path.join(HERE, name + ".svg"), "w") as f:
        f.write(text)
    import re
    size = re.search(r'width="(\d+)" height="(\d+)"', text)
    written.append((name, int(size.group(1)), int(size.group(2))))


def shape(tag, fill, stroke=OUT, sw=2, extra=""):
    s = f' stroke="{stroke}" stroke-width="{sw}" stroke-linejoin="round"' if stroke else ""
    return f'<{tag} fill="{fill}"{s} {extra}/>'


def rect(x, y, w, h, fill, rx=0, stroke=OUT, sw=2, extra=""):
    return shape("rect", fill, stroke, sw, f'x="{x}" y="{y}" width="{w}" height="{h}" rx="{rx}" {extra}')


def circle(cx, cy, r, fill, stroke=OUT, sw=2, extra=""):
    return shape("circle", fill, stroke, sw, f'cx="{cx}" cy="{cy}" r="{r}" {extra}')


def ellipse(cx, cy, rx, ry, fill, stroke=OUT, sw=2, extra=""):
    return shape("ellipse", fill, stroke, sw, f'cx="{cx}" cy="{cy}" rx="{rx}" ry="{ry}" {extra}')


def path(d, fill, stroke=OUT, sw=2, extra=""):
    return shape("path", fill, stroke, sw, f'd="{d}" {extra}')


def poly(points, fill, stroke=OUT, sw=2, extra=""):
    pts = " ".join(f"{x},{y}" for x, y in points)
    return shape("polygon", fill, stroke, sw, f'points="{pts}" {extra}')


def limb(x1, y1, x2, y2, colour, width=7):
    """A thick outlined stroke: an arm, a leg, a pole."""
    return (f'<line x1="{x1}" y1="{y1}" x2="{x2}" y2="{y2}" stroke="{OUT}" stroke-width="{width + 4}" '
            f'stroke-linecap="round"/>'
            f'<line x1="{x1}" y1="{y1}" x2="{x2}" y2="{y2}" stroke="{colour}" stroke-width="{width}" '
            f'stroke-linecap="round"/>')


def group(content, transform):
    return f'<g transform="{transform}">{content}</g>'


# ---------------------------------------------------------------- weapons
# Drawn with the hand at (0, 0), pointing along +x.

def w_club(big=False):
    k = 1.5 if big else 1
    return path(f"M-2,-3 L{22*k},{-7*k} Q{30*k},{-6*k} {30*k},0 Q{30*k},{6*k} {22*k},{7*k} L-2,3 Z", WOOD) + \
        circle(24 * k, -2 * k, 2 * k, WOOD_DARK, None)


def w_stone_axe():
    return rect(-3, -2.5, 30, 5, WOOD, 2) + poly([(22, -4), (32, -12), (36, -2), (30, 8), (22, 4)], "#9aa0a6")


def w_spear(length=26, tip="#9aa0a6"):
    return limb(-26, 0, length, 0, WOOD, 3) + poly([(length - 2, -5), (length + 9, 0), (length - 2, 5)], tip)


def w_sword(length=24, blade=METAL):
    return poly([(4, -3), (length, -3), (length + 6, 0), (length, 3), (4, 3)], blade) + \
        rect(1, -7, 4, 14, BRONZE_DARK, 1) + rect(-6, -2, 8, 4, WOOD_DARK, 1)


def w_rapier():
    return rect(4, -1.2, 32, 2.4, METAL, 1, sw=1.2) + \
        path("M4,-7 Q-2,0 4,7", "none", sw=2.5) + rect(-5, -2, 9, 4, BRONZE, 1)


def w_axe():
    return rect(-4, -2.5, 32, 5, WOOD, 2) + \
        path("M20,-3 Q22,-16 32,-16 Q28,-6 30,2 Q26,4 20,3 Z", METAL)


def w_mace():
    spikes = "".join(poly([(27 + 9 * math.cos(a), 9 * math.sin(a)),
                           (27 + 13 * math.cos(a + 0.3), 13 * math.sin(a + 0.3)),
                           (27 + 9 * math.cos(a + 0.6), 9 * math.sin(a + 0.6))], METAL_DARK, sw=1)
                     for a in [i * math.pi / 3 for i in range(6)])
    return rect(-4, -2.5, 26, 5, WOOD, 2) + spikes + circle(27, 0, 8, METAL)


def w_halberd():
    return limb(-24, 0, 32, 0, WOOD, 3) + \
        path("M18,-2 Q20,-16 32,-18 Q28,-8 30,-2 Z", METAL) + poly([(32, -4), (41, 0), (32, 4)], METAL)


def w_bow():
    return path("M4,-26 Q22,0 4,26", "none", WOOD, 4) + \
        '<line x1="4" y1="-26" x2="4" y2="26" stroke="#eeeeee" stroke-width="1.2"/>' + \
        limb(-6, 0, 18, 0, WOOD_DARK, 1.5) + poly([(18, -3), (24, 0), (18, 3)], METAL_DARK, sw=1)


def w_crossbow():
    return rect(-14, -3, 36, 6, WOOD, 2) + path("M18,-20 Q26,0 18,20", "none", WOOD_DARK, 4) + \
        '<line x1="18" y1="-20" x2="12" y2="0" stroke="#eeeeee" stroke-width="1.2"/>' \
        '<line x1="18" y1="20" x2="12" y2="0" stroke="#eeeeee" stroke-width="1.2"/>'


def w_rocks():
    return circle(2, -4, 7, "#9aa0a6") + circle(0, -6, 2, "#c7ccd1", None)


def w_boulder():
    """A boulder raised beside the head, ready to lob."""
    return circle(2, -12, 13, "#8d9096") + circle(-2, -16, 4, "#b9bdc2", None) + \
        path("M-6,-6 L0,-12 L8,-8", "none", "#5f6369", 2)


def w_long_gun(stock=WOOD, barrel=GUN, length=36, bayonet=False, scope=False):
    g = path("M-18,-2 L-4,-4 L0,2 L-16,7 Q-20,6 -18,-2 Z", stock) + rect(-4, -4, length - 4, 5, barrel, 1) + \
        rect(-4, -1, 18, 5, stock, 1)
    if bayonet:
        g += poly([(length - 8, -3), (length + 12, -1.5), (length - 8, 0)], METAL, sw=1.2)
    if scope:
        g += rect(4, -10, 16, 5, GUN_DARK, 2)
    return g


def w_smg():
    return rect(-10, -5, 30, 8, GUN, 2) + rect(2, 3, 6, 11, GUN_DARK, 1) + rect(20, -3, 8, 3, GUN_DARK, 1) + \
        rect(-16, -3, 8, 6, GUN_DARK, 1)


def w_machine_gun():
    return rect(-14, -6, 36, 10, GUN, 2) + rect(22, -3, 14, 4, GUN_DARK, 1) + \
        rect(4, 4, 10, 8, "#6b5a2b", 1) + limb(26, 2, 32, 16, GUN_DARK, 1.5) + limb(26, 2, 20, 16, GUN_DARK, 1.5)


def w_assault_rifle():
    return path("M-18,-3 L-6,-4 L-6,4 L-16,7 Z", GUN_DARK) + rect(-6, -5, 30, 8, GUN, 2) + \
        rect(24, -3, 14, 3, GUN_DARK, 1) + path("M4,3 L10,3 L12,14 L6,14 Z", GUN_DARK) + rect(0, -10, 12, 4, GUN_DARK, 1)


def w_tube(length=44, colour="#5d6b3a", head=None):
    g = rect(-20, -6, length, 12, colour, 3) + rect(-2, 6, 5, 8, GUN_DARK, 1)
    if head:
        g += poly([(length - 20, -6), (length - 10, 0), (length - 20, 6)], head)
    return g


def w_laser_rifle(glow):
    return path("M-18,-2 L-4,-6 L26,-6 Q32,-3 26,2 L-2,2 L-14,7 Z", "#e8edf3") + \
        rect(4, -4, 18, 3, glow, 1, stroke=None) + circle(31, -2, 3, glow, None) + rect(2, 2, 6, 8, "#9aa4b2", 1)


def w_plasma_cannon(glow):
    return rect(-22, -9, 46, 16, "#dfe5ec", 6) + rect(-12, -5, 26, 4, glow, 2, stroke=None) + \
        circle(26, -1, 6, glow) + circle(26, -1, 2.5, "#ffffff", None) + rect(-4, 7, 6, 8, "#9aa4b2", 1)


def w_energy_sword(glow):
    return rect(4, -3, 30, 6, glow, 3, extra='opacity="0.9"') + rect(7, -1, 25, 2, "#ffffff", 1, stroke=None) + \
        rect(-6, -3, 11, 6, "#9aa4b2", 1)


def w_knife():
    return poly([(4, -3), (16, -1), (18, 0), (16, 2), (4, 2)], METAL, sw=1.5) + rect(-5, -2.5, 9, 5, GUN_DARK, 1)


def w_shovel():
    return rect(-6, -2, 26, 4, WOOD, 2) + path("M20,-6 L32,-6 Q36,0 32,6 L20,6 Z", "#7b8472")


def w_baton():
    return rect(-6, -2.5, 32, 5, GUN_DARK, 2) + rect(2, -6, 3, 8, GUN_DARK, 1)


def w_great_sword():
    return w_sword(40)


def w_flamethrower():
    return rect(-12, -5, 38, 8, GUN, 2) + rect(26, -3, 6, 4, GUN_DARK, 1) + \
        path("M33,-2 Q42,-8 50,-2 Q44,0 50,4 Q42,6 33,2 Z", "#ff9a2e", stroke="#e0521b", sw=1.5)


# ---------------------------------------------------------------- shields

def s_hide():
    return ellipse(0, 0, 11, 16, FUR) + path("M-6,-8 L6,-8 M-7,0 L7,0 M-6,8 L6,8", "none", FUR_DARK, 1.5)


def s_round(c):
    return circle(0, 0, 15, BRONZE) + circle(0, 0, 9, c["main"], sw=1.5) + circle(0, 0, 3, BRONZE_DARK, sw=1)


def s_kite(c):
    return path("M-11,-15 L11,-15 Q12,4 0,20 Q-12,4 -11,-15 Z", c["main"]) + \
        rect(-2, -13, 4, 26, "#f4f4f4", 0, stroke=None) + rect(-9, -6, 18, 4, "#f4f4f4", 0, stroke=None)


def s_riot():
    return rect(-9, -22, 16, 42, "#bcd7e6", 3, extra='fill-opacity="0.75"') + \
        rect(-6, -14, 10, 4, "#2b2f36", 1, stroke=None)


def s_energy(c):
    return ellipse(0, 0, 8, 22, c["glow"], c["glow"], 2, 'fill-opacity="0.35"') + \
        ellipse(0, 0, 4, 16, "none", "#ffffff", 1.2, 'opacity="0.7"')


def s_breastplate():
    return ""


# ---------------------------------------------------------------- bodies

def outfit(epoch, c, x, y, w, h):
    """Torso clothes over the side-coloured base."""
    m, d = c["main"], c["dark"]
    parts = [rect(x, y, w, h, m, 6)]
    cx = x + w / 2
    if epoch == "cave":
        parts.append(poly([(x, y + h - 8), (x + w, y + h - 8), (x + w, y + h + 2), (x + w - 5, y + h - 2),
                           (x + w - 10, y + h + 3), (cx - 2, y + h - 2), (x + 8, y + h + 3), (x + 3, y + h - 2),
                           (x, y + h + 2)], FUR))
        parts.append(path(f"M{x+4},{y+2} L{x+w-6},{y+h-10}", "none", FUR_DARK, 4))
    elif epoch == "greek":
        parts.append(rect(x + 3, y + 3, w - 6, h - 12, BRONZE, 5))
        parts.append(path(f"M{cx-6},{y+9} Q{cx},{y+13} {cx+6},{y+9}", "none", BRONZE_DARK, 1.5))
        for i in range(4):
            parts.append(rect(x + 2 + i * (w - 4) / 4, y + h - 8, (w - 4) / 4 - 1, 10, d, 1, sw=1.2))
    elif epoch == "middleages":
        parts[0] = rect(x, y, w, h, METAL, 6)
        parts.append(rect(x + 4, y + 2, w - 8, h + 2, m, 2))
        parts.append(rect(cx - 2, y + 6, 4, 14, "#f4f4f4", 0, stroke=None))
        parts.append(rect(cx - 6, y + 10, 12, 4, "#f4f4f4", 0, stroke=None))
    elif epoch == "renaissance":
        parts.append(rect(x, y + h - 8, w, 4, WOOD_DARK, 1, sw=1))
        parts.append(ellipse(cx, y + 1, w / 2 - 2, 4, "#f4f4f4", sw=1.5))
        parts.append(path(f"M{cx},{y+6} L{cx},{y+h-9}", "none", BRONZE, 2))
    elif epoch in ("ww1", "ww2"):
        parts.append(path(f"M{x+3},{y+2} L{x+w-3},{y+h-6} M{x+w-3},{y+2} L{x+3},{y+h-6}", "none", WOOD_DARK, 2.5)
                     if epoch == "ww1" else
                     path(f"M{x+5},{y+1} L{x+5},{y+h-4} M{x+w-5},{y+1} L{x+w-5},{y+h-4}", "none", "#5e5a3a", 3))
        parts.append(rect(x, y + h - 7, w, 5, WOOD_DARK if epoch == "ww1" else "#5e5a3a", 1, sw=1))
        parts.append(rect(x + 4, y + 8, 6, 5, d, 1, sw=1))
    elif epoch == "modernity":
        for px, py in [(x + 5, y + 6), (x + w - 8, y + 12), (x + 9, y + h - 9)]:
            parts.append(ellipse(px, py, 4, 2.5, d, None))
        parts.append(rect(x + 3, y + 4, w - 6, h - 12, "#4a5058", 4))
        parts.append(rect(x + 6, y + 8, 5, 6, "#3a3f46", 1, sw=1))
        parts.append(rect(x + w - 11, y + 8, 5, 6, "#3a3f46", 1, sw=1))
    elif epoch == "future":
        parts[0] = rect(x, y, w, h, "#e8edf3", 7)
        parts.append(rect(x + 3, y + 4, w - 6, h - 10, m, 5, sw=1.5))
        parts.append(rect(cx - 4, y + 9, 8, 8, c["glow"], 3, sw=1.2))
    return "".join(parts)


def legs(epoch, c, x1, x2, top, width, stride=0):
    colour = SKIN if epoch == "cave" else (METAL if epoch == "middleages" else c["dark"])
    if epoch == "future":
        colour = "#cfd6df"
    boot = {"cave": FUR_DARK, "greek": WOOD, "future": c["dark"]}.get(epoch, GUN_DARK)
    out = []
    for x, dx in [(x1, -stride), (x2, stride)]:
        out.append(limb(x, top, x + dx, 88, colour, width))
        out.append(rect(x + dx - width / 2 - 1, 87, width + 7, 7, boot, 3))
        if epoch == "ww1":
            out.append(rect(x + dx - width / 2, 76, width, 9, "#8a7f5a", 1, sw=1))
    return "".join(out)


def headgear(epoch, c, cx, cy, r, boss=False):
    m, d = c["main"], c["dark"]
    if epoch == "cave":
        hair = path(f"M{cx-r-1},{cy+2} Q{cx-r},{cy-r-4} {cx},{cy-r-2} Q{cx+r+2},{cy-r-2} {cx+r},{cy-3} "
                    f"L{cx+r-5},{cy-6} L{cx+r-9},{cy-3} L{cx-2},{cy-6} L{cx-r+4},{cy+4} Z", "#4a2f1b")
        if boss:
            hair += path(f"M{cx-2},{cy+6} Q{cx+6},{cy+r+10} {cx+r},{cy+4} Z", "#4a2f1b")
        return hair
    if epoch == "greek":
        return (path(f"M{cx-r-1},{cy+r-2} L{cx-r-1},{cy-2} Q{cx-r},{cy-r-2} {cx},{cy-r-1} "
                     f"Q{cx+r+1},{cy-r-1} {cx+r+1},{cy-1} L{cx+4},{cy-1} L{cx+4},{cy+r-1} Z", BRONZE) +
                path(f"M{cx-r-6},{cy-r+4} Q{cx-r+2},{cy-r-12} {cx+4},{cy-r-9} L{cx+2},{cy-r} "
                     f"Q{cx-r+2},{cy-r-4} {cx-r-6},{cy-r+4} Z", m))
    if epoch == "middleages":
        return (path(f"M{cx-r-1},{cy+r} L{cx-r-1},{cy-r+4} Q{cx},{cy-r-4} {cx+r+1},{cy-r+4} "
                     f"L{cx+r+1},{cy+r} Z", METAL) +
                rect(cx + 1, cy - 3, r, 3, OUT, 1, stroke=None) + rect(cx - 1, cy - r + 1, 2, 2 * r - 2, METAL_DARK, 0, stroke=None) +
                (path(f"M{cx-2},{cy-r-1} Q{cx-8},{cy-r-10} {cx-r-6},{cy-r-6}", "none", m, 4) if boss else ""))
    if epoch == "renaissance":
        return (path(f"M{cx-r-6},{cy-2} Q{cx-r},{cy-4} {cx-r+2},{cy-r+2} Q{cx},{cy-r-6} {cx+r-2},{cy-r+2} "
                     f"Q{cx+r},{cy-4} {cx+r+6},{cy-2} Q{cx},{cy-6} {cx-r-6},{cy-2} Z", METAL) +
                path(f"M{cx-4},{cy-r-2} Q{cx},{cy-r-9} {cx+4},{cy-r-2}", METAL_DARK, sw=1.5) +
                (path(f"M{cx+2},{cy-r-4} Q{cx+10},{cy-r-14} {cx+14},{cy-r-8}", "none", m, 3) if boss else ""))
    if epoch == "ww1":
        return (ellipse(cx, cy - r + 4, r + 7, 3.5, "#7a7350") +
                path(f"M{cx-r+2},{cy-r+3} Q{cx},{cy-r-8} {cx+r-2},{cy-r+3} Z", "#8a8258"))
    if epoch == "ww2":
        return (path(f"M{cx-r-2},{cy+1} Q{cx-r-2},{cy-r-3} {cx},{cy-r-3} Q{cx+r+2},{cy-r-3} {cx+r+2},{cy+1} "
                     f"L{cx+r+4},{cy+2} L{cx-r-4},{cy+2} Z", "#5f6b3a") +
                path(f"M{cx-r+4},{cy-r+2} L{cx+r-4},{cy-r+2}", "none", "#4a5530", 1.5))
    if epoch == "modernity":
        return (path(f"M{cx-r-2},{cy} Q{cx-r-2},{cy-r-3} {cx},{cy-r-3} Q{cx+r+2},{cy-r-3} {cx+r+2},{cy} Z", "#4a5058") +
                rect(cx - 2, cy - 6, r + 2, 5, "#2b2f36", 2, sw=1.5) + rect(cx + 4, cy - 5, 5, 3, c["light"], 1, stroke=None) +
                rect(cx - 2, cy - r - 6, 5, 4, "#2b2f36", 1, sw=1))
    if epoch == "future":
        return (circle(cx, cy - 1, r + 2, "#e8edf3") +
                path(f"M{cx-1},{cy-6} L{cx+r+1},{cy-6} Q{cx+r+3},{cy} {cx+r},{cy+3} L{cx-1},{cy+3} Z", c["glow"]) +
                rect(cx - r - 1, cy - r - 6, 3, 8, "#9aa4b2", 1, sw=1) + circle(cx - r + 0.5, cy - r - 7, 2, c["glow"], None))
    return ""


WEAPONS = {
    # type -> epoch -> (weapon, grip, shield)
    "unit1": {"cave": "club", "greek": "spear", "middleages": "sword", "renaissance": "pike",
              "ww1": "bayonet_rifle", "ww2": "rifle", "modernity": "assault_rifle", "future": "laser_rifle"},
    # the archer: a ranged weapon in every epoch
    "unit2": {"cave": "bow", "greek": "bow", "middleages": "crossbow", "renaissance": "musket",
              "ww1": "sniper", "ww2": "sniper", "modernity": "launcher", "future": "laser_rifle"},
    # the heavy: big, armoured, and lobbing boulders, then shells
    "unit3": {"cave": "boulder", "greek": "boulder", "middleages": "boulder", "renaissance": "hand_cannon",
              "ww1": "mortar", "ww2": "bazooka", "modernity": "launcher", "future": "plasma"},
    "melee": {"cave": "stone_axe", "greek": "sword", "middleages": "axe", "renaissance": "rapier",
              "ww1": "shovel", "ww2": "knife", "modernity": "baton", "future": "energy_sword"},
    "boss": {"cave": "big_club", "greek": "spear", "middleages": "great_sword", "renaissance": "halberd",
             "ww1": "machine_gun", "ww2": "flamethrower", "modernity": "machine_gun", "future": "plasma"},
}
SHIELDS = {"boss": {"greek": "round"}}

# grip: hand position and weapon angle (degrees, negative = raised)
GRIPS = {
    "raised": ((68, 52), -55), "pole": ((66, 58), -12), "gun": ((66, 57), 0), "shoulder": ((60, 49), -4),
    "bow": ((72, 55), 0), "throw": ((64, 40), 0), "overhead": ((74, 34), 0),
}
WEAPON_GRIP = {
    "club": "raised", "big_club": "raised", "stone_axe": "raised", "sword": "raised", "great_sword": "raised",
    "rapier": "raised", "axe": "raised", "mace": "raised", "knife": "raised", "shovel": "raised",
    "baton": "raised", "energy_sword": "raised", "spear": "pole", "pike": "pole", "halberd": "pole",
    "bayonet_rifle": "gun", "rifle": "gun", "musket": "gun", "sniper": "gun", "assault_rifle": "gun",
    "laser_rifle": "gun", "smg": "gun", "machine_gun": "gun", "crossbow": "gun", "flamethrower": "gun",
    "bazooka": "shoulder", "launcher": "shoulder", "plasma": "shoulder", "bow": "bow", "rocks": "throw",
    "boulder": "overhead", "hand_cannon": "shoulder", "mortar": "shoulder",
}


def weapon(name, c):
    return {
        "club": lambda: w_club(), "big_club": lambda: w_club(True), "stone_axe": w_stone_axe,
        "sword": lambda: w_sword(), "great_sword": w_great_sword, "rapier": w_rapier, "axe": w_axe,
        "mace": w_mace, "knife": w_knife, "shovel": w_shovel, "baton": w_baton,
        "energy_sword": lambda: w_energy_sword(c["glow"]), "spear": lambda: w_spear(),
        "pike": lambda: w_spear(30, METAL), "halberd": w_halberd,
        "bayonet_rifle": lambda: w_long_gun(bayonet=True), "rifle": lambda: w_long_gun(),
        "musket": lambda: w_long_gun(WOOD, "#6d7078", 40), "sniper": lambda: w_long_gun(scope=True, length=40),
        "assault_rifle": w_assault_rifle, "laser_rifle": lambda: w_laser_rifle(c["glow"]), "smg": w_smg,
        "machine_gun": w_machine_gun, "crossbow": w_crossbow, "flamethrower": w_flamethrower,
        "bazooka": lambda: w_tube(46, "#5d6b3a"), "launcher": lambda: w_tube(46, "#4a5058", "#b8423a"),
        "plasma": lambda: w_plasma_cannon(c["glow"]), "bow": w_bow, "rocks": w_rocks,
        "boulder": w_boulder, "hand_cannon": lambda: w_tube(42, BRONZE, None),
        "mortar": lambda: w_tube(40, "#56603f", METAL_DARK),
    }[name]()


def shield(name, c):
    return {"hide": s_hide, "round": lambda: s_round(c), "kite": lambda: s_kite(c),
            "riot": s_riot, "energy": lambda: s_energy(c)}[name]()


def unit(kind, epoch, side):
    """One unit facing right on a 100 x 100 box, feet on y = 94."""
    c = SIDES[side]
    bulky = kind in ("unit3", "boss")
    lean = kind == "melee"
    tx, tw = (34, 32) if bulky else (39, 24)
    ty, th = 44, 28
    cx, cy, r = 53, 32, 11 if bulky else 12
    name = WEAPONS[kind][epoch]
    (hx, hy), angle = GRIPS[WEAPON_GRIP[name]]
    shield_name = SHIELDS.get(kind, {}).get(epoch)
    if shield_name and WEAPON_GRIP[name] == "raised":
        (hx, hy), angle = (64, 44), -70

    back = []
    if kind == "boss":  # a cape marks the leader
        back.append(path(f"M{tx+4},{ty+2} Q{tx-14},{ty+30} {tx-8},{ty+46} L{tx+18},{ty+40} Z", c["dark"]))
    back.append(limb(tx + 6, ty + 8, tx - 2, ty + 24, c["dark"], 6 if not bulky else 8))
    back.append(circle(tx - 2, ty + 25, 4, SKIN_DARK, sw=1.5))
    front = [legs(epoch, c, tx + tw * 0.3, tx + tw * 0.72, ty + th - 2, 8 if bulky else 7, 7 if lean else 2)]
    front.append(outfit(epoch, c, tx, ty, tw, th))
    if bulky:
        front.append(circle(tx + tw - 5, ty + 4, 7, METAL if epoch in ("middleages", "renaissance") else c["dark"]))
    if kind == "unit3":  # the heavy: a plated belly and a second shoulder plate
        front.append(rect(tx + 3, ty + 12, tw - 6, 10, METAL_DARK if epoch != "cave" else FUR_DARK, 3, sw=1.5))
        front.append(circle(tx + 5, ty + 4, 6, METAL if epoch != "cave" else FUR, sw=1.5))
    front.append(circle(cx, cy, r, SKIN))
    front.append(circle(cx + r * 0.45, cy - 1, 1.8, OUT, None))
    if kind == "boss":
        front.append(path(f"M{cx+1},{cy-6} L{cx+r-1},{cy-3}", "none", OUT, 2.2))
    front.append(headgear(epoch, c, cx, cy, r, kind == "boss"))
    arm = limb(tx + tw - 8, ty + 7, hx, hy, c["main"] if epoch != "future" else "#e8edf3", 6 if not bulky else 8)
    hand = circle(hx, hy, 4, SKIN, sw=1.5)
    held = group(weapon(name, c), f"translate({hx},{hy}) rotate({angle})")
    if WEAPON_GRIP[name] == "shoulder":
        front.append(held)
        front.append(arm + hand)
    else:
        front.append(arm)
        front.append(held)
        front.append(hand)
    if shield_name:
        front.append(group(shield(shield_name, c), f"translate({tx + tw + 4},{ty + 18})"))
    body = "".join(back) + "".join(front)
    if lean:
        body = group(body, "rotate(8 50 94)")
    # Weapons reach forward: shift the figure back so they stay inside the box.
    return group(body, "translate(-6 0)")


def silhouette(body):
    """The same drawing in one dark colour: for hidden and locked pictures."""
    import re
    body = re.sub(r'(fill|stroke)="(?!none)[^"]*"', r'\1="#1b2130"', body)
    return body


def write_units():
    for kind in TYPES:
        size = 160 if kind == "boss" else 100
        for side in SIDES:
            for epoch in EPOCHS:
                body = unit(kind, epoch, side)
                base = f"unit_{kind}_{side}"
                save(f"{base}_{epoch}", svg(size, size, body, "0 0 100 100"))
                if side == "player":
                    save(f"{base}_{epoch}_hidden", svg(size, size, silhouette(body), "0 0 100 100"))
                if epoch == "cave":
                    save(base, svg(size, size, body, "0 0 100 100"))


# ---------------------------------------------------------------- bases and structures

def base_picture(epoch, c):
    """A base on a 300 x 300 box, ground at y = 290, flag in the side's colour."""
    g = []
    flag = lambda x, y: (limb(x, y, x, y - 60, WOOD_DARK, 3) +
                         path(f"M{x+2},{y-60} L{x+38},{y-50} L{x+2},{y-38} Z", c["main"]))
    if epoch == "cave":
        g.append(path("M20,290 Q30,140 150,110 Q270,140 282,290 Z", "#8c8277"))
        g.append(path("M60,290 Q70,180 150,160 Q232,180 240,290 Z", "#6e655c"))
        g.append(path("M100,290 Q110,205 150,200 Q192,205 200,290 Z", "#2a2420"))
        g.append(limb(92, 290, 92, 235, WOOD, 6) + limb(208, 290, 208, 235, WOOD, 6))
        g.append(circle(92, 230, 8, "#ffb03b", "#e0521b") + circle(208, 230, 8, "#ffb03b", "#e0521b"))
        g.append(flag(150, 112))
    elif epoch == "greek":
        g.append(poly([(30, 120), (150, 60), (270, 120)], "#efe6d2"))
        g.append(rect(30, 120, 240, 20, "#e3d8bf"))
        for x in range(50, 260, 44):
            g.append(rect(x, 140, 20, 130, "#f4eee0") + rect(x - 3, 140, 26, 8, "#e3d8bf", 1))
        g.append(rect(20, 270, 260, 20, "#d6c9ab"))
        g.append(circle(150, 100, 10, c["main"]))
    elif epoch == "middleages":
        g.append(rect(40, 130, 220, 160, "#a8a398"))
        for x in range(40, 260, 30):
            g.append(rect(x, 115, 18, 18, "#a8a398", 1))
        g.append(rect(20, 80, 60, 210, "#9a958a") + rect(220, 80, 60, 210, "#9a958a"))
        for x in (20, 220):
            for i in range(3):
                g.append(rect(x + i * 22, 64, 16, 18, "#9a958a", 1))
        g.append(path("M120,290 L120,220 Q150,190 180,220 L180,290 Z", WOOD_DARK))
        g.append(rect(44, 130, 12, 22, OUT, 5, stroke=None) + rect(244, 130, 12, 22, OUT, 5, stroke=None))
        g.append(flag(50, 64) + flag(250, 64))
    elif epoch == "renaissance":
        g.append(poly([(20, 290), (40, 150), (260, 150), (280, 290)], "#b8a58a"))
        g.append(rect(90, 90, 120, 70, "#c9b79b"))
        g.append(poly([(80, 90), (150, 50), (220, 90)], "#8a4b3a"))
        for x in (60, 150, 240):
            g.append(rect(x - 14, 180, 28, 20, OUT, 6, stroke=None))
        g.append(circle(150, 235, 18, GUN) + rect(150, 229, 40, 12, GUN, 4))
        g.append(flag(150, 52))
    elif epoch in ("ww1", "ww2"):
        sand = "#c8b58a"
        for row in range(3):
            for i in range(7 - row):
                g.append(ellipse(48 + row * 16 + i * 34, 276 - row * 20, 18, 11, sand))
        g.append(path("M60,214 Q150,120 240,214 Z", "#8e9484" if epoch == "ww2" else "#7d7560"))
        g.append(rect(118, 176, 64, 12, OUT, 4, stroke=None))
        g.append(rect(160, 178, 50, 7, GUN, 2))
        g.append(flag(150, 140))
        g = [group("".join(g), "translate(150 290) scale(1.45) translate(-150 -290)")]
    elif epoch == "modernity":
        g.append(rect(30, 160, 240, 130, "#8a9096"))
        g.append(rect(30, 150, 240, 14, "#6e747a"))
        for x in range(50, 260, 50):
            g.append(rect(x, 190, 30, 24, "#a9d3ee", 2))
        g.append(rect(120, 240, 60, 50, "#4a5058"))
        g.append(limb(220, 150, 220, 100, METAL_DARK, 4) + path("M196,90 Q220,120 244,90 Z", METAL))
        g.append(flag(70, 150))
    elif epoch == "future":
        g.append(path("M30,290 Q30,120 150,110 Q270,120 270,290 Z", "#e8edf3"))
        g.append(path("M70,290 Q70,170 150,165 Q230,170 230,290 Z", "#cfd6df"))
        g.append(path("M120,290 L120,230 Q150,210 180,230 L180,290 Z", c["glow"]))
        g.append(rect(40, 200, 220, 6, c["glow"], 3, stroke=None))
        g.append(limb(150, 112, 150, 60, "#9aa4b2", 4) + circle(150, 56, 8, c["glow"]))
    return "".join(g)


def write_bases():
    for side, prefix in (("player", "base"), ("enemy", "base_enemy")):
        c = SIDES[side]
        for epoch in EPOCHS:
            save(f"{prefix}_{epoch}", svg(300, 300, base_picture(epoch, c)))
        save(prefix, svg(300, 300, base_picture("middleages", c)))
    rubble = "".join(poly(p, col) for p, col in [
        ([(20, 290), (60, 220), (110, 250), (150, 200), (200, 240), (240, 210), (282, 290)], "#8a857b"),
        ([(70, 290), (100, 250), (140, 270), (170, 240), (220, 290)], "#6e6a62"),
    ]) + limb(210, 240, 240, 180, WOOD_DARK, 4) + path("M240,180 L260,196 L236,204 Z", "#555555") + \
        ellipse(120, 200, 30, 10, "#777777", None, extra='opacity="0.5"') + ellipse(180, 170, 20, 8, "#777777", None, extra='opacity="0.4"')
    save("base_ruin", svg(300, 300, rubble))


def fence_picture(epoch):
    """One fence section on a 64 x 128 box, standing on y = 124."""
    if epoch == "cave":
        logs = "".join(path(f"M{x},124 L{x+2},30 L{x+7},10 L{x+12},30 L{x+14},124 Z", FUR if i % 2 else WOOD)
                       for i, x in enumerate(range(2, 60, 15)))
        return logs + limb(0, 60, 64, 56, "#e9e2cf", 5) + limb(0, 98, 64, 102, "#e9e2cf", 5)
    if epoch == "greek":
        blocks = "".join(rect(2 + (r % 2) * 14 + c * 28 - 14, 124 - (r + 1) * 22, 28, 22, "#efe6d2" if (r + c) % 2 else "#e3d8bf", 2)
                         for r in range(4) for c in range(3))
        return (f'<defs><clipPath id="wall"><rect x="2" y="30" width="60" height="96"/></clipPath></defs>'
                f'<g clip-path="url(#wall)">{blocks}</g>' + rect(0, 24, 64, 10, "#d6c9ab", 2))
    if epoch == "middleages":
        posts = "".join(path(f"M{x},124 L{x},24 L{x+8},12 L{x+16},24 L{x+16},124 Z", WOOD if i % 2 == 0 else "#9c6a38")
                        for i, x in enumerate(range(4, 60, 18)))
        return posts + rect(0, 50, 64, 8, WOOD_DARK, 2) + rect(0, 92, 64, 8, WOOD_DARK, 2)
    if epoch == "renaissance":
        bricks = "".join(rect(2 + (r % 2) * 10 + c * 20 - 10, 124 - (r + 1) * 14, 20, 14, "#b5543b" if (r + c) % 3 else "#9c4530", 1)
                         for r in range(6) for c in range(4))
        return (f'<defs><clipPath id="brick"><rect x="2" y="40" width="60" height="86"/></clipPath></defs>'
                f'<g clip-path="url(#brick)">{bricks}</g>' + rect(0, 32, 64, 12, "#c9b79b", 2) +
                "".join(rect(4 + i * 22, 20, 12, 14, "#c9b79b", 1) for i in range(3)))
    if epoch == "ww1":
        wire = "".join(path(f"M0,{y} Q8,{y-8} 16,{y} T32,{y} T48,{y} T64,{y}", "none", "#8d949c", 2.5) for y in (44, 70, 96))
        return rect(6, 30, 8, 94, WOOD_DARK, 1) + rect(50, 30, 8, 94, WOOD_DARK, 1) + wire + \
            "".join(limb(x, y - 4, x + 4, y + 4, "#6b7178", 2) for x in range(4, 64, 10) for y in (44, 70, 96))
    if epoch == "ww2":
        bags = "".join(ellipse(14 + (r % 2) * 12 + c * 24, 116 - r * 16, 13, 9, "#c8b58a") for r in range(5) for c in range(2))
        return bags + limb(8, 30, 56, 46, GUN, 5) + limb(56, 30, 8, 46, GUN, 5)
    if epoch == "modernity":
        return (path("M6,124 L14,40 L50,40 L58,124 Z", "#b0b5ba") + rect(12, 34, 40, 10, "#9aa0a6", 2) +
                rect(10, 70, 44, 10, "#f2c94c", 0, None) + rect(10, 90, 44, 10, "#f2c94c", 0, None))
    # future: an energy screen between two emitters
    glow = SIDES["player"]["glow"]
    return (rect(8, 40, 48, 80, glow, 6, None, extra='opacity="0.45"') +
            "".join(limb(8, y, 56, y, glow, 2) for y in range(50, 120, 14)) +
            rect(0, 24, 14, 100, "#e8edf3", 4) + rect(50, 24, 14, 100, "#e8edf3", 4) +
            circle(7, 30, 5, glow, None) + circle(57, 30, 5, glow, None))


def tower_picture(epoch):
    """A tower on a 96 x 192 box, its top platform at y = 58 where the turret sits."""
    if epoch == "cave":
        return (limb(26, 190, 34, 64, WOOD, 8) + limb(70, 190, 62, 64, WOOD, 8) +
                limb(28, 150, 68, 110, WOOD_DARK, 5) + limb(68, 150, 28, 110, WOOD_DARK, 5) +
                rect(18, 56, 60, 12, FUR, 3) + path("M18,56 L48,30 L78,56 Z", "#c9b38a"))
    if epoch == "greek":
        return (rect(30, 74, 36, 116, "#f4eee0") + "".join(limb(x, 78, x, 186, "#e3d8bf", 2) for x in (38, 48, 58)) +
                rect(22, 58, 52, 16, "#e3d8bf", 2) + rect(24, 180, 48, 10, "#d6c9ab", 2))
    if epoch == "middleages":
        return (poly([(20, 190), (30, 70), (66, 70), (76, 190)], "#a8a398") + rect(22, 58, 52, 16, "#9a958a", 2) +
                "".join(rect(22 + i * 14, 46, 10, 14, "#9a958a", 1) for i in range(4)) +
                rect(42, 100, 12, 20, OUT, 5, stroke=None) + rect(40, 150, 16, 40, WOOD_DARK, 6))
    if epoch == "renaissance":
        return (poly([(22, 190), (28, 74), (68, 74), (74, 190)], "#b5543b") + rect(20, 60, 56, 16, "#c9b79b", 2) +
                path("M28,60 Q48,28 68,60 Z", "#8a4b3a") + rect(42, 96, 12, 18, OUT, 6, stroke=None) +
                "".join(limb(24, y, 72, y, "#9c4530", 2) for y in (120, 150, 176)))
    if epoch == "ww1":
        return (limb(24, 190, 36, 66, WOOD, 6) + limb(72, 190, 60, 66, WOOD, 6) + limb(30, 128, 66, 128, WOOD_DARK, 4) +
                limb(28, 160, 68, 100, WOOD_DARK, 4) + rect(18, 58, 60, 14, WOOD_DARK, 2) +
                "".join(ellipse(26 + i * 15, 52, 8, 6, "#c8b58a") for i in range(4)))
    if epoch == "ww2":
        return (rect(24, 72, 48, 118, "#8e9484", 4) + rect(30, 96, 36, 8, OUT, 3, stroke=None) +
                rect(18, 58, 60, 16, "#7a8070", 3) + rect(24, 180, 48, 10, "#6e7466", 2))
    if epoch == "modernity":
        return ("".join(limb(a, 190, b, 72, "#7d8794", 4) for a, b in ((24, 36), (72, 60))) +
                "".join(limb(30 + (i % 2) * 0, 186 - i * 28, 66, 172 - i * 28, METAL_DARK, 2) +
                        limb(66, 186 - i * 28, 30, 172 - i * 28, METAL_DARK, 2) for i in range(4)) +
                rect(20, 58, 56, 14, "#8a9096", 2) + circle(48, 46, 5, "#fa5252", None))
    glow = SIDES["player"]["glow"]
    return (path("M30,190 L40,74 L56,74 L66,190 Z", "#e8edf3") + rect(44, 90, 8, 90, glow, 3, None) +
            path("M22,72 Q48,50 74,72 Z", "#cfd6df") + circle(48, 62, 6, glow, None))


def write_structures():
    # The fence: a palisade the enemies must break.
    posts = "".join(path(f"M{x},124 L{x},24 L{x+8},12 L{x+16},24 L{x+16},124 Z", WOOD if i % 2 == 0 else "#9c6a38")
                    for i, x in enumerate(range(4, 60, 18)))
    save("fence", svg(64, 128, posts + rect(0, 50, 64, 8, WOOD_DARK, 2) + rect(0, 92, 64, 8, WOOD_DARK, 2)))
    broken = "".join(path(f"M{x},124 L{x},{60 + (i * 23) % 40} L{x+8},{52 + (i * 17) % 30} L{x+16},{66 + (i * 11) % 30} L{x+16},124 Z", WOOD)
                     for i, x in enumerate(range(4, 60, 18)))
    save("fence_broken", svg(64, 128, broken + rect(0, 92, 64, 8, WOOD_DARK, 2)))
    # A tower with a turret on top.
    tower = (poly([(20, 190), (30, 70), (66, 70), (76, 190)], "#a8a398") +
             rect(22, 58, 52, 16, "#9a958a", 2) +
             "".join(rect(22 + i * 14, 46, 10, 14, "#9a958a", 1) for i in range(4)) +
             rect(42, 100, 12, 20, OUT, 5, stroke=None) +
             rect(40, 150, 16, 40, WOOD_DARK, 6))
    save("tower", svg(96, 192, tower))
    save("tower_turret", svg(64, 48, circle(24, 28, 16, GUN) + rect(24, 22, 36, 10, GUN_DARK, 3) +
                              circle(24, 28, 6, METAL_DARK, sw=1.5)))
    # Each epoch builds its own fence and tower; the fence's broken look is the
    # same drawing snapped off low, so a fallen fence still reads as itself.
    snap = "M0,128 L0,84 L10,72 L20,90 L30,66 L40,86 L50,70 L64,80 L64,128 Z"
    for epoch in EPOCHS:
        picture = fence_picture(epoch)
        save(f"fence_{epoch}", svg(64, 128, picture))
        save(f"fence_{epoch}_broken", svg(64, 128,
             f'<defs><clipPath id="snap"><path d="{snap}"/></clipPath></defs>'
             f'<g clip-path="url(#snap)">{picture}</g>' +
             group(picture, "translate(60 122) rotate(96) scale(0.45)")))
        save(f"tower_{epoch}", svg(96, 192, tower_picture(epoch)))
    # Trench: dug earth with sandbags; slot: a position marker on it.
    bags = "".join(ellipse(16 + i * 28, 18, 15, 9, "#c8b58a") for i in range(9))
    save("trench", svg(256, 48, path("M0,24 Q128,54 256,24 L256,48 L0,48 Z", "#5e4630", None) + bags))
    save("trench_slot", svg(32, 16, ellipse(16, 8, 13, 5, "#000000", "#ffffff", 1.5, 'fill-opacity="0.25" stroke-opacity="0.6"')))


# ---------------------------------------------------------------- battle effects and items

def star(cx, cy, r1, r2, n=5, rot=-90):
    pts = []
    for i in range(2 * n):
        a = math.radians(rot + i * 180 / n)
        r = r1 if i % 2 == 0 else r2
        pts.append((round(cx + r * math.cos(a), 2), round(cy + r * math.sin(a), 2)))
    return pts


def write_effects():
    save("projectile_arrow", svg(48, 10, limb(4, 5, 38, 5, WOOD, 2) + poly([(36, 1), (47, 5), (36, 9)], METAL_DARK, sw=1) +
                                  poly([(0, 1), (8, 5), (0, 9), (4, 5)], "#e8e8e8", sw=1)))
    save("projectile_rock", svg(16, 16, circle(8, 8, 6, "#9aa0a6")))
    save("projectile_shell", svg(24, 12, path("M2,2 L14,2 Q23,6 14,10 L2,10 Z", BRONZE)))
    save("projectile_bullet", svg(16, 6, path("M1,1 L10,1 Q15,3 10,5 L1,5 Z", "#ffd34d", sw=1)))
    save("projectile_rocket", svg(40, 14, rect(6, 3, 24, 8, "#5d6b3a", 3) + poly([(30, 3), (39, 7), (30, 11)], "#b8423a") +
                                   poly([(6, 3), (0, 0), (0, 14), (6, 11)], GUN_DARK) +
                                   path("M0,5 Q-6,7 0,9", "#ff9a2e", None)))
    for side, c in SIDES.items():
        save(f"projectile_laser_{side}", svg(40, 8, rect(1, 1, 38, 6, c["glow"], 3, stroke=None, extra='opacity="0.8"') +
                                              rect(4, 3, 32, 2, "#ffffff", 1, stroke=None)))
    save("projectile_laser", svg(40, 8, rect(1, 1, 38, 6, SIDES["player"]["glow"], 3, stroke=None) + rect(4, 3, 32, 2, "#ffffff", 1, stroke=None)))
    save("muzzle_flash", svg(32, 32, poly(star(16, 16, 15, 6, 6), "#ffd34d", "#ff8a1e", 1.5) + circle(16, 16, 5, "#fff6c8", None)))
    save("explosion", svg(128, 128, poly(star(64, 64, 60, 30, 9), "#ff8a1e", "#c2410c", 2) +
                          poly(star(64, 64, 40, 22, 7, -60), "#ffd34d", None) + circle(64, 64, 14, "#fff6c8", None)))
    save("smoke", svg(64, 64, "".join(circle(x, y, r, "#9aa0a6", None, extra='opacity="0.7"')
                                       for x, y, r in [(24, 36, 16), (40, 30, 18), (34, 44, 14)])))
    save("blood", svg(64, 32, path("M6,22 Q20,6 34,16 Q50,4 58,20 Q46,30 30,27 Q14,32 6,22 Z", "#b3122b", "#7a0c1d", 1.5) +
                      circle(10, 8, 3, "#b3122b", None) + circle(54, 8, 2.5, "#b3122b", None)))
    save("hit_spark", svg(32, 32, poly(star(16, 16, 15, 4, 4, -45), "#ffffff", "#ffd34d", 1.5)))
    ice = (path("M14,118 L6,60 L24,14 L64,4 L104,14 L122,60 L114,118 Z", "#a8e4ff", "#5fb8e8", 3, 'fill-opacity="0.6"') +
           path("M30,30 L50,20 M26,50 L40,40 M90,26 L100,44", "none", "#ffffff", 3, 'stroke-linecap="round"'))
    save("ice", svg(128, 128, ice))
    save("ice_back", svg(128, 128, path("M14,118 L6,60 L24,14 L64,4 L104,14 L122,60 L114,118 Z", "#7cc8f0", None, extra='fill-opacity="0.5"')))
    save("hp_bar_back", svg(64, 10, rect(1, 1, 62, 8, "#2b1a1a", 3, sw=1.5)))
    save("hp_bar_fill", svg(64, 10, rect(1, 1, 62, 8, "#4cd964", 3, stroke=None) + rect(3, 2, 58, 2, "#b8f5c2", 1, stroke=None)))
    save("hp_bar_fill_enemy", svg(64, 10, rect(1, 1, 62, 8, "#ff4d4d", 3, stroke=None) + rect(3, 2, 58, 2, "#ffc2c2", 1, stroke=None)))
    save("shadow", svg(64, 16, ellipse(32, 8, 30, 6, "#000000", None, extra='opacity="0.3"')))
    save("meteor", svg(128, 128, meteor_picture()))
    save("freeze_overlay", svg(64, 64, rect(0, 0, 64, 64, "#bfe9ff", 0, None, extra='opacity="0.35"')))


def meteor_picture():
    return (path("M60,68 L120,8 L110,40 L126,30 L90,84 Z", "#ff8a1e", None, extra='opacity="0.85"') +
              path("M66,70 L112,22 L104,46 L88,76 Z", "#ffd34d", None) +
            circle(50, 82, 26, "#6b5448") + circle(42, 76, 6, "#4a3a32", None) + circle(58, 92, 5, "#4a3a32", None))


def write_items():
    coin = circle(32, 32, 28, "#ffc83d", "#b7791f", 3) + circle(32, 32, 20, "#ffd96b", "#d69e2e", 2) + \
        path("M32,18 L32,46 M25,24 L39,24 M25,40 L39,40", "none", "#b7791f", 4, 'stroke-linecap="round"')
    save("coin", svg(64, 64, coin))
    save("coin_stack", svg(64, 64, "".join(ellipse(32, 50 - i * 9, 24, 8, "#ffc83d", "#b7791f", 2.5) for i in range(4)) +
                           ellipse(32, 23, 16, 4, "#ffd96b", None)))
    gem = poly([(16, 8), (48, 8), (60, 24), (32, 58), (4, 24)], "#3de0a8", "#138a66", 3) + \
        poly([(16, 8), (24, 24), (40, 24), (48, 8)], "#8ff5d2", None) + poly([(4, 24), (60, 24), (32, 58)], "#24c48f", None) + \
        path("M4,24 L60,24 M24,24 L32,58 L40,24", "none", "#138a66", 1.5)
    save("gem", svg(64, 64, gem))
    orb = circle(32, 32, 26, "#8a5cf6", "#4c1d95", 3) + circle(32, 32, 16, "#b794f4", None) + \
        circle(24, 22, 7, "#ffffff", None, extra='opacity="0.8"')
    save("orb", svg(64, 64, orb))
    # Booster buttons: a round badge with a picture.
    def badge(inner, colour):
        return svg(128, 128, circle(64, 64, 58, colour, OUT, 4) + circle(64, 64, 48, "#ffffff", None, extra='opacity="0.18"') + inner)
    save("booster_meteor", badge(group(meteor_picture(), "translate(8 6) scale(0.9)"), "#e8590c"))
    flake = "".join(group(limb(64, 64, 64, 22, "#ffffff", 6) + limb(64, 34, 54, 26, "#ffffff", 3) + limb(64, 34, 74, 26, "#ffffff", 3),
                          f"rotate({a} 64 64)") for a in range(0, 360, 60))
    save("booster_freeze", badge(flake, "#1c7ed6"))
    save("booster_currency", badge(group(coin, "translate(24 24) scale(1.25)"), "#2f9e44"))
    chest = (rect(8, 40, 112, 64, WOOD, 6, OUT, 4) + path("M8,44 Q8,10 64,10 Q120,10 120,44 Z", "#a66a32", OUT, 4) +
             rect(8, 40, 112, 10, "#d9a62e", 2, OUT, 3) + rect(54, 38, 20, 26, "#ffd34d", 4, OUT, 3) +
             rect(28, 50, 8, 54, "#d9a62e", 0, OUT, 2) + rect(92, 50, 8, 54, "#d9a62e", 0, OUT, 2))
    save("chest", svg(128, 112, chest))
    chest_open = (rect(8, 40, 112, 64, WOOD, 6, OUT, 4) + path("M10,40 L18,6 L110,6 L118,40 Z", "#5e3b1a", OUT, 4) +
                  ellipse(64, 44, 48, 10, "#ffe08a", None) + poly(star(64, 30, 22, 9, 4), "#fff6c8", None) +
                  rect(8, 40, 112, 10, "#d9a62e", 2, OUT, 3))
    save("chest_open", svg(128, 112, chest_open))
    # The light of an opened chest and of an evolution: soft rays on a warm halo.
    rays = "".join(poly([(128, 128), (128 + 124 * math.cos(math.radians(a - 6)), 128 + 124 * math.sin(math.radians(a - 6))),
                         (128 + 124 * math.cos(math.radians(a + 6)), 128 + 124 * math.sin(math.radians(a + 6)))],
                        "#fff3bf", None, extra='opacity="0.55"') for a in range(0, 360, 30))
    save("glow", svg(256, 256, '<defs><radialGradient id="halo"><stop offset="0" stop-color="#fff9db"/>'
                               '<stop offset="0.45" stop-color="#ffd43b" stop-opacity="0.7"/>'
                               '<stop offset="1" stop-color="#ffd43b" stop-opacity="0"/></radialGradient></defs>' +
                     rays + circle(128, 128, 124, "url(#halo)", None)))
    def artifact(colour, symbol):
        return svg(96, 96, path("M48,4 L88,28 L88,68 L48,92 L8,68 L8,28 Z", colour, OUT, 4) +
                   path("M48,14 L78,32 L78,64 L48,82 L18,64 L18,32 Z", "#ffffff", None, extra='opacity="0.2"') + symbol)
    sword = group(w_sword(30, "#f4f4f4"), "translate(32 64) rotate(-50)")
    save("artifact", artifact("#9b59b6", circle(48, 48, 14, "#f6e05e", OUT, 3)))
    save("artifact_attack", artifact("#d9480f", sword))
    save("artifact_speed", artifact("#f08c00", poly([(52, 16), (30, 52), (46, 52), (40, 80), (66, 40), (50, 40)], "#fff3bf", OUT, 3)))
    save("artifact_hp", artifact("#c2255c", path("M48,76 L22,48 Q14,32 30,26 Q42,24 48,36 Q54,24 66,26 Q82,32 74,48 Z", "#ffc9c9", OUT, 3)))
    save("artifact_structure", artifact("#495057", rect(28, 36, 40, 40, "#ced4da", 2, OUT, 3) +
                                        "".join(rect(28 + i * 14, 26, 10, 12, "#ced4da", 1, OUT, 2) for i in range(3))))
    save("artifact_income", artifact("#2b8a3e", group(coin, "translate(24 24) scale(0.75)")))

    # The second artifact of each pair: a round frame and a symbol of its own.
    def artifact2(colour, symbol):
        return svg(96, 96, circle(48, 48, 43, colour, OUT, 4) + circle(48, 48, 33, "#ffffff", None, extra='opacity="0.2"') +
                   symbol)
    axe = group(w_axe(), "translate(30 70) rotate(-55) scale(1.5)")
    save("artifact_attack2", artifact2("#a61e4d", axe))
    hourglass = (poly([(30, 18), (66, 18), (50, 48), (66, 78), (30, 78), (46, 48)], "#fff3bf", OUT, 3) +
                 poly([(36, 72), (60, 72), (48, 56)], "#f59f00", None) + rect(26, 14, 44, 6, WOOD, 2, OUT, 2) +
                 rect(26, 76, 44, 6, WOOD, 2, OUT, 2))
    save("artifact_speed2", artifact2("#e67700", hourglass))
    cross = path("M40,24 L56,24 L56,40 L72,40 L72,56 L56,56 L56,72 L40,72 L40,56 L24,56 L24,40 L40,40 Z", "#ffffff", OUT, 3)
    save("artifact_hp2", artifact2("#2f9e44", cross))
    wall = "".join(rect(22 + (i % 2) * 13 + j * 26, 26 + i * 15, 24, 13, "#e8590c" if (i + j) % 2 else "#d9480f", 1, OUT, 2)
                   for i in range(4) for j in range(2 if i % 2 else 2))
    save("artifact_structure2", artifact2("#1864ab", wall))
    bag = (path("M30,40 Q18,78 48,80 Q78,78 66,40 Z", "#c99a4b", OUT, 3) + path("M36,40 L40,28 L56,28 L60,40 Z", "#a6793a", OUT, 3) +
           path("M48,48 L48,70 M42,54 L54,54 M42,64 L54,64", "none", "#ffe066", 4, 'stroke-linecap="round"'))
    save("artifact_income2", artifact2("#5c940d", bag))


# ---------------------------------------------------------------- interface

def write_interface():
    # Nine-slice-free pieces: drawn white-ish so an Image colour tints them.
    save("button", svg(320, 120, rect(4, 10, 312, 106, "#c8ccd4", 28, None) + rect(4, 4, 312, 102, "#ffffff", 28, OUT, 4) +
                       rect(20, 14, 280, 26, "#ffffff", 13, None, extra='opacity="0.5"')))
    # A ready control's outline, drawn over the button it rings.
    save("button_outline", svg(320, 120, rect(4, 4, 312, 112, "none", 28, "#fff3a0", 8)))
    save("button_round", svg(120, 120, circle(60, 64, 54, "#c8ccd4", None) + circle(60, 58, 54, "#ffffff", OUT, 4)))
    save("panel", svg(400, 400, rect(4, 4, 392, 392, "#ffffff", 36, OUT, 5) + rect(18, 18, 364, 364, "#f1f3f5", 26, None)))
    save("panel_dark", svg(400, 400, rect(4, 4, 392, 392, "#25262b", 36, "#000000", 5, 'fill-opacity="0.85"')))
    save("bar_back", svg(400, 40, rect(2, 2, 396, 36, "#212529", 18, "#000000", 3)))
    save("bar_fill", svg(400, 40, rect(2, 2, 396, 36, "#ffffff", 18, None) + rect(12, 6, 376, 10, "#ffffff", 5, None, extra='opacity="0.5"')))
    save("fade", svg(16, 16, rect(0, 0, 16, 16, "#000000", 0, None)))

    def icon(inner, size=96):
        return svg(size, size, inner)
    save("icon_tab_upgrade", icon(poly([(48, 8), (84, 46), (62, 46), (62, 88), (34, 88), (34, 46), (12, 46)], "#51cf66", OUT, 4)))
    swords = group(w_sword(44, "#e9ecef"), "translate(18 78) rotate(-45) scale(1.2)") + \
        group(w_sword(44, "#e9ecef"), "translate(78 78) rotate(-135) scale(1.2)")
    save("icon_tab_battle", icon(swords))
    save("icon_tab_map", icon(poly([(8, 20), (34, 10), (62, 20), (88, 10), (88, 78), (62, 88), (34, 78), (8, 88)], "#ffe8a1", OUT, 4) +
                              path("M34,10 L34,78 M62,20 L62,88", "none", "#c9a227", 3) +
                              path("M20,64 Q36,40 50,52 Q64,64 76,34", "none", "#e03131", 4, 'stroke-dasharray="6 5"')))
    save("icon_tab_artifacts", icon(path("M48,8 L82,30 L82,66 L48,88 L14,66 L14,30 Z", "#9b59b6", OUT, 4) +
                                    circle(48, 48, 14, "#f6e05e", OUT, 3)))
    save("icon_tab_shop", icon(path("M14,34 L82,34 L76,86 L20,86 Z", "#ffa94d", OUT, 4) +
                               path("M32,34 Q32,10 48,10 Q64,10 64,34", "none", OUT, 5)))
    save("icon_lock", icon(path("M28,44 L28,30 Q28,10 48,10 Q68,10 68,30 L68,44", "none", "#adb5bd", 9) +
                           path("M28,44 L28,30 Q28,10 48,10 Q68,10 68,30 L68,44", "none", OUT, 3) +
                           rect(18, 42, 60, 46, "#ffd43b", 8, OUT, 4) + circle(48, 60, 6, OUT, None) + rect(45, 62, 6, 14, OUT, 2, None)))
    gear = poly([(48 + (40 if i % 2 == 0 else 30) * math.cos(math.radians(i * 22.5)),
                  48 + (40 if i % 2 == 0 else 30) * math.sin(math.radians(i * 22.5))) for i in range(16)], "#adb5bd", OUT, 4)
    save("icon_settings", icon(gear + circle(48, 48, 12, "#495057", OUT, 3)))
    speaker = poly([(12, 36), (30, 36), (52, 16), (52, 80), (30, 60), (12, 60)], "#e9ecef", OUT, 4)
    save("icon_sound_on", icon(speaker + path("M62,34 Q72,48 62,62 M70,24 Q88,48 70,72", "none", "#e9ecef", 5, 'stroke-linecap="round"')))
    save("icon_sound_off", icon(speaker + path("M62,34 L86,62 M86,34 L62,62", "none", "#fa5252", 6, 'stroke-linecap="round"')))
    save("icon_vibration", icon(rect(30, 12, 36, 72, "#e9ecef", 6, OUT, 4) + path("M18,30 L12,40 L18,50 L12,60 M78,30 L84,40 L78,50 L84,60",
                                                                                   "none", "#e9ecef", 4, 'stroke-linecap="round"')))
    save("icon_close", icon(circle(48, 48, 40, "#fa5252", OUT, 4) + path("M32,32 L64,64 M64,32 L32,64", "none", "#ffffff", 9, 'stroke-linecap="round"')))
    save("icon_play", icon(poly([(28, 14), (82, 48), (28, 82)], "#51cf66", OUT, 4)))
    save("icon_ad", icon(rect(8, 20, 80, 56, "#4dabf7", 10, OUT, 4) + poly([(40, 34), (62, 48), (40, 62)], "#ffffff", None)))
    save("badge", icon(circle(48, 48, 42, "#ffffff", None) + circle(48, 48, 34, "#e03131", OUT, 3) +
                       rect(42, 26, 12, 30, "#ffffff", 5, None) + circle(48, 66, 6, "#ffffff", None), 96))
    save("icon_meat", icon(path("M30,62 Q12,44 28,24 Q46,8 66,22 Q84,38 70,58 Q58,72 42,68 Z", "#d9480f", OUT, 4) +
                           path("M34,54 Q24,42 34,30 Q44,22 54,28", "none", "#ff8787", 4, 'stroke-linecap="round"') +
                           limb(44, 66, 70, 86, "#f1f3f5", 8) + circle(72, 84, 6, "#f1f3f5", sw=2.5) + circle(80, 80, 6, "#f1f3f5", sw=2.5)))
    save("icon_check", icon(path("M16,50 L38,72 L82,24", "none", "#51cf66", 12, 'stroke-linecap="round" stroke-linejoin="round"')))
    save("icon_plus", icon(circle(48, 48, 40, "#51cf66", OUT, 4) + path("M48,26 L48,70 M26,48 L70,48", "none", "#ffffff", 10, 'stroke-linecap="round"')))
    save("icon_star", icon(poly(star(48, 50, 42, 18), "#ffd43b", OUT, 4)))
    save("icon_skull", icon(path("M16,44 Q16,10 48,10 Q80,10 80,44 Q80,60 68,64 L68,82 L28,82 L28,64 Q16,60 16,44 Z", "#f1f3f5", OUT, 4) +
                            circle(35, 44, 9, OUT, None) + circle(61, 44, 9, OUT, None) + poly([(48, 54), (42, 66), (54, 66)], OUT, None)))
    save("icon_heart", icon(path("M48,84 L14,50 Q2,30 20,18 Q38,8 48,28 Q58,8 76,18 Q94,30 82,50 Z", "#fa5252", OUT, 4)))
    save("icon_attack", icon(group(w_sword(50, "#e9ecef"), "translate(18 78) rotate(-45) scale(1.2)")))
    save("icon_speed", icon(poly([(56, 6), (22, 54), (44, 54), (36, 90), (76, 38), (54, 38)], "#ffd43b", OUT, 4)))
    save("icon_income", icon(group("".join(ellipse(32, 50 - i * 9, 24, 8, "#ffc83d", "#b7791f", 2.5) for i in range(4)), "translate(6 -4) scale(1.3)")))
    save("icon_structure", icon(rect(20, 36, 56, 52, "#ced4da", 2, OUT, 4) + "".join(rect(20 + i * 20, 20, 16, 18, "#ced4da", 1, OUT, 3) for i in range(3)) +
                                path("M40,88 L40,66 Q48,56 56,66 L56,88 Z", WOOD_DARK, OUT, 3)))
    save("icon_fence", icon(group("".join(path(f"M{x},124 L{x},24 L{x+8},12 L{x+16},24 L{x+16},124 Z", WOOD) for x in range(4, 60, 18)),
                                  "translate(16 8) scale(1 0.62)")))
    save("icon_tower", icon(group(poly([(20, 190), (30, 70), (66, 70), (76, 190)], "#a8a398") + rect(22, 58, 52, 16, "#9a958a", 2), "translate(19 -23) scale(0.6)")))
    save("icon_evolution", icon(circle(48, 48, 40, "#8a5cf6", OUT, 4) + poly([(48, 18), (72, 48), (58, 48), (58, 76), (38, 76), (38, 48), (24, 48)], "#ffffff", None)))
    save("icon_timer", icon(circle(48, 52, 36, "#e9ecef", OUT, 4) + rect(42, 6, 12, 10, OUT, 2, None) + path("M48,52 L48,30 M48,52 L64,60", "none", OUT, 5, 'stroke-linecap="round"')))
    save("icon_back", icon(poly([(60, 12), (20, 48), (60, 84), (60, 62), (84, 62), (84, 34), (60, 34)], "#e9ecef", OUT, 4)))
    save("icon_epoch", icon(circle(48, 48, 40, "#ffd43b", OUT, 4) + path("M48,24 L48,48 L66,58", "none", OUT, 6, 'stroke-linecap="round"')))
    # Level map and tutorial.
    save("map_node", svg(96, 96, circle(48, 52, 40, "#868e96", None) + circle(48, 46, 40, "#ffffff", OUT, 4) + circle(48, 46, 26, "#e9ecef", None)))
    # Done: green, its number kept readable in the middle and the check on a badge at the rim.
    save("map_node_done", svg(96, 96, circle(48, 52, 40, "#2b8a3e", None) + circle(48, 46, 40, "#8ce99a", OUT, 4) +
                              circle(48, 46, 26, "#d3f9d8", None) + circle(78, 18, 16, "#2b8a3e", OUT, 3) +
                              path("M71,18 L76,24 L86,12", "none", "#ffffff", 4, 'stroke-linecap="round" stroke-linejoin="round"')))
    # The level to play: gold with a ring of points, its number in the middle.
    save("map_node_current", svg(96, 96, circle(48, 52, 40, "#e67700", None) + circle(48, 46, 40, "#ffd43b", OUT, 4) +
                                 circle(48, 46, 27, "#fff9db", None) +
                                 "".join(circle(48 + 34 * math.cos(a * math.pi / 4), 46 + 34 * math.sin(a * math.pi / 4), 3, "#ffffff", None)
                                         for a in range(8))))
    save("map_node_boss", svg(96, 96, circle(48, 52, 40, "#a61e4d", None) + circle(48, 46, 40, "#fa5252", OUT, 4) +
                              path("M26,40 Q26,18 48,18 Q70,18 70,40 Q70,52 62,54 L62,68 L34,68 L34,54 Q26,52 26,40 Z", "#f1f3f5", OUT, 3) +
                              circle(39, 40, 6, OUT, None) + circle(57, 40, 6, OUT, None)))
    # The local ad's own picture: a scene of this game, for the sample ad card and banner.
    ad = (rect(0, 0, 480, 270, "#7ec8e3", 0, None) + path("M0,170 Q120,110 240,150 Q360,100 480,160 L480,270 L0,270 Z", "#8cc36a", None) +
          rect(0, 200, 480, 70, "#7a5a3a", 0, None) + rect(0, 196, 480, 10, "#5fb14a", 0, None) +
          group(base_picture("middleages", SIDES["player"]), "translate(-10 62) scale(0.5)") +
          group(base_picture("middleages", SIDES["enemy"]), "translate(490 62) scale(-0.5 0.5)") +
          group(unit("unit1", "middleages", "player"), "translate(150 120) scale(0.9)") +
          group(unit("unit2", "middleages", "player"), "translate(200 126) scale(0.85)") +
          group(group(unit("unit3", "middleages", "enemy"), "translate(100 0) scale(-1 1)"), "translate(240 116) scale(1)") +
          poly(star(240, 70, 34, 14), "#ffd43b", OUT, 4))
    save("ad_sample", svg(480, 270, ad))
    save("map_path_dot", svg(24, 24, circle(12, 12, 8, "#fff3bf", OUT, 2.5)))
    hero = unit("unit1", "cave", "player")
    save("map_character", svg(96, 96, ellipse(50, 94, 24, 5, "#000000", None, extra='opacity="0.3"') + hero, "0 0 100 100"))
    # The walker of the map dresses in the army's epoch.
    for epoch in EPOCHS:
        save(f"map_character_{epoch}", svg(96, 96, ellipse(50, 94, 24, 5, "#000000", None, extra='opacity="0.3"') +
                                           unit("unit1", epoch, "player"), "0 0 100 100"))
    save("arrow_hint", svg(96, 128, poly([(30, 4), (66, 4), (66, 64), (90, 64), (48, 124), (6, 64), (30, 64)], "#ffd43b", OUT, 5)))
    # The same arrow pointing up, for a hint below its button.
    save("arrow_hint_up", svg(96, 128, poly([(30, 124), (66, 124), (66, 64), (90, 64), (48, 4), (6, 64), (30, 64)], "#ffd43b", OUT, 5)))
    save("hand_hint", svg(96, 128, path("M36,120 L22,78 Q18,64 30,66 L38,76 L38,20 Q38,8 48,8 Q58,8 58,20 L58,56 "
                                        "Q70,50 74,60 Q86,56 88,68 L84,104 L74,120 Z", "#ffe3c4", OUT, 4)))
    # Scenery.
    save("ground", svg(512, 128, rect(0, 24, 512, 104, "#7a5a3a", 0, None) + rect(0, 0, 512, 32, "#5fb14a", 0, None) +
                       "".join(poly([(x, 32), (x + 8, 18), (x + 16, 32)], "#4f9a3d", None) for x in range(0, 512, 24)) +
                       "".join(ellipse(x, y, 10, 5, "#6b4e33", None) for x, y in [(40, 70), (160, 100), (290, 60), (420, 96), (480, 56)])))
    # Plain earth below the grass line, tiled.
    save("earth", svg(256, 256, rect(0, 0, 256, 256, "#7a5a3a", 0, None) +
                      "".join(ellipse(x, y, 10, 5, "#6b4e33", None) for x, y in [(40, 60), (170, 110), (90, 200), (220, 30)])))
    save("cloud", svg(192, 96, "".join(circle(x, y, r, "#ffffff", None) for x, y, r in [(50, 60, 30), (92, 44, 38), (140, 60, 30)]) +
                      rect(20, 60, 150, 30, "#ffffff", 15, None)))
    save("tree", svg(128, 192, rect(54, 110, 20, 80, WOOD, 4) + circle(64, 70, 48, "#2f9e44") + circle(44, 86, 26, "#37b24d", None) +
                     circle(84, 60, 22, "#40c057", None)))
    save("rock", svg(96, 64, path("M6,60 L18,22 L46,6 L80,18 L92,60 Z", "#868e96") + path("M46,6 L52,30 L80,18", "none", "#5c636a", 2)))
    save("hill", svg(512, 192, path("M0,192 Q128,20 256,110 Q384,10 512,120 L512,192 Z", "#8cc36a", None)))


def write_specials():
    for side, c in SIDES.items():
        tank = (rect(8, 58, 112, 26, GUN, 12) + "".join(circle(20 + i * 22, 72, 9, GUN_DARK, sw=1.5) for i in range(5)) +
                rect(18, 36, 90, 26, c["main"], 8) + circle(64, 40, 18, c["dark"]) + rect(76, 34, 40, 10, GUN, 3))
        save(f"unit_tank_{side}", svg(128, 96, tank))
        save(f"tank_cannon_{side}", svg(48, 24, rect(2, 6, 40, 12, GUN, 4) + rect(36, 4, 10, 16, GUN_DARK, 3) + circle(8, 12, 7, c["dark"])))
        horse = (rect(14, 34, 92, 40, WOOD, 8) + "".join(rect(x, 16 + 58, 10, 20, WOOD_DARK, 2) for x in (22, 40, 76, 94)) +
                 poly([(92, 40), (108, 6), (124, 10), (120, 24), (108, 44)], WOOD) + circle(112, 14, 2.5, OUT, None) +
                 path("M100,10 L92,30", "none", c["main"], 5) + "".join(circle(x, 100, 8, WOOD_DARK) for x in (26, 100)) +
                 rect(20, 92, 86, 6, WOOD_DARK, 2))
        save(f"unit_trojan_horse_{side}", svg(128, 112, horse))


README = """# Sprites

Every `<id>.svg` here is one sprite; the id is the file name. The renderer
rasterises the SVG at the size it is drawn (in steps of half an octave), and
`engine::LoadSpriteSizes` registers each id with the native size of its root
`<svg>` (`width` and `height`), so the logic can size things headless. At
100 px per world unit (the default) a 100 px unit is one world unit tall.

This file and the SVG files are written by `make_sprites.py`; change the
script and run `python3 content/sprites/make_sprites.py`, then commit both.

## Conventions

- Everything faces right. Enemies march leftwards: draw them with `flipX`.
- Player side is blue, enemy side red. Where only one id exists (bases, the
  tank) the `_enemy` file has the enemy colours.
- Units: `unit_<type>_<side>_<epoch>`, a separate drawing per epoch (clothes,
  headgear and weapon change; the body shape stays per type).
  - type: `unit1` (infantry), `unit2` (heavy, often with a shield), `unit3`
    (ranged), `melee` (leaning brawler), `boss` (big, caped, 160 px).
  - side: `player`, `enemy`; epoch: `cave`, `greek`, `middleages`,
    `renaissance`, `ww1`, `ww2`, `modernity`, `future`.
  - `unit_<type>_<side>` (no epoch) is the Cave drawing, for data that does
    not name an epoch.
  - `unit_<type>_player_<epoch>_hidden`: the same drawing as a dark
    silhouette, for hidden and locked pictures (icons, evolution bar).
  - Feet stand on the bottom edge area (y = 94 of 100), the body is centred
    a little left of the middle so weapons fit.
- Bases: `base_<epoch>` and `base_enemy_<epoch>` (300 x 300, ground at the
  bottom), `base` / `base_enemy` (Middle Ages), `base_ruin` after a defeat.
- UI pieces (`button`, `button_round`, `panel`, `bar_fill`) are nearly white
  so an Image colour tints them; `panel_dark` and `bar_back` are dark.
- Material properties the renderer reads on world sprites: `_FlashAmount`
  (0..1 overlay) in `_FlashColor` (default white), `_Fill` (fraction of the
  width shown from the left, for `hp_bar_fill`).

## Ids and native sizes (px)

"""


def write_readme():
    lines = []
    units = [w for w in written if w[0].startswith("unit_") and w[0].count("_") >= 2
             and w[0].split("_")[1] in TYPES]
    others = [w for w in written if w not in units]
    lines.append(f"Units: {len(units)} files, `unit_<type>_<side>_<epoch>[_hidden]`, "
                 "100 x 100 (boss 160 x 160).\n")
    for kind in TYPES:
        size = 160 if kind == "boss" else 100
        lines.append(f"- `unit_{kind}_player`, `unit_{kind}_enemy`, and per epoch "
                     f"`unit_{kind}_player_<epoch>`, `unit_{kind}_enemy_<epoch>`, "
                     f"`unit_{kind}_player_<epoch>_hidden` ({size} x {size})")
    lines.append("\nEverything else:\n")
    lines.append("| id | size |")
    lines.append("|---|---|")
    for name, w, h in sorted(others):
        lines.append(f"| `{name}` | {w} x {h} |")
    with open(os.path.join(HERE, "README.md"), "w") as f:
        f.write(README + "\n".join(lines) + "\n")


def main():
    for name in os.listdir(HERE):
        if name.endswith(".svg"):
            os.remove(os.path.join(HERE, name))
    write_units()
    write_bases()
    write_structures()
    write_effects()
    write_items()
    write_interface()
    write_specials()
    write_readme()
    print(f"wrote {len(written)} sprites", file=sys.stderr)


if __name__ == "__main__":
    main()
