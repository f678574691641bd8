#!/usr/bin/env python3
"""Writes the track's prop models and templates from primitives.

  assets/resources/EatableObstacles/<Kind>.json   the 34 eatable prop models (loaded by kind name)
  assets/templates/Track/*.json                    house, lane barrier, floor piece, spinning and bobbing props
  tests/game/track/TrackShowcase.json              a scene with one of each, checked headless by the tests

Every model stands on y = 0 at its origin, and its first renderer is its main body: the game sizes a prop's
trigger box from that renderer. Output is deterministic (fixed seeds); run from anywhere:
  python3 tools/props/make_track_props.py
"""
import json
import math
import random
import re
from pathlib import Path

ROOT = Path(__file__).resolve().parents[2]
ASSETS = ROOT / "assets"

CACTUS, FLOWER_Y, FLOWER_R = "materials/Cactus", "materials/Yellow", "materials/Red"
LEAF, TRUNK, BARK = "materials/Green", "materials/PalmTrunk", "materials/TrackPath"
ROCK, STONE, ADOBE, ADOBE_DARK = "materials/Rock", "materials/TrackEdge", "materials/DesertGround", "materials/Sand"


def r3(v):
    return [round(float(x), 3) for x in v]


def part(name, mesh, material, position=(0, 0, 0), scale=(1, 1, 1), rotation=(0, 0, 0), **extra):
    obj = {"name": name, "position": r3(position)}
    if any(rotation):
        obj["rotation"] = r3(rotation)
    obj["scale"] = r3(scale)
    obj["components"] = [{"type": "MeshRenderer", "fields": {"mesh": mesh, "materials": [material]}}]
    obj.update(extra)
    return obj


def upright(name, mesh, material, base, height, width, depth=None, rotation=(0, 0, 0)):
    """A Capsule/Cylinder (2 units tall), Box or Sphere standing with its foot at `base`."""
    depth = width if depth is None else depth
    tall = 2.0 if mesh in ("Capsule", "Cylinder") else 1.0
    x, y, z = base
    return part(name, mesh, material, (x, y + height / 2, z), (width, height / tall, depth), rotation)


def limb(name, mesh, material, start, end, thickness):
    """A Cylinder or Capsule from `start` to `end`."""
    sx, sy, sz = start
    ex, ey, ez = end
    dx, dy, dz = ex - sx, ey - sy, ez - sz
    length = math.sqrt(dx * dx + dy * dy + dz * dz)
    # Turn +y onto the direction: pitch about x, then yaw about y (Euler order z, x, y).
    pitch = math.degrees(math.atan2(math.hypot(dx, dz), dy))
    yaw = math.degrees(math.atan2(dx, dz))
    return part(name, mesh, material, ((sx + ex) / 2, (sy + ey) / 2, (sz + ez) / 2),
                (thickness, length / 2, thickness), (pitch, yaw, 0))


def prop(name, parts, shadow):
    return {"name": name, "components": [{"type": "BlobShadow", "fields": {"radius": round(shadow, 3)}}],
            "children": parts}


# ---- eatable props ------------------------------------------------------------------------------------

def saguaro(rng, index):
    height = 1.7 + 0.25 * index + rng.uniform(0, 0.2)
    width = 0.42 + 0.03 * index
    parts = [upright("Trunk", "Capsule", CACTUS, (0, 0, 0), height, width)]
    arms = [1, 2, 2, 3][index]
    for a in range(arms):
        side = -1 if a % 2 else 1
        yaw = rng.uniform(-30, 30) + (90 if a == 2 else 0)
        start_y = height * rng.uniform(0.35, 0.6)
        reach = width * 0.5 + rng.uniform(0.25, 0.4)
        dx = side * reach * math.cos(math.radians(yaw))
        dz = reach * math.sin(math.radians(yaw))
        elbow = (dx, start_y, dz)
        parts.append(limb(f"Arm {a + 1}", "Capsule", CACTUS, (0, start_y, 0), elbow, width * 0.55))
        rise = rng.uniform(0.45, 0.8)
        parts.append(limb(f"Arm {a + 1} Up", "Capsule", CACTUS, elbow, (dx, start_y + rise, dz), width * 0.5))
    if index == 3:
        parts.append(part("Flower", "Sphere", FLOWER_R, (0, height, 0), (0.22, 0.12, 0.22)))
    return prop(f"Cactus{index + 1}", parts, width * 1.6)


def barrel(rng, index):
    size = 0.6 + 0.12 * index
    parts = [upright("Barrel", "Sphere", CACTUS, (0, 0, 0), size * 1.15, size)]
    flower = FLOWER_Y if index % 2 == 0 else FLOWER_R
    for f in range(3 + index):
        angle = 2 * math.pi * f / (3 + index) + rng.uniform(0, 0.3)
        rad = size * 0.15
        parts.append(part(f"Flower {f + 1}", "Sphere", flower,
                          (rad * math.cos(angle), size * 1.12, rad * math.sin(angle)), (0.13, 0.09, 0.13)))
    if index >= 2:  # a small pup at the foot
        parts.append(upright("Pup", "Sphere", CACTUS, (size * 0.55, 0, -size * 0.2), size * 0.5, size * 0.45))
    return prop(f"Cactus{index + 5}", parts, size * 0.8)


def prickly_pear(rng, index):
    pad = 0.55 + 0.08 * index
    parts = [upright("Base Pad", "Sphere", CACTUS, (0, 0, 0), pad * 1.2, pad, pad * 0.3)]
    tips = [(0.0, pad * 1.1, 0.0)]
    for p in range(3 + index):
        x0, y0, z0 = tips[rng.randrange(len(tips))]
        tilt = rng.uniform(-40, 40)
        yaw = rng.uniform(-60, 60)
        size = pad * rng.uniform(0.6, 0.85)
        cx = x0 + math.sin(math.radians(tilt)) * size * 0.5
        cy = y0 + math.cos(math.radians(tilt)) * size * 0.45
        parts.append(part(f"Pad {p + 1}", "Sphere", CACTUS, (cx, cy, z0), (size * 0.85, size, size * 0.28),
                          (0, yaw, -tilt)))
        tips.append((cx + math.sin(math.radians(tilt)) * size * 0.4, cy + size * 0.4, z0))
        if rng.random() < 0.5:
            parts.append(part(f"Fruit {p + 1}", "Sphere", FLOWER_R, (cx, cy + size * 0.5, z0), (0.1, 0.14, 0.1)))
    return prop(f"Cactus{index + 9}", parts, pad * 0.9)


def dead_tree(rng, index):
    height = 1.8 + 0.35 * index
    width = 0.2 + 0.03 * index
    lean = rng.uniform(-8, 8)
    parts = [upright("Trunk", "Cylinder", BARK, (0, 0, 0), height, width, rotation=(0, 0, lean * 0.2))]
    top = height * 0.95
    for b in range(3 + index):
        start_y = height * rng.uniform(0.45, 0.9)
        yaw = 360 * b / (3 + index) + rng.uniform(-25, 25)
        reach = rng.uniform(0.5, 0.9) + 0.1 * index
        rise = rng.uniform(0.3, 0.8)
        end = (reach * math.sin(math.radians(yaw)), start_y + rise, reach * math.cos(math.radians(yaw)))
        parts.append(limb(f"Branch {b + 1}", "Cylinder", BARK, (0, start_y, 0), end, width * 0.45))
        if rng.random() < 0.6:  # a twig off the branch's end
            twig_end = (end[0] * 1.3, end[1] + rng.uniform(0.2, 0.45), end[2] * 1.3 + rng.uniform(-0.2, 0.2))
            parts.append(limb(f"Twig {b + 1}", "Cylinder", BARK, end, twig_end, width * 0.25))
    parts.append(limb("Crown", "Cylinder", BARK, (0, top * 0.8, 0), (rng.uniform(-0.2, 0.2), top + 0.4, 0.1), width * 0.4))
    return prop(f"DeadTree{index + 1}", parts, 0.45 + 0.05 * index)


def grass(rng):
    parts = [upright("Tuft", "Sphere", LEAF, (0, 0, 0), 0.25, 0.55)]
    for b in range(9):
        angle = 2 * math.pi * b / 9 + rng.uniform(-0.2, 0.2)
        rad = rng.uniform(0.05, 0.22)
        height = rng.uniform(0.5, 0.9)
        tilt = rng.uniform(8, 22)
        parts.append(part(f"Blade {b + 1}", "Cone", LEAF if b % 3 else CACTUS,
                          (rad * math.cos(angle), height / 2, rad * math.sin(angle)), (0.09, height, 0.05),
                          (tilt * math.sin(angle), math.degrees(angle), -tilt * math.cos(angle))))
    return prop("Grass1", parts, 0.35)


def palm(rng, index):
    height = 2.6 + 0.22 * index
    width = 0.26 + 0.015 * index
    bend = (0.12 + 0.04 * (index % 4)) * (-1 if index % 2 else 1)
    segments = 5
    parts = [upright("Trunk", "Cylinder", TRUNK, (0, 0, 0), height / segments, width * 1.1)]
    top = (0.0, height / segments, 0.0)
    for s in range(1, segments):
        t = (s + 1) / segments
        nxt = (bend * height * t * t, height * t, 0.0)
        parts.append(limb(f"Trunk {s + 1}", "Cylinder", TRUNK, top, nxt, width * (1.05 - 0.07 * s)))
        top = nxt
    leaves = 5 + index % 4
    for l in range(leaves):
        yaw = 360 * l / leaves + rng.uniform(-12, 12)
        droop = rng.uniform(15, 35)
        length = 1.1 + 0.08 * index + rng.uniform(0, 0.2)
        dx = math.sin(math.radians(yaw)) * length * 0.45
        dz = math.cos(math.radians(yaw)) * length * 0.45
        parts.append(part(f"Leaf {l + 1}", "Sphere", LEAF, (top[0] + dx, top[1] - 0.12, top[2] + dz),
                          (0.32, 0.06, length), (droop, yaw, 0)))
    for c in range(2 + index % 2):
        angle = 2 * math.pi * c / 3
        parts.append(part(f"Coconut {c + 1}", "Sphere", BARK,
                          (top[0] + 0.13 * math.cos(angle), top[1] - 0.2, top[2] + 0.13 * math.sin(angle)),
                          (0.17, 0.17, 0.17)))
    return prop(f"Palm{index + 1}", parts, 0.5)


def rock(rng, index):
    size = 0.9 + 0.15 * index
    parts = [upright("Boulder", "Sphere", ROCK, (0, 0, 0), size * 0.8, size, size * 0.85)]
    for c in range(1 + index):
        angle = rng.uniform(0, 2 * math.pi)
        s = size * rng.uniform(0.35, 0.6)
        mesh = "Box" if (c + index) % 2 else "Sphere"
        parts.append(upright(f"Chunk {c + 1}", mesh, ROCK,
                             (size * 0.45 * math.cos(angle), -s * 0.1, size * 0.45 * math.sin(angle)),
                             s * 0.8, s, s * 0.9, rotation=(rng.uniform(-15, 15), rng.uniform(0, 90), rng.uniform(-15, 15))))
    return prop(f"Rock{index + 1}", parts, size * 0.6)


def stone(rng, index):
    size = 0.45 + 0.07 * index
    parts = [upright("Stone", "Sphere", STONE, (0, 0, 0), size * 0.55, size, size * 0.8)]
    for p in range(index):
        angle = rng.uniform(0, 2 * math.pi)
        s = size * rng.uniform(0.3, 0.5)
        parts.append(upright(f"Pebble {p + 1}", "Sphere", STONE,
                             (size * 0.6 * math.cos(angle), 0, size * 0.6 * math.sin(angle)), s * 0.5, s))
    return prop(f"Stone{index + 1}", parts, size * 0.55)


def eatable_props():
    models = []
    for i in range(4):
        models.append(saguaro(random.Random(100 + i), i))
    for i in range(4):
        models.append(barrel(random.Random(200 + i), i))
    for i in range(4):
        models.append(prickly_pear(random.Random(300 + i), i))
    for i in range(4):
        models.append(dead_tree(random.Random(400 + i), i))
    models.append(grass(random.Random(500)))
    for i in range(8):
        models.append(palm(random.Random(600 + i), i))
    for i in range(5):
        models.append(rock(random.Random(700 + i), i))
    for i in range(4):
        models.append(stone(random.Random(800 + i), i))
    assert len(models) == 34
    return models


# ---- track templates ----------------------------------------------------------------------------------

def trigger_box(name, tag, size, position=(0, 0, 0), id_=None):
    obj = {"name": name, "tag": tag, "position": r3(position),
           "components": [{"type": "BoxCollider", "fields": {"size": r3(size), "isTrigger": True}}]}
    if id_:
        obj = {"id": id_, **obj}
    return obj


def house():
    """An adobe house 2.4 units on a side: the intact model, its trigger, and 27 loose cells (hidden)."""
    cell, count = 0.8, 3
    side = cell * count
    model = {"id": "model", "name": "Model", "children": [
        upright("Walls", "Box", ADOBE, (0, 0, 0), side * 0.8, side),
        upright("Roof", "Box", STONE, (0, side * 0.8, 0), side * 0.2, side + 0.1),
        upright("Door", "Box", TRUNK, (0, 0, -side / 2 - 0.01), 1.1, 0.6, 0.05),
        upright("Window L", "Box", "materials/Blue", (-0.75, 1.0, -side / 2 - 0.01), 0.4, 0.4, 0.05),
        upright("Window R", "Box", "materials/Blue", (0.75, 1.0, -side / 2 - 0.01), 0.4, 0.4, 0.05),
    ]}
    for v in range(4):  # roof beams sticking out of the front
        x = -0.9 + 0.6 * v
        model["children"].append(part(f"Beam {v + 1}", "Cylinder", TRUNK, (x, side * 0.88, -side / 2 - 0.15),
                                      (0.12, 0.2, 0.12), (90, 0, 0)))
    cells = []
    for y in range(count):
        for z in range(count):
            for x in range(count):
                centre = ((x - 1) * cell, (y + 0.5) * cell, (z - 1) * cell)
                material = STONE if y == count - 1 else (ADOBE if (x + y + z) % 2 == 0 else ADOBE_DARK)
                if y == 0 and x == 1 and z == 0:
                    material = TRUNK  # where the door was
                cells.append({
                    "name": f"Cell {len(cells) + 1}", "tag": "DestructibleObstaclePart", "position": r3(centre),
                    "scale": r3((cell * 0.96,) * 3),
                    "components": [
                        {"type": "MeshRenderer", "fields": {"mesh": "Box", "materials": [material]}},
                        {"type": "BoxCollider", "fields": {"isTrigger": True}},
                    ]})
    return {
        "name": "House",
        "components": [
            {"type": "DestructibleObstacle",
             "fields": {"MainModel": "model", "CellsContainer": "cells", "Collider": "intact"}},
            {"type": "BlobShadow", "fields": {"radius": 1.9}},
        ],
        "children": [
            model,
            trigger_box("Intact Trigger", "DestructibleObstacle", (side, side, side), (0, side / 2, 0), "intact"),
            {"id": "cells", "name": "Cells", "active": False, "children": cells},
        ],
    }


def barrier():
    """A lane wall 10 units long on x = its own x; the worm comes from -z."""
    return {
        "name": "Vertical Wall Barrier",
        "components": [{"type": "VerticalWallBarrier",
                        "fields": {"Model": "model", "EnterTrigger": "enter", "ExitTrigger": "exit", "Size": 10}}],
        "children": [
            {"id": "model", "name": "Model", "position": [0, 0.7, 0], "scale": [0.35, 1.4, 1], "children": [
                part("Wall", "Box", STONE, (0, 0, 0), (1, 1, 1)),
                part("Cap", "Box", ADOBE, (0, 0.52, 0), (1.3, 0.08, 1.0)),
            ]},
            trigger_box("Enter", "BarrierEnter", (8, 3, 0.5), (0, 0, -10.5), "enter"),
            trigger_box("Exit", "BarrierExit", (8, 3, 0.5), (0, 1, 0.5), "exit"),
        ],
    }


def floor():
    return {
        "name": "Floor",
        "components": [
            {"type": "Floor", "fields": {"length": 8, "width": 10, "height": 0.2}},
            {"type": "MeshRenderer", "fields": {"mesh": "Box", "materials": [ADOBE]}},
            {"type": "BoxCollider"},
        ],
    }


def windmill():
    blades = [{"name": f"Arm {b + 1}", "rotation": [0, 0, 90 * b], "children": [
        part("Blade", "Box", "materials/Red" if b % 2 else ADOBE, (0, 0.8, 0), (0.25, 1.4, 0.05))]} for b in range(4)]
    return {
        "name": "Windmill",
        "components": [{"type": "BlobShadow", "fields": {"radius": 0.4}}],
        "children": [
            upright("Post", "Cylinder", TRUNK, (0, 0, 0), 3.0, 0.2),
            part("Hub", "Sphere", STONE, (0, 3.0, -0.15), (0.3, 0.3, 0.3)),
            {"name": "Rotor", "position": [0, 3.0, -0.2],
             "components": [{"type": "Rotate", "fields": {"speed": 1, "eulerAngles": [0, 0, 90]}}],
             "children": blades},
        ],
    }


def floating_arrow():
    return {
        "name": "Floating Arrow",
        "children": [
            {"name": "Bob", "components": [{"type": "TopDownTransformAnimator"}], "children": [
                part("Head", "Cone", FLOWER_Y, (0, 1.2, 0.35), (0.7, 0.6, 0.2), (90, 0, 0)),
                part("Shaft", "Box", FLOWER_Y, (0, 1.2, -0.2), (0.25, 0.1, 0.6)),
            ]},
        ],
    }


def showcase():
    """A scene with one of everything, for looking at and for the headless data check."""
    kinds = [m["name"] for m in eatable_props()]
    objects = [
        {"id": "camera", "name": "Main Camera", "tag": "MainCamera", "position": [0, 9, -12], "rotation": [28, 0, 0],
         "components": [{"type": "Camera", "fields": {"fieldOfView": 60, "near": 0.3, "far": 120}}]},
        {"template": "templates/Track/Floor", "id": "floor", "position": [0, -0.1, 8],
         "overrides": [{"path": "", "component": "Floor", "fields": {"length": 24, "width": 34}}]},
    ]
    for i, kind in enumerate(kinds):
        row, col = divmod(i, 9)
        objects.append({"name": kind, "position": [-8 + 2 * col, 0, 2 * row - 4], "rotation": [0, 15 * i, 0],
                        "components": [{"type": "EatableObstacle", "fields": {"obstacle": kind}}]})
    objects += [
        {"template": "templates/Track/House", "id": "house", "position": [-6, 0, 9]},
        {"template": "templates/Track/VerticalWallBarrier", "id": "barrier", "position": [0.5, 0, 20]},
        {"template": "templates/Track/Windmill", "id": "windmill", "position": [6, 0, 10]},
        {"template": "templates/Track/FloatingArrow", "id": "arrow", "position": [2, 0, 6]},
        # The merger switches off whatever carried a merged collider, so each puddle keeps its look on one
        # object and its collider on a child.
        {"name": "Water", "components": [{"type": "CollidersMerger"}], "children": [
            {"name": f"Puddle {i + 1}", "position": [-2 + 2 * i, 0.01, 12], "scale": [0.15, 1, 0.15], "components": [
                {"type": "MeshRenderer", "fields": {"mesh": "Plane", "materials": ["materials/Blue"]}}],
             "children": [{"name": "Collider", "components": [
                 {"type": "MeshRenderer", "fields": {"mesh": "Plane", "materials": ["materials/Blue"]}},
                 {"type": "MeshCollider"}]}]} for i in range(3)]},
    ]
    return {"objects": objects}


# ---- output -------------------------------------------------------------------------------------------

def dump(value):
    text = json.dumps(value, indent=1)
    # Keep vectors on one line: "[\n  1,\n  2\n ]" -> "[1, 2]".
    return re.sub(r"\[\s*(-?[\d.e-]+(?:,\s*-?[\d.e-]+)*)\s*\]",
                  lambda m: "[" + ", ".join(x.strip() for x in m.group(1).split(",")) + "]", text) + "\n"


def write(path, value):
    path.parent.mkdir(parents=True, exist_ok=True)
    path.write_text(dump(value))


def main():
    for model in eatable_props():
        write(ASSETS / "resources" / "EatableObstacles" / f"{model['name']}.json", model)
    track = ASSETS / "templates" / "Track"
    write(track / "House.json", house())
    write(track / "VerticalWallBarrier.json", barrier())
    write(track / "Floor.json", floor())
    write(track / "Windmill.json", windmill())
    write(track / "FloatingArrow.json", floating_arrow())
    write(ROOT / "tests" / "game" / "track" / "TrackShowcase.json", showcase())


if __name__ == "__main__":
    main()
