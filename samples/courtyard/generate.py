#!/usr/bin/env python3
"""Makes the courtyard sample world: draws its pictures, writes the world's text, then loads and
saves it through the engine as the editor does, so the committed files are exactly what a save
writes (JPEG for opaque pictures, BMP for the one with a transparent colour).

    samples/courtyard/generate.py <path of libvornix.so>

Everything here is drawn by this script; see LICENSE."""
import ctypes
import os
import shutil
import struct
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
NAME = "courtyard.wld"


def write_bmp(path, width, height, palette, pixel):
    """An 8-bit palette BMP; pixel(x, y) gives the index, y = 0 the top row."""
    row = (width + 3) & ~3
    pixels = bytearray()
    for y in range(height - 1, -1, -1):
        line = bytes(pixel(x, y) for x in range(width))
        pixels += line + b"\0" * (row - width)
    colours = bytearray()
    for i in range(256):
        r, g, b = palette[i] if i < len(palette) else (0, 0, 0)
        colours += bytes((b, g, r, 0))
    offset = 14 + 40 + len(colours)
    with open(path, "wb") as f:
        f.write(b"BM" + struct.pack("<IHHI", offset + len(pixels), 0, 0, offset))
        f.write(struct.pack("<IiiHHIIiiII", 40, width, height, 1, 8, 0, len(pixels), 2835, 2835, 256, 0))
        f.write(colours)
        f.write(pixels)


def draw_pictures(folder):
    os.makedirs(folder, exist_ok=True)
    # Bricks: two shades of red in courses, grey mortar lines.
    brick = [(150, 60, 45), (175, 80, 55), (120, 120, 115)]

    def brick_pixel(x, y):
        if y % 16 == 15 or (x + (8 if (y // 16) % 2 else 0)) % 32 == 31:
            return 2
        return (x // 32 + y // 16) % 2

    write_bmp(os.path.join(folder, "brick.bmp"), 64, 64, brick, brick_pixel)
    # Grass: eight greens in a fixed speckle.
    grass = [(40 + 8 * i, 100 + 10 * i, 30 + 4 * i) for i in range(8)]
    write_bmp(os.path.join(folder, "grass.bmp"), 64, 64, grass, lambda x, y: (x * 7 + y * 13 + (x * y) % 5) % 8)
    # Window: a blue pane with a cross of lead; index 0 (magenta) is the transparent colour.
    glass = [(255, 0, 255), (90, 140, 200), (40, 40, 50)]

    def glass_pixel(x, y):
        if x < 2 or y < 2 or x > 29 or y > 29:
            return 0
        return 2 if x in (15, 16) or y in (15, 16) else 1

    write_bmp(os.path.join(folder, "glass.bmp"), 32, 32, glass, glass_pixel)


def polygon(name, points, colour=(128, 128, 128), bitmap="NO_BITMAP", transparent=-1):
    text = "\tPOLYGON: %s\n\t\tCOLOR: %d %d %d\n\t\tBITMAP: %s\n\t\tTRANSPARENT: %d\n" % (
        name, colour[0], colour[1], colour[2], bitmap, transparent)
    text += "\t\tROTATED: NO\n\t\tLIGHT_DIMINUTION: 0\n\t\tNUM_OF_POINTS: %d\n" % len(points)
    # A polygon faces the side from which its points run clockwise: the points are given
    # counter-clockwise as seen from the side the polygon shows, and written the other way round.
    for p in reversed(points):
        text += "\t\t\t%g %g %g %g %g 100\n" % p
    return text


def placed(module, x, y, z):
    return ("\tOBJECT:\n\t\tMODULE_NAME: %s\n\t\tMATRIX:\n\t\t\t1 0 0 0\n\t\t\t0 1 0 0\n\t\t\t0 0 1 0\n"
            "\t\t\t%g %g %g 1\n\tEND_OBJECT:\n" % (module, x, y, z))


def quad(name, corner, along, up, **look):
    """The face corner, corner + along, corner + along + up, corner + up: it shows to the side
    along x up points to, with its picture upright along `up`."""
    c, a, u = corner, along, up
    at = lambda i, j: tuple(c[k] + i * a[k] + j * u[k] for k in range(3))
    return polygon(name, [at(0, 0) + (0, 63), at(1, 0) + (63, 63), at(1, 1) + (63, 0), at(0, 1) + (0, 0)], **look)


def box(name, low, high, **look):
    """A closed box between two corners, every face showing outwards, so it shows from every side."""
    (x0, y0, z0), (x1, y1, z1) = low, high
    dx, dy, dz = x1 - x0, y1 - y0, z1 - z0
    return (quad(name + "_front", (x0, y0, z0), (dx, 0, 0), (0, 0, dz), **look) +
            quad(name + "_back", (x1, y1, z0), (-dx, 0, 0), (0, 0, dz), **look) +
            quad(name + "_left", (x0, y1, z0), (0, -dy, 0), (0, 0, dz), **look) +
            quad(name + "_right", (x1, y0, z0), (0, dy, 0), (0, 0, dz), **look) +
            quad(name + "_top", (x0, y0, z1), (dx, 0, 0), (0, dy, 0), **look) +
            quad(name + "_bottom", (x0, y1, z0), (dx, 0, 0), (0, -dy, 0), **look))


def world_text():
    # Pictures are named without an extension: a load then reads whichever file a save wrote
    # (JPEG for an opaque picture, BMP for one with a transparent colour).
    tower = box("wall", (-20, 0, 0), (20, 20, 120), bitmap="brick")
    tower += polygon("window", [(-8, -1, 70, 0, 31), (8, -1, 70, 31, 31), (8, -1, 100, 31, 0), (-8, -1, 100, 0, 0)],
                     bitmap="glass", transparent=0)
    return ("BEGIN_DESIGN:\n\n"
            "ATMOSPHERE: 150 170 200 FOG: 0.0020  LIGHT: 2\n\n"
            "CAMERA: gate\n\tLOCATION: 0 -400 120\n\tDIRECTION: 0 1 0\n\tVIEW_FIELD: 60\n\tCULLING_DEPTH: 0\n"
            "\tEYE_DISTANCE: 4\n\tTRACK: NO_TRACK\n\tCHASE: NO_CHASE\n\tCHASE_TYPE: NO_CHASE 0\n"
            "\tCHASE_DISTANCE: 0\n\tPHYSICS: SPEED: 0 0 0 FORCE: 0 0 0 MAX_SPEED: 0 FRICTION: 0 ELASTICITY: 0\n"
            "END_CAMERA: gate\n\n"
            "TRACK: patrol\n\tCYCLIC: YES\n\t-200 -200 50\n\t200 -200 50\n\t200 200 50\n\t-200 200 50\n"
            "END_TRACK: patrol\n\n"
            "LIGHT: lantern\n\tLOCATION: 0 0 200\n\tDIRECTION: 0 0 -1\n\tCOLOR: 255 220 160\n"
            "\tAMBIENT: 0.25 0.75 0.125 1\n\tRAYTRACING: NO\n\tDISTANCE: 600\n\tTARGET: GROUP NULL\n"
            "\tAUTO: YES LIGHT_ADD\n\tTYPE: LIGHT_DEFAULT_POINTED_LIGHT\nEND_LIGHT: lantern\n\n"
            "BEGIN_MODULE: tower\n" + tower + "END_MODULE: tower\n\n"
            "BEGIN_MODULE: keep\n" + keep_polygons() + placed("tower", -100, 0, 0) + placed("tower", 100, 0, 0) +
            "END_MODULE: keep\n\n"
            "BEGIN_MODULE: MAIN\n" +
            polygon("ground", [(-300, -300, 0, 0, 63), (300, -300, 0, 63, 63), (300, 300, 0, 63, 0),
                               (-300, 300, 0, 0, 0)], bitmap="grass") +
            placed("keep", 0, 100, 0) + "END_MODULE: MAIN\n\nEND_DESIGN:\n")


def keep_polygons():
    """A lean-to roof between the towers: a closed wedge, its slope facing the gate."""
    red = dict(colour=(160, 40, 30))
    low, high = -120, 120
    eaves, ridge, back = (0, 120), (40, 160), (40, 120)  # (y, z) of the wedge's edges

    def end(x, edges):
        return [(x, y, z, 0, 0) for y, z in edges]

    return (quad("roof", (low, 0, 120), (high - low, 0, 0), (0, 40, 40), **red) +
            quad("roof_back", (high, 40, 120), (low - high, 0, 0), (0, 0, 40), **red) +
            quad("roof_under", (low, 40, 120), (high - low, 0, 0), (0, -40, 0), **red) +
            polygon("roof_left", end(low, [eaves, ridge, back]), **red) +
            polygon("roof_right", end(high, [eaves, back, ridge]), **red))


def save_as_the_editor_does(library, source, target_folder):
    """The editor's load (root group, save flags, its four cameras) and its save flags 4611."""
    lib = ctypes.CDLL(library)
    h = ctypes.c_uint32
    for name, res, args in [
        ("VORNIX_engine_load_world", ctypes.c_int, [ctypes.c_char_p] * 3 + [ctypes.c_int]),
        ("VORNIX_group_get_using_name", h, [ctypes.c_char_p]),
        ("VORNIX_group_create", h, [ctypes.c_char_p]),
        ("VORNIX_group_get_first_group", h, []),
        ("VORNIX_group_get_next", h, [h]),
        ("VORNIX_group_get_father_group", h, [h]),
        ("VORNIX_group_set_father_group", ctypes.c_int, [h, h]),
        ("VORNIX_camera_get_first_camera", h, []),
        ("VORNIX_camera_get_next_camera", h, [h]),
        ("VORNIX_camera_set_save_flag", ctypes.c_int, [h, ctypes.c_int]),
        ("VORNIX_track_get_first_track", h, []),
        ("VORNIX_track_get_next", h, [h]),
        ("VORNIX_track_set_save_flag", ctypes.c_int, [h, ctypes.c_int]),
        ("VORNIX_background_get_first_background", h, []),
        ("VORNIX_background_get_next", h, [h]),
        ("VORNIX_background_set_save_flag", ctypes.c_int, [h, ctypes.c_int]),
        ("VORNIX_camera_create", h, [ctypes.c_char_p]),
        ("VORNIX_engine_set_atmospheric_effect_intensity", None, [ctypes.c_double]),
        ("VORNIX_engine_save", ctypes.c_int, [ctypes.c_char_p, h, ctypes.c_int]),
    ]:
        f = getattr(lib, name)
        f.restype = res
        f.argtypes = args
    folder = os.path.dirname(source)
    if lib.VORNIX_engine_load_world(source.encode(), b"", (folder + "/bitmaps").encode(), 4) != 0:
        sys.exit("the engine did not load " + source)
    root = lib.VORNIX_group_get_using_name(b"the_world") or lib.VORNIX_group_create(b"the_world")
    g = lib.VORNIX_group_get_first_group()
    while g:
        if g != root and lib.VORNIX_group_get_father_group(g) == 0:
            lib.VORNIX_group_set_father_group(g, root)
        g = lib.VORNIX_group_get_next(g)
    for first, nxt, flag in [("camera_get_first_camera", "camera_get_next_camera", "camera_set_save_flag"),
                             ("track_get_first_track", "track_get_next", "track_set_save_flag"),
                             ("background_get_first_background", "background_get_next", "background_set_save_flag")]:
        e = getattr(lib, "VORNIX_" + first)()
        while e:
            getattr(lib, "VORNIX_" + flag)(e, 1)
            e = getattr(lib, "VORNIX_" + nxt)(e)
    lib.VORNIX_engine_set_atmospheric_effect_intensity(0.0)
    for i in range(4):
        lib.VORNIX_camera_create(b"camera%d" % i)
    if lib.VORNIX_engine_save(os.path.join(target_folder, NAME).encode(), root, 4611) != 0:
        sys.exit("the engine did not save the world")


def main():
    if len(sys.argv) == 5 and sys.argv[1] == "--resave":
        os.chdir(os.path.dirname(sys.argv[3]))
        save_as_the_editor_does(sys.argv[2], sys.argv[3], sys.argv[4])
        return
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    library = os.path.abspath(sys.argv[1])
    work = tempfile.mkdtemp(prefix="courtyard-source-")
    draw_pictures(os.path.join(work, "bitmaps"))
    with open(os.path.join(work, NAME), "w", newline="\n") as f:
        f.write(world_text())
    os.chdir(work)  # the engine writes its logs into the current folder
    # Two passes, each in a process of its own (the engine keeps the pictures it has read across
    # loads). The first turns the drawn pictures into the files a save writes. The second reads
    # them back: the colour of a polygon is the average of its picture as read, so its world file
    # is the one an open and save of those same pictures writes again.
    once, twice = os.path.join(work, "once"), os.path.join(work, "twice")
    os.makedirs(once)
    os.makedirs(twice)
    resave = [sys.executable, os.path.abspath(__file__), "--resave", library]
    subprocess.run(resave + [os.path.join(work, NAME), once], check=True)
    pictures = sorted(os.listdir(os.path.join(once, "bitmaps")))
    subprocess.run(resave + [os.path.join(once, NAME), twice], check=True)
    shutil.rmtree(os.path.join(HERE, "bitmaps"), ignore_errors=True)
    os.makedirs(os.path.join(HERE, "bitmaps"))
    for name in pictures:  # not the caches the second load left beside them
        shutil.copyfile(os.path.join(once, "bitmaps", name), os.path.join(HERE, "bitmaps", name))
    shutil.copyfile(os.path.join(twice, NAME), os.path.join(HERE, NAME))
    os.chdir(HERE)
    shutil.rmtree(work)


if __name__ == "__main__":
    main()
