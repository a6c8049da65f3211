#!/usr/bin/env python3
"""Times the rows a designer waits on, each beside its anchor, on one pinned CPU (bench/README.md).

    scripts/bench_rows.py [--build build] [--cpu 0] [--runs 3] [--warmup 0.5]

Runs each program of the table --runs times, one process a run, pinned to one CPU with taskset,
only its rows and their anchors, the programs taking turns so that a busy moment of the machine
falls on all of them alike. Every row runs for --warmup seconds (at least one iteration) before it
is timed: a row's first iteration pays for what the program meets the first time (memory it makes
room in, caches it fills), and a row whose first iteration takes longer than Google Benchmark's
least time would otherwise be timed on that iteration alone. What a first time costs the designer
is a row of its own. For every row it prints the median time of the row and of its anchor,
the median of the per-run ratios row/anchor with their spread (lowest to highest), the same ratio
of processor times (which leave out the slices other processes were given on the CPU), and the
row's time in each run. The anchor is timed in the same run as its row, so a run slower than another for the
whole machine's sake moves both; the gizmo's step takes its anchor in turns with it, step by step.
"""
import argparse
import re
import statistics
import sys
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent))
from bench_pairs import run_json  # noqa: E402

# (what a designer waits on, program, row, anchor), as Google Benchmark names them. An anchor
# "row[counter]" is a counter of the row itself, for a row that takes its anchor in turns with it;
# its ratio is then the row's own "<...>_per_anchor" counter.
ROWS = [
    ("the four views, 100 000 quads", "bench_viewports",
     "BM_UpdateCameras/textured:0", "BM_EngineAlone/textured:0"),
    (".wld load, 100 000 polygons", "bench_wld",
     "BM_WldLoad/polygons:100000/first:0", "BM_FromCharsFileAnchor/polygons:100000/fresh:0"),
    (".wld save, 100 000 polygons", "bench_wld",
     "BM_WldSave/100000", "BM_FprintfSaveAnchor/100000"),
    ("reduction, 100 000 to 10 000 triangles", "bench_reduction",
     "BM_Reduce/mesh:0/target:10000/free:0", "BM_MeshoptAnchor/mesh:0/target:10000"),
    ("gizmo step, 300 000 points", "bench_gizmo", "BM_StepBesideAnchor", "BM_StepBesideAnchor[anchor_ms]"),
    # The same step with the coordinate correction on, row and anchor apart: the heavier step, and
    # what the spread of a row timed apart from its anchor is.
    ("gizmo step, correction on, apart", "bench_gizmo", "BM_Step/polygons:0/rotate:0", "BM_GroupMoveAnchor"),
    ("Populate, 200 000 groups", "bench_group_tree", "BM_Populate/200000", "BM_WalkGroupList/200000"),
    # The tree's first fill of a world this size, against its fill once warm.
    ("Populate's first fill, 200 000 groups", "bench_group_tree", "BM_PopulateFirst/200000", "BM_Populate/200000"),
    ("the join, 100 000 triangles", "bench_join",
     "BM_GroupReducePolygonsCount/100000", "BM_WalkTerrainThroughExports/100000"),
    # The light map dialog's run, ray tracing on, against the same run with ray tracing off: the
    # ratio is what the shadow rays add.
    ("light maps, 2 400 polygons", "bench_light_maps",
     "BM_LightMaps/polygons:2400/ray_tracing:1", "BM_LightMaps/polygons:2400/ray_tracing:0"),
    # The dungeon's light maps through the engine alone (36 rooms, 13 536 polygons, 12 lights): what
    # the shadow rays add on one CPU, and what every CPU gives with them.
    ("dungeon light maps, 36 rooms: rays", "bench_dungeon_maps",
     "BM_DungeonMaps/rooms:36/ray_tracing:1/all_cpus:0", "BM_DungeonMaps/rooms:36/ray_tracing:0/all_cpus:0"),
    ("the same, every CPU against one", "bench_dungeon_maps",
     "BM_DungeonMaps/rooms:36/ray_tracing:1/all_cpus:1", "BM_DungeonMaps/rooms:36/ray_tracing:1/all_cpus:0"),
    # The dialog's Compute of the same dungeon, through its window with its progress and events,
    # against the engine's own loop over the same polygons, on one CPU and on every CPU.
    ("the dialog's Compute, 36 rooms, one CPU", "bench_light_maps",
     "BM_DungeonDialog/rooms:36/window:1/all_cpus:0", "BM_DungeonEngineLoop/rooms:36/all_cpus:0"),
    ("the same, every CPU", "bench_light_maps",
     "BM_DungeonDialog/rooms:36/window:1/all_cpus:1", "BM_DungeonEngineLoop/rooms:36/all_cpus:1"),
    # A lit level's saves: the first writes every picture, one after it nothing but the world file.
    ("a lit level's first save, 2 400 polygons", "bench_editor_save",
     "BM_LitSaveFirst", "BM_WritePicturesOneSync"),
    ("a lit level saved again, 2 400 polygons", "bench_editor_save",
     "BM_LitSaveAgain/light_maps:1", "BM_LitSaveAgain/light_maps:0"),
    # The editor's Duplicate, from Ok to its record, against the engine's copy, father and move.
    ("Duplicate, 20 000 polygons", "bench_duplicate", "BM_EditorDuplicate", "BM_EngineDuplicate"),
    # A lit level reopened by the engine: each open of 2 400 maps against the same open of 300 (a
    # load that grows with its pictures gives about 8), and the first open against the save that
    # wrote the maps.
    ("a lit level reopened, 2 400 maps: first", "bench_lit_reopen",
     "BM_LitOpen/polygons:2400/first:1", "BM_LitOpen/polygons:300/first:1"),
    ("a lit level reopened, 2 400 maps: second", "bench_lit_reopen",
     "BM_LitOpen/polygons:2400/first:0", "BM_LitOpen/polygons:300/first:0"),
    ("a lit level reopened, 2 400 maps: vs save", "bench_lit_reopen",
     "BM_LitOpen/polygons:2400/first:1", "BM_LitSave/2400"),
]


# Shadow rays per second on one CPU, the engine's beside a tracer made for them: (what, program, the
# row with the rays, the same without them, the anchor's row). The anchor traces the rays the engine
# traces (its counter "rays"); the engine's figure is that count over the time the rays add to the
# row, the anchor's that count over its row's time, both in wall time and in processor time.
RAYS = [
    ("shadow rays a second, dungeon, one CPU", "bench_dungeon_maps",
     "BM_DungeonMaps/rooms:36/ray_tracing:1/all_cpus:0", "BM_DungeonMaps/rooms:36/ray_tracing:0/all_cpus:0",
     "BM_DungeonEmbreeOccluded/rooms:36"),
]

# The run's settings that Google Benchmark appends to a row's name, in a form Python reads as the
# programs do (they read a filter as an extended regular expression: no (?:...) groups, no \d).
SETTINGS = r"(/(iterations|repeats):[0-9]+|/min_time:[0-9.]+s?|/manual_time|/real_time)"


def bare(name):
    """A reported name without the run's settings."""
    return re.sub(SETTINGS, "", name)


def row_ms(run, name, time="real_time"):
    """A row's time in milliseconds (real or processor time), or its counter for "row[counter]";
    None when missing."""
    row, _, counter = name.rstrip("]").partition("[")
    if row not in run:
        return None
    if counter:
        return run[row].get(counter)
    return run[row][time] * {"ns": 1e-6, "us": 1e-3, "ms": 1, "s": 1e3}[run[row].get("time_unit", "ns")]


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("--build", default="build")
    ap.add_argument("--cpu", type=int, default=0)
    ap.add_argument("--runs", type=int, default=3)
    ap.add_argument("--warmup", type=float, default=0.5)
    a = ap.parse_args()

    programs = {}
    for _, program, row, anchor in ROWS:
        names = programs.setdefault(program, [])
        names += [n for n in (row, anchor.split("[")[0]) if n not in names]
    for _, program, *rows in RAYS:
        names = programs.setdefault(program, [])
        names += [n for n in rows if n not in names]
    times = {program: [] for program in programs}
    for run in range(a.runs):
        for program, names in programs.items():
            binary = str(Path(a.build) / "bin" / program)
            only = "^(" + "|".join(names) + ")" + SETTINGS + "*$"
            warmup = [f"--benchmark_min_warmup_time={a.warmup}"]
            times[program].append({bare(n): r for n, r in run_json(binary, a.cpu, only, 1, warmup).items()})
            print(f"run {run + 1}/{a.runs}: {program} done", file=sys.stderr)

    print(f"{'what':40} {'row ms':>8} {'anchor ms':>9} {'row/anchor (spread)':>22} "
          f"{'on the processor':>22}  row times")
    for what, program, row, anchor in ROWS:
        runs = [run for run in times[program] if row_ms(run, row) and row_ms(run, anchor)]
        if not runs:
            print(f"{what:40} (not reported: {row} or {anchor})")
            continue
        rows = [row_ms(run, row) for run in runs]
        anchors = [row_ms(run, anchor) for run in runs]
        ratios = [r / a for r, a in zip(rows, anchors)]
        if "[" in anchor:
            ratios = [next(v for k, v in run[row].items() if k.endswith("_per_anchor")) for run in runs]
        print(f"{what:40} {statistics.median(rows):8.4g} {statistics.median(anchors):9.4g} "
              f"{ratio_column(ratios)} "
              f"{processor_column(runs, row, anchor)}  "
              f"{', '.join(f'{r:.4g}' for r in rows)}")
    print_rays(times)


def print_rays(times):
    """Shadow rays a second (millions) of the engine and of the anchor, the medians over the runs."""
    for what, program, on, off, anchor in RAYS:
        runs = [run for run in times[program] if on in run and off in run and anchor in run]
        if not runs:
            print(f"{what:40} (not reported: {on}, {off} or {anchor})")
            continue
        for time in ("real_time", "cpu_time"):
            engine = [run[anchor]["rays"] / (row_ms(run, on, time) - row_ms(run, off, time)) / 1e3 for run in runs]
            anchors = [run[anchor]["rays"] / row_ms(run, anchor, time) / 1e3 for run in runs]
            label = what if time == "real_time" else "  the same, on the processor"
            print(f"{label:40} engine {statistics.median(engine):7.3g} M, anchor {statistics.median(anchors):7.3g} M, "
                  f"anchor / engine {statistics.median([a / e for a, e in zip(anchors, engine)]):.3g}")


def processor_column(runs, row, anchor):
    # A row that times its anchor in turns with it has one processor time for both.
    if "[" in anchor:
        return f"{'(taken in turns)':>22}"
    return ratio_column([row_ms(run, row, "cpu_time") / row_ms(run, anchor, "cpu_time") for run in runs])


def ratio_column(ratios):
    return f"{statistics.median(ratios):7.3f} ({min(ratios):5.3f}-{max(ratios):5.3f})"


if __name__ == "__main__":
    main()
