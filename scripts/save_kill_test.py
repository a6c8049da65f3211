#!/usr/bin/env python3
"""Kills world saves at random moments and checks what they leave.

For each world format (and, for text worlds, one file or one file per group) it saves a world of
60 000 polygons over the old files of another version of it, kills the saving process with
SIGKILL at a random moment of the save (a third of the kills anywhere in it, a third in its last
fifth, a third as soon as the first old file is kept aside, just before the renames), and
checks that:
  - the files are the old set or the new set, byte for byte (a text world saved as one file per
    group is looked at after a load of it, which puts back the old set of a save killed among its
    renames);
  - the next save gives the new set byte for byte, with nothing else left in the folder (no
    temporary file, no aside copy).

    python3 scripts/save_kill_test.py [--build build] [--kills 30] [--polygons 60000]

It runs the engine library of the build through ctypes, each save in a process of its own, and
prints one line per format and a summary; the exit code is 1 when any kill left something wrong.
"""
import argparse
import ctypes
import os
import random
import shutil
import signal
import subprocess
import sys
import tempfile
import time

EDITOR_MODE = 0x4 | 0x10000  # editor mode, no bitmaps
# Saves without recomputing the points' normals, as the tests do: the save itself is what is timed.
NO_NORMALS = 0x1000
LEFTOVER_PREFIX = ".vxsave~"

FORMATS = [
    # name, target file, save flags
    ("wld, one file per group", "w.wld", NO_NORMALS | 0x20),
    ("wld, one file", "w.wld", NO_NORMALS),
    ("VORNIX", "w.VORNIX", NO_NORMALS),
    ("x", "w.x", NO_NORMALS),
    ("raw", "w.raw", NO_NORMALS),
]


def square(z, i):
    x, y = (i % 200) * 1.5, (i // 200) * 1.5
    return ("\tPOLYGON: p%d\n\t\tCOLOR: 10 20 30\n\t\tBITMAP: NO_BITMAP\n\t\tTRANSPARENT: -1\n\t\tROTATED: NO\n"
            "\t\tLIGHT_DIMINUTION: 0\n\t\tNUM_OF_POINTS: 4\n"
            "\t\t\t%g %g %g 0 0 100\n\t\t\t%g %g %g 1 0 100\n\t\t\t%g %g %g 1 1 100\n\t\t\t%g %g %g 0 1 100\n"
            % (i, x, y, z, x + 1, y, z, x + 1, y + 1, z + i % 7, x, y + 1, z))


def world_text(polygons, version, groups=12):
    """A main module with `groups` modules placed in it, the polygons shared among them all."""
    per_module = polygons // (groups + 1)
    parts = ["BEGIN_DESIGN:\n"]
    for g in range(groups):
        parts.append("BEGIN_MODULE: part%d\n" % g)
        parts.extend(square(version + g, g * per_module + i) for i in range(per_module))
        parts.append("END_MODULE: part%d\n" % g)
    parts.append("BEGIN_MODULE: MAIN\n")
    parts.extend(square(version, groups * per_module + i) for i in range(polygons - groups * per_module))
    for g in range(groups):
        parts.append("\tOBJECT:\n\t\tMODULE_NAME: part%d\n\t\tMATRIX:\n\t\t\t1 0 0 0\n\t\t\t0 1 0 0\n"
                     "\t\t\t0 0 1 0\n\t\t\t%d 0 0 1\n\tEND_OBJECT:\n" % (g, 400 * (g + 1)))
    parts.append("END_MODULE: MAIN\nEND_DESIGN:\n")
    return "".join(parts)


# --- the child: one engine, one load, one save --------------------------------------------------

def child(library, world_folder, world_name, target, flags):
    engine = ctypes.CDLL(library)
    engine.VORNIX_engine_load_world.argtypes = [ctypes.c_char_p] * 3 + [ctypes.c_int]
    engine.VORNIX_group_get_using_name.argtypes = [ctypes.c_char_p]
    engine.VORNIX_group_get_using_name.restype = ctypes.c_uint32
    engine.VORNIX_engine_save.argtypes = [ctypes.c_char_p, ctypes.c_uint32, ctypes.c_int]
    if engine.VORNIX_engine_load_world(world_name.encode(), world_folder.encode(), b"bitmaps", EDITOR_MODE) != 0:
        print("load failed", flush=True)
        return 2
    if target == "-":
        print("loaded", flush=True)
        return 0
    root = engine.VORNIX_group_get_using_name(b"the_world")
    print("loaded", flush=True)
    result = engine.VORNIX_engine_save(target.encode(), root, int(flags))
    print("saved %d" % result, flush=True)
    return 0 if result == 0 else 1


# --- the parent ---------------------------------------------------------------------------------

class Runner:
    def __init__(self, library, scratch):
        self.library = library
        self.scratch = scratch
        self.env = dict(os.environ, HOME=scratch, XDG_CONFIG_HOME=os.path.join(scratch, "config"),
                        XDG_STATE_HOME=os.path.join(scratch, "state"), XDG_DATA_HOME=os.path.join(scratch, "data"))

    def start(self, world_folder, world_name, target, flags):
        return subprocess.Popen([sys.executable, __file__, "--child", self.library, world_folder, world_name, target,
                                 str(flags)], stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, env=self.env,
                                cwd=self.scratch, text=True)

    def run(self, world_folder, world_name, target, flags):
        """A whole save: its result, and how long the save took after the load."""
        process = self.start(world_folder, world_name, target, flags)
        process.stdout.readline()
        began = time.monotonic()
        line = process.stdout.readline()
        took = time.monotonic() - began
        process.wait()
        if not line.startswith("saved 0"):
            raise RuntimeError("save of %s failed: %r" % (target, line))
        return took

    def load(self, folder, name):
        process = self.start(folder, name, "-", 0)
        process.communicate()


def files_of(folder):
    found = {}
    for name in sorted(os.listdir(folder)):
        with open(os.path.join(folder, name), "rb") as f:
            found[name] = f.read()
    return found


def put_files(folder, files):
    shutil.rmtree(folder)
    os.mkdir(folder)
    for name, data in files.items():
        with open(os.path.join(folder, name), "wb") as f:
            f.write(data)


def without_leftovers(files):
    return {name: data for name, data in files.items() if not name.startswith(LEFTOVER_PREFIX)}


def wait_for_aside(folder, process, longest):
    """Until the first old file is kept aside, the save ends or `longest` seconds go by."""
    end = time.monotonic() + longest
    while time.monotonic() < end and process.poll() is None:
        if any(name.endswith(".old") for name in os.listdir(folder)):
            return



def describe(when, found, old, new):
    print("  %s:" % when)
    for name in sorted(set(found) | set(old) | set(new)):
        data = found.get(name)
        print("    %-32s %s" % (name, "missing" if data is None else "%d bytes, %s" % (
            len(data), "old" if data == old.get(name) else "new" if data == new.get(name) else "neither")))


def run_format(runner, worlds, name, target, flags, kills, rng):
    base = os.path.join(runner.scratch, "out")
    os.makedirs(base, exist_ok=True)
    folder = tempfile.mkdtemp(dir=base)
    path = os.path.join(folder, target)
    # The old set and the new set, each saved whole.
    runner.run(worlds, "old.wld", path, flags)
    old = files_of(folder)
    put_files(folder, {})
    save_time = runner.run(worlds, "new.wld", path, flags)
    new = files_of(folder)
    assert old != new
    counts = {"old": 0, "new": 0, "old after a load": 0, "wrong": 0}
    leftovers_seen = leftovers_after = 0
    for kill_number in range(kills):
        put_files(folder, old)
        process = runner.start(worlds, "new.wld", path, flags)
        process.stdout.readline()  # loaded: the save begins
        moment = kill_number % 3
        if moment == 0:  # anywhere in the save
            time.sleep(rng.uniform(0, save_time * 1.1))
        elif moment == 1:  # in its last fifth, where the files are synced and renamed
            time.sleep(rng.uniform(save_time * 0.8, save_time * 1.05))
        else:  # among the renames: an old file is kept aside just before its new one goes in
            wait_for_aside(folder, process, save_time * 3)
        process.send_signal(signal.SIGKILL)
        process.wait()
        process.stdout.close()
        left = files_of(folder)
        leftovers_seen += len(left) - len(without_leftovers(left))
        state = without_leftovers(left)
        if state == old:
            counts["old"] += 1
        elif state == new:
            counts["new"] += 1
        else:
            # Killed among the renames of a set: a load puts the old set back.
            runner.load(folder, target)
            if without_leftovers(files_of(folder)) == old:
                counts["old after a load"] += 1
            else:
                counts["wrong"] += 1
                describe("after the kill", left, old, new)
        runner.run(worlds, "new.wld", path, flags)
        after = files_of(folder)
        leftovers_after += len(after) - len(without_leftovers(after))
        if after != new:
            counts["wrong"] += 1
            describe("after the next save", after, old, new)
    shutil.rmtree(folder)
    files = len(new)
    print("%-26s %d file%s, %.2f s a save, %d kills: old %d, new %d, old after a load %d, wrong %d; "
          "leftovers found after the kills %d, after the next saves %d" % (
              name, files, "" if files == 1 else "s", save_time, kills, counts["old"], counts["new"],
              counts["old after a load"], counts["wrong"], leftovers_seen, leftovers_after), flush=True)
    return counts["wrong"] == 0


def main():
    if len(sys.argv) > 1 and sys.argv[1] == "--child":
        return child(*sys.argv[2:7])
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--build", default=os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "build"))
    parser.add_argument("--kills", type=int, default=30)
    parser.add_argument("--polygons", type=int, default=60000)
    parser.add_argument("--seed", type=int, default=None)
    parser.add_argument("--only", default=None, help="the formats whose name begins with this")
    args = parser.parse_args()
    library = os.path.abspath(os.path.join(args.build, "lib", "libvornix.so"))
    if not os.path.exists(library):
        print("no engine library at %s: build first (make build)" % library)
        return 2
    seed = args.seed if args.seed is not None else int(time.time())
    rng = random.Random(seed)
    print("seed %d, %d polygons" % (seed, args.polygons))
    scratch = tempfile.mkdtemp(prefix="save_kill_")
    try:
        worlds = os.path.join(scratch, "worlds")
        os.mkdir(worlds)
        for version, name in ((0, "old.wld"), (1, "new.wld")):
            with open(os.path.join(worlds, name), "w", newline="\r\n") as f:
                f.write(world_text(args.polygons, version))
        runner = Runner(library, scratch)
        ok = True
        for name, target, flags in FORMATS:
            if args.only and not name.startswith(args.only):
                continue
            ok = run_format(runner, worlds, name, target, flags, args.kills, rng) and ok
        print("all kills left the old or the new files" if ok else "SOME KILLS LEFT A WRONG SET")
        return 0 if ok else 1
    finally:
        shutil.rmtree(scratch, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())
