#!/usr/bin/env python3
"""Makes the sample models of the model gallery, in two folders, as the editor's Add to Gallery
writes them: each model a group saved alone by the engine (save flags 579) at the origin, its
pictures in the folder's bitmaps/, and beside it a preview named like the model with ".jpg" that
holds a 24-bit BMP picture of it.

    samples/models/generate.py <path of libvornix.so>

Everything here is drawn by this script; see LICENSE."""
import ctypes
import os
import shutil
import struct
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "courtyard"))
from generate import box, draw_pictures, polygon, quad  # noqa: E402  (the courtyard's drawing)

PREVIEW = 124


def write_preview(path, colour, shape):
    """A 24-bit BMP of PREVIEW x PREVIEW pixels: the shape's pixels in the colour on white."""
    row = (PREVIEW * 3 + 3) & ~3
    pixels = bytearray()
    for y in range(PREVIEW - 1, -1, -1):
        line = bytearray()
        for x in range(PREVIEW):
            r, g, b = colour if shape(x, y) else (255, 255, 255)
            line += bytes((b, g, r))
        pixels += line + b"\0" * (row - len(line))
    with open(path, "wb") as f:
        f.write(b"BM" + struct.pack("<IHHI", 54 + len(pixels), 0, 0, 54))
        f.write(struct.pack("<IiiHHIIiiII", 40, PREVIEW, PREVIEW, 1, 24, 0, len(pixels), 2835, 2835, 0, 0))
        f.write(pixels)


def crate():
    return box("crate", (-20, -20, 0), (20, 20, 40), bitmap="brick")


def table():
    wood = dict(colour=(140, 95, 50))
    text = box("table_top", (-40, -25, 36), (40, 25, 40), **wood)
    for i, (x, y) in enumerate([(-36, -21), (32, -21), (-36, 17), (32, 17)]):
        text += box("table_leg%d" % i, (x, y, 0), (x + 4, y + 4, 36), **wood)
    return text


def tower():
    return box("tower", (-15, -15, 0), (15, 15, 90), bitmap="brick") + box(
        "tower_roof", (-18, -18, 90), (18, 18, 96), colour=(160, 40, 30))


def hut():
    return box("hut", (-30, -25, 0), (30, 25, 35), bitmap="grass") + quad(
        "hut_roof", (-32, -27, 35), (64, 0, 0), (0, 54, 0), colour=(120, 70, 40))


MODELS = [  # folder, file, group, polygons, preview colour, preview shape
    ("Props", "Crate.kelmar", "Crate", crate, (170, 80, 55), lambda x, y: 22 <= x < 102 and 22 <= y < 102),
    ("Props", "Table.kelmar", "Table", table, (140, 95, 50),
     lambda x, y: (30 <= y < 42 and 10 <= x < 114) or (42 <= y < 110 and (14 <= x < 22 or 102 <= x < 110))),
    ("Buildings", "Tower.kelmar", "Tower", tower, (150, 60, 45), lambda x, y: 42 <= x < 82 and 6 <= y < 118),
    ("Buildings", "Hut.wld", "Hut", hut, (80, 130, 50),
     lambda x, y: (60 <= y < 114 and 20 <= x < 104) or (30 <= y < 60 and abs(x - 62) < (y - 30) * 1.4 + 4)),
]


def world_text(group, polygons):
    return ("BEGIN_DESIGN:\n\nBEGIN_MODULE: %s\n%sEND_MODULE: %s\n\nBEGIN_MODULE: MAIN\n"
            "\tOBJECT:\n\t\tMODULE_NAME: %s\n\t\tMATRIX:\n\t\t\t1 0 0 0\n\t\t\t0 1 0 0\n\t\t\t0 0 1 0\n"
            "\t\t\t0 0 0 1\n\tEND_OBJECT:\nEND_MODULE: MAIN\n\nEND_DESIGN:\n" % (group, polygons, group, group))


def save_model(library, source, group, target):
    """Loads the model's world and saves its group alone at the origin, as Add to Gallery does."""
    lib = ctypes.CDLL(library)
    h = ctypes.c_uint32
    vec = ctypes.c_double * 3
    for name, res, args in [
        ("VORNIX_engine_load_world", ctypes.c_int, [ctypes.c_char_p] * 3 + [ctypes.c_int]),
        ("VORNIX_group_get_using_name", h, [ctypes.c_char_p]),
        ("VORNIX_group_set_location", ctypes.c_int, [h, vec]),
        ("VORNIX_engine_save", ctypes.c_int, [ctypes.c_char_p, h, ctypes.c_int]),
    ]:
        f = getattr(lib, name)
        f.restype = res
        f.argtypes = args
    folder = os.path.dirname(source)
    if lib.VORNIX_engine_load_world(source.encode(), b"", (folder + "/bitmaps").encode(), 4) != 0:
        sys.exit("the engine did not load " + source)
    g = lib.VORNIX_group_get_using_name(group.encode())
    if not g:
        sys.exit("no group " + group)
    lib.VORNIX_group_set_location(g, vec(0, 0, 0))
    if lib.VORNIX_engine_save(target.encode(), g, 579) != 0:
        sys.exit("the engine did not save " + target)


def main():
    if len(sys.argv) == 6 and sys.argv[1] == "--save":
        os.chdir(os.path.dirname(sys.argv[3]))
        save_model(sys.argv[2], sys.argv[3], sys.argv[4], sys.argv[5])
        return
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    library = os.path.abspath(sys.argv[1])
    import subprocess
    work = tempfile.mkdtemp(prefix="models-source-")
    draw_pictures(os.path.join(work, "bitmaps"))
    for folder in {m[0] for m in MODELS}:
        shutil.rmtree(os.path.join(HERE, folder), ignore_errors=True)
        os.makedirs(os.path.join(HERE, folder, "bitmaps"))
    for folder, file, group, polygons, colour, shape in MODELS:
        source = os.path.join(work, group + ".wld")
        with open(source, "w", newline="\n") as f:
            f.write(world_text(group, polygons()))
        out = os.path.join(work, "out-" + group)
        os.makedirs(out)
        # Each save in a process of its own: the engine keeps what it has read across loads.
        subprocess.run([sys.executable, os.path.abspath(__file__), "--save", library, source, group,
                        os.path.join(out, file)], check=True)
        shutil.copyfile(os.path.join(out, file), os.path.join(HERE, folder, file))
        pictures = os.path.join(out, "bitmaps")
        if os.path.isdir(pictures):
            for name in sorted(os.listdir(pictures)):
                if name.endswith("_swap"):
                    continue
                shutil.copyfile(os.path.join(pictures, name), os.path.join(HERE, folder, "bitmaps", name))
        write_preview(os.path.join(HERE, folder, os.path.splitext(file)[0] + ".jpg"), colour, shape)
    shutil.rmtree(work)


if __name__ == "__main__":
    main()
