#!/usr/bin/env python3
"""Writes the stage levels, content/resources/Stages/<id>.json, for both stage sets.

An authoring tool: the build and the tests read only its output, which is checked in.

Each level is laid out for the runner's fixed speed (5 units/s) along +x, with every jump
take-off on a beat of the stage's run music (x = beat_time * 5 from the start marker). A level
is a plan of patterns; the plan is played once here by a small model of the runner with exact
jumps, which both proves the level can be finished and places the collectible notes on the
arcs the runner actually flies.

    python3 tools/levelgen/levelgen.py            # all 21 stages
    python3 tools/levelgen/levelgen.py stage_03   # some of them

Besides the levels it writes tools/levelgen/jumps.json, the intended take-off points of each
level; the content test tests/content/LevelRunTest.cpp plays them with the real runner. The
game and its bot never read it.
"""
import json
import math
import random
import re
import sys
from pathlib import Path

ROOT = Path(__file__).resolve().parents[2]
CONTENT = ROOT / "content"
OUT = CONTENT / "resources" / "Stages"

# Runner figures (mass 1, gravity 9.81).
SPEED = 5.0
GRAVITY = 9.81
JUMP = 5.0
TRAMPOLINE_GROUND = 5.0 * 1.375
TRAMPOLINE_AIR = 5.0 * 1.15
RADIUS = 0.3
BODY = 1.2
STEP = 0.01

GROUND_BOTTOM = -10.0
FINISH_STRETCH = 14.0  # flat and safe after the finish marker (the plaza stands there)
PLAZA_RUN_ON = 6.0

LAYER_SCENARIO, LAYER_INTERACTIVE, LAYER_PROPS = 8, 9, 11

NORMAL = [f"stage_{i:02d}" for i in range(1, 12)]
MASTER = [f"master_{i:02d}" for i in range(1, 11)]

# Dawn, day, sunset and night, each with a few shades, so the sets move through the day.
# Each stage names an ambience (content/resources/Ambience/<name>.json): the normal set is one
# day, from dawn in the countryside through the desert and the town to night on the plaza; the
# master set plays at night and in the desert.
NORMAL_AMBIENCES = ["Dawn", "Morning", "Morning", "Day", "Desert", "Afternoon", "Sunset", "Dusk",
                    "Dusk", "Night", "Night"]
MASTER_AMBIENCES = ["Night", "Midnight", "Desert", "Night", "Midnight", "Desert", "Night", "Midnight",
                    "Dusk", "Night"]


def tempo_of(stage_id):
    text = (CONTENT / "music" / f"{stage_id}.txt").read_text()
    match = re.search(r"^tempo\s+(\d+(?:\.\d+)?)", text, re.M)
    if not match:
        raise SystemExit(f"music/{stage_id}.txt: no tempo")
    return float(match.group(1))


def r3(value):
    return round(value + 0.0, 3)


GROUND_BEHIND_START = 8.0


# ---- the level being built -------------------------------------------------------------


class Level:
    """Terrain profile, hazards and the planned jumps, in world units (start marker at 0, 0)."""

    def __init__(self, stage_id, bpm):
        self.id = stage_id
        self.beat = 60.0 / bpm * SPEED  # units between beats
        self.x = 0.0
        self.h = 0.0
        self.segments = []  # ("flat", x0, x1, h) | ("gap", x0, x1, h_from) | ("ramp", x0, x1, h0, h1)
        self.blocks = []  # solid raised blocks on the ground: (x0, x1, base, top)
        self.thorns = []  # (x0 integer, width, y)
        self.spikes = []  # (x0, y) one unit each
        self.trampolines = []  # ground strips: (x0 integer, width, y)
        self.rings = []  # (x, y) ring centres
        self.jumps = []  # planned take-off x (ground or ring)
        self.points = []  # progress points x
        self.rests = []  # (x0, x1, h): calm stretches (notes on the ground, props)
        self.notes = []
        self.lead = 3.0  # run-up before a take-off
        self.log = []  # (x, pattern) for tracing

    # Terrain -----------------------------------------------------------------------------
    def flat_to(self, x1):
        if x1 <= self.x + 1e-6:
            return
        last = self.segments[-1] if self.segments else None
        if last and last[0] == "flat" and abs(last[3] - self.h) < 1e-6 and abs(last[2] - self.x) < 1e-6:
            self.segments[-1] = ("flat", last[1], x1, self.h)
        else:
            self.segments.append(("flat", self.x, x1, self.h))
        self.x = x1

    def gap_to(self, x1):
        self.segments.append(("gap", self.x, x1, self.h))
        self.x = x1

    def ramp_to(self, x1, h1):
        self.segments.append(("ramp", self.x, x1, self.h, h1))
        self.x, self.h = x1, h1

    def takeoff_at_or_after(self, x):
        """The first beat position at or after x."""
        k = math.ceil((x - 1e-6) / self.beat)
        return k * self.beat

    def run(self, length):
        self.flat_to(self.x + length)

    def rest(self, length):
        x0 = self.x
        self.run(length)
        self.rests.append((x0, self.x, self.h))

    # Support surfaces at x for the model -------------------------------------------------
    def surfaces(self):
        for seg in self.segments:
            if seg[0] == "flat":
                yield seg[1], seg[2], (lambda s: (lambda x: s[3]))(seg)
            elif seg[0] == "ramp":
                x0, x1, h0, h1 = seg[1:]
                yield x0, x1, (lambda a, b, c, d: (lambda x: c + (d - c) * (x - a) / (b - a)))(x0, x1, h0, h1)
        for x0, x1, base, top in self.blocks:
            yield x0, x1, (lambda t: (lambda x: t))(top)


# ---- patterns: each starts on flat ground at the level's cursor ---------------------------


def lead_in(level, minimum=None, centre=None):
    """The take-off x: a beat at least `minimum` ahead. With `centre` (the offset of a
    whole-unit piece from the take-off), the beat among the next few that puts the piece
    nearest its ideal place."""
    if minimum is None:
        minimum = level.lead
    x0 = level.takeoff_at_or_after(level.x + minimum)
    if centre is None:
        return x0
    candidates = [x0 + k * level.beat for k in range(4)]
    def error(x):
        c = x + centre
        return abs(round(c) - c)
    good = [x for x in candidates if error(x) <= 0.2]
    return good[0] if good else min(candidates, key=error)


def p_thorns(level, width):
    # only a long strip is tight enough for its whole-unit placement to matter
    x0 = lead_in(level, centre=2.55 - width / 2.0 if width >= 3 else None)
    left = round(x0 + 2.55 - width / 2.0)
    if width >= 3 and abs(left - (x0 + 2.55 - width / 2.0)) > 0.2:
        # a long strip leaves no room for its whole-unit placement off the ideal spot
        return p_thorns(level, width - 1)
    level.run(left - level.x)
    level.thorns.append((left, width, level.h))
    level.jumps.append(x0)
    level.run(width + 2.0)


def p_spikes(level, count):
    x0 = lead_in(level)
    left = x0 + 2.55 - count / 2.0
    level.run(left - level.x)
    for i in range(count):
        level.spikes.append((left + i, level.h))
    level.jumps.append(x0)
    level.run(count + 2.0)


def p_gap(level, width):
    x0 = lead_in(level)
    level.run(x0 + 2.55 - width / 2.0 - level.x)
    level.gap_to(level.x + width)
    level.jumps.append(x0)
    level.run(3.0)


def p_block(level, height, length, spikes_on_top=False):
    """A raised block to jump onto; the runner drops off its far end. A spiked block asks for
    a second jump from its top, over the spikes."""
    x0 = lead_in(level)
    edge = x0 + 2.7
    level.jumps.append(x0)
    top = level.h + height
    if spikes_on_top:
        landing = x0 + SPEED * (JUMP + math.sqrt(JUMP * JUMP - 2 * GRAVITY * height)) / GRAVITY
        x1 = level.takeoff_at_or_after(landing + 1.0)
        level.jumps.append(x1)
        spike = x1 + 2.55 - 0.5
        level.spikes.append((spike, top))
        length = max(length, x1 + SPEED * 1.02 + 1.5 - edge)
    level.run(edge + length + 0.5 - level.x)
    level.blocks.append((edge, edge + length, level.h, top))
    level.run(2.0)


def p_step(level, height):
    """The ground steps up (jump) or down (just run off)."""
    if height > 0:
        x0 = lead_in(level)
        edge = x0 + 2.7
        level.run(edge - level.x)
        level.h += height
        level.jumps.append(x0)
        level.run(3.5)
    else:
        level.run(1.0)
        level.h += height
        level.run(3.0)


def p_ramp(level, rise, length):
    level.run(1.0)
    level.ramp_to(level.x + length, level.h + rise)
    level.run(2.0)


def p_trampoline_platform(level, height, length):
    """A ground trampoline before a wall too high for a plain jump."""
    x0 = lead_in(level, level.lead + 1.0, centre=-1.0)
    strip = round(x0 - 1.0)
    level.trampolines.append((strip, 2, level.h))
    # far enough that a jump anywhere on the strip clears the wall, early or late
    edge = x0 + 0.3 + 3.5
    level.run(edge - level.x)
    level.h += height
    level.jumps.append(x0)
    level.run(length)


def p_ring_pit(level, width):
    """A pit too wide for one jump, with an air ring near the top of the first."""
    x0 = lead_in(level)
    level.run(x0 + 0.6 - level.x)
    t = 0.62
    ring = (x0 + SPEED * t, level.h + JUMP * t - 0.5 * GRAVITY * t * t + 0.6)
    level.rings.append(ring)
    level.gap_to(level.x + width)
    level.jumps.append(x0)
    level.jumps.append(ring[0])
    level.run(3.5)


def p_pillars(level, count, gap, pillar):
    """Hops from pillar to pillar over a pit, each take-off on a beat."""
    for i in range(count + 1):
        x0 = lead_in(level, 0.6 if i else 3.0)
        # land well onto the next pillar, whatever the beat spacing
        left = x0 + 2.55 - gap / 2.0
        if left < level.x:
            x0 = level.takeoff_at_or_after(level.x - 2.55 + gap / 2.0)
            left = x0 + 2.55 - gap / 2.0
        level.run(left - level.x)
        level.gap_to(level.x + gap)
        level.jumps.append(x0)
        level.run(pillar if i < count else 3.0)


def p_thorn_pair(level, width):
    p_thorns(level, width)
    p_thorns(level, width)


def p_chain(level, rng, count):
    """Strips and spikes back to back: each take-off follows the landing at once."""
    lead = level.lead
    p_thorns(level, rng.choice([1, 2]))
    level.lead = 0.8
    for _ in range(count - 1):
        if rng.random() < 0.3:
            p_spikes(level, 1)
        else:
            p_thorns(level, rng.choice([1, 2]))
    level.lead = lead


PATTERNS = {
    "thorns1": lambda l, r: p_thorns(l, 1),
    "thorns2": lambda l, r: p_thorns(l, 2),
    "thorns3": lambda l, r: p_thorns(l, 3),
    "spikes": lambda l, r: p_spikes(l, r.choice([1, 2])),
    "gap2": lambda l, r: p_gap(l, 2.0),
    "gap3": lambda l, r: p_gap(l, 3.0),
    "gap35": lambda l, r: p_gap(l, 3.5),
    "block": lambda l, r: p_block(l, r.choice([0.5, 0.75]), r.choice([4, 5, 6])),
    "block_high": lambda l, r: p_block(l, 1.0, r.choice([5, 6])),
    "block_spiked": lambda l, r: p_block(l, 0.75, 7, spikes_on_top=True),
    "step_up": lambda l, r: p_step(l, r.choice([0.5, 0.75, 1.0])),
    "step_down": lambda l, r: p_step(l, -min(l.h, r.choice([0.5, 1.0, 1.5]))),
    "ramp_up": lambda l, r: p_ramp(l, r.choice([1.0, 1.5]), r.choice([6.0, 8.0])),
    "ramp_down": lambda l, r: p_ramp(l, -min(l.h, r.choice([1.0, 1.5])), 7.0),
    "trampoline": lambda l, r: p_trampoline_platform(l, r.choice([1.75, 2.0]), r.choice([8.0, 10.0])),
    "ring_pit": lambda l, r: p_ring_pit(l, r.choice([6.0, 6.5, 7.0])),
    "pillars": lambda l, r: p_pillars(l, r.choice([1, 2]), r.choice([2.0, 2.5]), 2.5),
    "pillars_tight": lambda l, r: p_pillars(l, r.choice([2, 3]), 3.0, 2.0),
    "thorn_pair": lambda l, r: p_thorn_pair(l, r.choice([1, 2])),
    "chain": lambda l, r: p_chain(l, r, r.choice([3, 4])),
}

# Which patterns a level of difficulty d (0 first stage .. 1 last master) may draw, by weight.
def pattern_weights(d, master):
    w = {"thorns1": 3, "thorns2": 3, "gap2": 3, "block": 2, "step_up": 1.5, "step_down": 1.5,
         "ramp_up": 1, "ramp_down": 1}
    if d > 0.15:
        w.update({"thorns3": 2, "gap3": 2, "spikes": 1.5, "block_high": 1})
    if d > 0.3:
        w.update({"trampoline": 1.5, "pillars": 1.2})
    if d > 0.45:
        w.update({"ring_pit": 1.2, "gap35": 1.5, "thorn_pair": 1.2})
    if d > 0.6 or master:
        w.update({"block_spiked": 1.2, "pillars_tight": 1.2, "trampoline": 2, "ring_pit": 2})
    if d > 0.7:
        w.update({"chain": 1.5 + 2.0 * (d - 0.7)})
    if master:
        w.update({"thorns1": 1, "gap2": 1, "step_up": 1, "step_down": 1, "ramp_up": 0.7, "ramp_down": 0.7})
    return w


# ---- the runner model -------------------------------------------------------------------


class Model:
    """Plays the plan with exact jumps. Returns the trajectory, or raises on a death."""

    def __init__(self, level, shift=0.0):
        self.level = level
        self.surfaces = list(level.surfaces())
        self.jumps = sorted(j + shift for j in level.jumps)
        self.lethal = []
        for x0, w, y in level.thorns:
            self.lethal.append((x0 + 0.25, x0 + w - 0.25, y, y + 0.45))
        for x0, y in level.spikes:
            self.lethal.append((x0 + 0.15, x0 + 0.85, y, y + 0.45))

    def support(self, x, feet):
        best = None
        for x0, x1, top in self.surfaces:
            lo, hi = max(x0, x - 0.3), min(x1, x + 0.3)
            if lo > hi:
                continue
            y = max(top(lo), top(hi))
            if y <= feet + 0.12 and (best is None or y > best):
                best = y
        return best

    def blocked(self, x, feet):
        for x0, x1, top in self.surfaces:
            if x0 < x + RADIUS - 0.02 and x1 > x - RADIUS + 0.02:
                y = max(top(max(x0, x - RADIUS)), top(min(x1, x + RADIUS)))
                if y > feet + 0.12:
                    return True
        return False

    def run(self, until):
        lv = self.level
        x, feet, vy, grounded = 0.0, 0.0, 0.0, True
        path = []
        jumps = list(self.jumps)
        used_rings = set()
        airborne_since = None
        arcs = []
        dt = STEP
        while x < until:
            # jump requests whose take-off point has been reached
            while jumps and x >= jumps[0]:
                j = jumps.pop(0)
                if grounded:
                    boost = any(s + 0.2 <= x <= s + w + 0.05 and abs(y - feet) < 0.2 for s, w, y in lv.trampolines)
                    vy = TRAMPOLINE_GROUND if boost else JUMP
                    grounded = False
                    arcs.append([len(path)])
                else:
                    ring = next((i for i, (rx, ry) in enumerate(lv.rings)
                                 if i not in used_rings and abs(rx - x) < 0.7 and abs(ry - (feet + 0.6)) < 0.8), None)
                    if ring is None:
                        raise RuntimeError(f"jump at {j:.2f} found no ground and no ring (x {x:.2f}, y {feet:.2f})")
                    used_rings.add(ring)
                    vy = TRAMPOLINE_AIR
                    arcs.append([len(path)])
            x += SPEED * dt
            if grounded:
                s = self.support(x, feet)
                if s is None or s < feet - 0.12:
                    grounded, vy = False, 0.0
                else:
                    feet = s
            if not grounded:
                vy -= GRAVITY * dt
                feet += vy * dt
                s = self.support(x, feet)
                if vy <= 0 and s is not None and feet <= s:
                    feet, vy, grounded = s, 0.0, True
                    if arcs and len(arcs[-1]) == 1:
                        arcs[-1].append(len(path))
            if self.blocked(x, feet):
                raise RuntimeError(f"runs into terrain at x {x:.2f} (feet {feet:.2f})")
            for a, b, y0, y1 in self.lethal:
                if x + RADIUS > a and x - RADIUS < b and feet < y1 and feet + BODY > y0:
                    raise RuntimeError(f"touches a lethal object at x {x:.2f} (feet {feet:.2f})")
            if feet < -2.5:
                raise RuntimeError(f"falls into a pit at x {x:.2f}")
            path.append((x, feet, grounded))
        if jumps:
            raise RuntimeError(f"{len(jumps)} planned jumps never happened")
        return path, arcs


# ---- building a level -------------------------------------------------------------------


def design(stage_id, index, count, master):
    rng = random.Random(f"zapatilo-{stage_id}")
    bpm = tempo_of(stage_id)
    level = Level(stage_id, bpm)
    d = (index / max(1, count - 1)) * (0.55 if not master else 0.45) + (0.45 if master else 0.0)
    seconds = (62 + 40 * index / max(1, count - 1)) if not master else (80 + 35 * index / max(1, count - 1))
    length = seconds * SPEED
    weights = pattern_weights(d, master)
    names = list(weights)
    # breathing room shrinks with difficulty
    rest_min, rest_max = (5.0 - 2.0 * d, 8.0 - 4.0 * d)
    level.lead = 2.6 - 1.2 * d

    level.rest(12.0)
    last_point = 0.0
    run_of = 0
    since_rest = 0
    last = None
    while level.x < length - 20:
        if level.x - last_point >= 95.0:
            # a progress point on calm ground, well before the next hazard
            level.run(2.0)
            level.points.append(level.x)
            last_point = level.x
            level.rest(10.0)
            since_rest = 0
            continue
        name = rng.choices(names, [weights[n] for n in names])[0]
        if name == last and rng.random() < 0.6:
            continue
        if name.startswith("step_down") or name == "ramp_down":
            if level.h < 0.4:
                continue
        if name in ("step_up", "ramp_up", "trampoline") and level.h > 2.5:
            continue
        level.log.append((round(level.x, 1), name))
        PATTERNS[name](level, rng)
        last = name
        since_rest += 1
        run_of += 1
        if since_rest >= (3 if d < 0.3 else 4 if d < 0.7 else 5) or rng.random() < 0.12 - 0.1 * d:
            level.rest(rng.uniform(rest_min, rest_max))
            since_rest = 0
    # back down to the ground level before the finish
    while level.h > 1e-6:
        drop = min(level.h, 1.0)
        p_step(level, -drop)
    if level.x + 8.0 - last_point > 110.0:
        level.run(2.0)
        level.points.append(level.x)
    level.rest(8.0)
    finish = level.x
    level.run(FINISH_STRETCH + 4.0)
    level.finish = finish
    return level


def place_notes(level, path, arcs, master, progress, rng):
    """Notes on the runner's own arcs, and a few lines along calm ground."""
    notes = []
    for arc in arcs:
        if len(arc) < 2:
            continue
        a, b = arc
        n = 3 if (b - a) > 60 else 2
        for k in range(n):
            i = a + int((b - a) * (k + 1) / (n + 1))
            x, feet, _ = path[i]
            notes.append((x, feet + 0.6))
    for x0, x1, h in level.rests:
        if x1 - x0 < 8 or rng.random() < 0.5:
            continue
        for k in range(3):
            notes.append((x0 + 2.0 + k * 1.5, h + 0.6))
    # keep within 25-60, evenly thinned
    target_max = int((42 + 16 * progress) if master else (30 + 18 * progress))
    if len(notes) > target_max:
        step = len(notes) / target_max
        notes = [notes[int(i * step)] for i in range(target_max)]
    level.notes = sorted(notes)


# ---- JSON output ------------------------------------------------------------------------


def node(name, position, prefab=None, **fields):
    n = {}
    if prefab:
        n["prefab"] = prefab
    n["name"] = name
    n.update({k: v for k, v in fields.items() if k not in ("scale",)})
    n["position"] = [r3(p) for p in position]
    if "scale" in fields:
        n["scale"] = [r3(s) for s in fields["scale"]]
    return n


def terrain_nodes(level):
    out = []
    for i, seg in enumerate(level.segments):
        if seg[0] == "flat":
            _, x0, x1, h = seg
            if i == 0:
                # ground behind the start marker: a runner put back there stands on it, not on its edge
                x0 -= GROUND_BEHIND_START
            w = x1 - x0
            out.append(node(f"Ground_{i}", [x0, h, 0], "Stages/Terrain/ground", scale=[w, h - GROUND_BOTTOM, 1]))
            out.append(node(f"GroundTop_{i}", [x0, h, 0], "Stages/Terrain/ground_top", scale=[w, 1, 1]))
        elif seg[0] == "gap":
            _, x0, x1, h = seg
            out.append(node(f"Pit_{i}", [x0 - 0.5, -3.0, 0], "Stages/Terrain/pit_trigger", scale=[x1 - x0 + 1.0, 2.0, 1]))
        elif seg[0] == "ramp":
            out.extend(ramp_nodes(i, *seg[1:]))
    for i, (x0, x1, base, top) in enumerate(level.blocks):
        out.append(node(f"Block_{i}", [x0, base, 0], "Stages/Terrain/block", scale=[x1 - x0, top - base, 1]))
    return out


def ramp_nodes(i, x0, x1, h0, h1):
    """A wedge on a ground slab at the lower height, with a tilted solid along its slope."""
    low = min(h0, h1)
    rise = abs(h1 - h0)
    run = x1 - x0
    angle = math.degrees(math.atan2(h1 - h0, run))
    slope = math.hypot(run, rise)
    thickness = 0.6
    # the slope's top face passes through (x0, h0) and (x1, h1)
    mx, my = (x0 + x1) / 2.0, (h0 + h1) / 2.0
    nx, ny = -math.sin(math.radians(angle)), math.cos(math.radians(angle))
    cx, cy = mx - nx * thickness / 2.0, my - ny * thickness / 2.0
    wedge = {
        "name": f"Ramp_{i}",
        "layer": LAYER_SCENARIO,
        "position": [r3(mx), r3(low + rise / 2.0), 0],
        "components": [{"type": "MeshRenderer", "mesh": "wedge", "size": [r3(run), r3(rise), 8], "material": "terrain"}],
        "children": [],
    }
    # the wedge rises toward +x; a falling ramp is the same wedge turned about y
    if h1 < h0:
        wedge["rotation"] = [0, 180, 0]
    wedge["position"][2] = 2.5
    slab = node(f"RampGround_{i}", [x0, low, 0], "Stages/Terrain/ground", scale=[run, low - GROUND_BOTTOM, 1])
    solid = {
        "name": f"RampSlope_{i}",
        "layer": LAYER_SCENARIO,
        "position": [r3(cx), r3(cy), 0],
        "rotation": [0, 0, r3(angle)],
        "components": [{"type": "BoxCollider", "size": [r3(slope), thickness, 8], "center": [0, 0, 2.5]}],
        "children": [{"name": "Grass", "layer": LAYER_SCENARIO, "position": [0, r3(thickness / 2.0 - 0.11), 2.5],
                      "components": [{"type": "MeshRenderer", "mesh": "box", "size": [r3(slope), 0.24, 8.06],
                                      "material": "terrain_top"}]}],
    }
    return [slab, wedge, solid]


def strip_node(name, x0, width, y, prefab, height, material):
    """A strip of one-unit tiles (thorns, ground trampolines); the piece dresses its tiles."""
    n = node(name, [x0, y, 0], prefab)
    n["children"] = [{"name": f"Tile_{k}", "position": [k + 0.5, height / 2, 0],
                      "components": [{"type": "MeshRenderer", "mesh": "box", "size": [1, height, 1], "material": material}]}
                     for k in range(width)]
    return n


def hazard_nodes(level):
    out = []
    for i, (x0, w, y) in enumerate(level.thorns):
        out.append(strip_node(f"Thorns_{i}", x0, w, y, "Stages/Pieces/thorns", 0.4, "thorns"))
    for i, (x0, y) in enumerate(level.spikes):
        out.append(node(f"Spikes_{i}", [x0, y, 0], "Stages/Terrain/spikes"))
    return out


def trampoline_nodes(level):
    out = []
    for i, (x0, w, y) in enumerate(level.trampolines):
        out.append(strip_node(f"Trampoline_{i}", x0, w, y, "Stages/Pieces/trampoline_ground", 0.2, "trampoline"))
    for i, (x, y) in enumerate(level.rings):
        out.append(node(f"Ring_{i}", [x, y, 0], "Stages/Pieces/trampoline_air"))
    return out


# Scenery behind the track: (template, half width, weight, depth range, height above ground).
PROPS = [
    ("cactus", 1.0, 3.0, (2.5, 5.0), 0.0),
    ("agave", 0.5, 3.0, (1.5, 4.5), 0.0),
    ("barrels", 1.3, 2.0, (2.0, 4.0), 0.0),
    ("papel_picado", 3.5, 0.8, (2.5, 3.5), 4.6),
    ("cantina", 3.3, 0.5, (5.0, 5.3), 0.0),
]


def prop_nodes(level, rng):
    """Scenery on flat ground, only from the prop templates that exist."""
    props_dir = OUT / "Props"
    available = [p for p in PROPS if (props_dir / f"{p[0]}.json").exists()]
    out = []
    if not available:
        return out
    x = 4.0
    while x < level.finish + 10:
        name, half, _, (z0, z1), lift = rng.choices(available, [p[2] for p in available])[0]
        h = flat_height(level, x - half - 0.2, x + half + 0.2)
        if h is not None:
            out.append({"prefab": f"Stages/Props/{name}", "name": f"Prop_{len(out)}",
                        "position": [r3(x), r3(h + lift), r3(rng.uniform(z0, z1))],
                        "rotation": [0, r3(rng.uniform(-25, 25)) if lift == 0 else 0, 0]})
            x += half
        x += rng.uniform(5.0, 12.0)
    return out


def flat_height(level, x0, x1):
    """The height of one flat segment spanning x0..x1, if there is one."""
    for seg in level.segments:
        if seg[0] == "flat" and seg[1] <= x0 and x1 <= seg[2]:
            return seg[3]
    return None


def ground_height(level, x):
    for seg in level.segments:
        if seg[0] == "flat" and seg[1] + 1 <= x <= seg[2] - 1:
            return seg[3]
    return None


def write_level(level, ambience, master):
    sid = level.id
    root = {
        "name": sid,
        "components": [{
            "type": "StageResource",
            "_ambience": {"resource": f"Ambience/{ambience}"},
            "_runTrack": f"{sid}_run",
            "_runNotes": f"{sid}_run_beats",
            "_rhythmBgTrack": f"{sid}_rhythm",
            "_rhythmTrackPrefix": f"{sid}_rhythm_",
            "_rhythmNotes": f"{sid}_rhythm_beats",
            "_rhythmNotesDuration": 1.7,
        }],
        "children": [],
    }
    rng = random.Random(f"props-{sid}")
    children = root["children"]
    children.append({"name": "Start", "tag": "Start", "position": [0, 0, 0]})
    children.append({"name": "Terrain", "children": terrain_nodes(level)})
    children.append({"name": "Hazards", "children": hazard_nodes(level)})
    children.append({"name": "Trampolines", "children": trampoline_nodes(level)})
    children.append({"name": "Notes", "children": [
        node(f"Note_{i}", [x, y, 0], "Stages/Pieces/note") for i, (x, y) in enumerate(level.notes)]})
    children.append({"name": "ProgressPoints", "children": [
        node(f"ProgressPoint_{i}", [x, ground_height(level, x) or 0.0, 0], "Stages/Pieces/progress_point")
        for i, x in enumerate(level.points)]})
    props = prop_nodes(level, rng)
    if props:
        children.append({"name": "Props", "children": props})
    children.append({"name": "Finish", "tag": "Finish", "position": [r3(level.finish), 0, 0],
                     "components": [{"type": "ProgressPointFinish"}]})
    path = OUT / f"{sid}.json"
    path.write_text(dump(root) + "\n")
    return path


def dump(value, indent=0):
    """JSON with one object per line below the top levels, so diffs stay readable."""
    pad = "  " * indent
    if isinstance(value, dict) and indent < 3 and any(isinstance(v, (dict, list)) for v in value.values()):
        items = [f'{pad}  {json.dumps(k)}: {dump(v, indent + 1).lstrip()}' for k, v in value.items()]
        return pad + "{\n" + ",\n".join(items) + "\n" + pad + "}"
    if isinstance(value, list) and indent < 4 and any(isinstance(v, (dict, list)) for v in value):
        items = [dump(v, indent + 1) for v in value]
        return pad + "[\n" + ",\n".join(items) + "\n" + pad + "]"
    return pad + json.dumps(value, separators=(", ", ": "))


def build(stage_id):
    master = stage_id.startswith("master")
    ids = MASTER if master else NORMAL
    index = ids.index(stage_id)
    level = design(stage_id, index, len(ids), master)
    total = level.finish + FINISH_STRETCH
    path, arcs = Model(level).run(total)
    # exact play works, and so does a small timing error either way
    slack = 0.1 if master else 0.25
    for shift in (-slack, slack):
        Model(level, shift).run(total)
    place_notes(level, path, arcs, master, index / (len(ids) - 1), random.Random(f"notes-{stage_id}"))
    ambiences = MASTER_AMBIENCES if master else NORMAL_AMBIENCES
    out = write_level(level, ambiences[index], master)
    return level, out


PLANS = Path(__file__).resolve().parent / "jumps.json"


def main(argv):
    ids = argv[1:] or NORMAL + MASTER
    plans = json.loads(PLANS.read_text()) if PLANS.exists() else {}
    for sid in ids:
        try:
            level, out = build(sid)
        except RuntimeError as error:
            raise SystemExit(f"{sid}: {error}")
        # the intended take-off points, for the content test that plays each level exactly
        plans[sid] = [r3(j) for j in sorted(level.jumps)]
        print(f"{sid}: {level.finish:6.1f} units ({level.finish / SPEED:5.1f} s), beat {level.beat:.2f}, "
              f"{len(level.jumps)} jumps, {len(level.notes)} notes, {len(level.points)} points, "
              f"{len(level.thorns)} thorns, {len(level.segments)} segments, "
              f"{len(level.trampolines)}+{len(level.rings)} trampolines -> {out.relative_to(ROOT)}")
    PLANS.write_text("{\n" + ",\n".join(f'  "{k}": {json.dumps(plans[k])}' for k in NORMAL + MASTER if k in plans) + "\n}\n")


if __name__ == "__main__":
    main(sys.argv)
