#!/usr/bin/env python3
"""Checks that every engine, platform and editor source includes only its own layer and the layers below.

Two tables: LAYERS for the engine and the platform, EDITOR_LAYERS for the editor. Each folder belongs
to one layer of its table (a folder's sub-folders belong to it too; 'editor/ui/*' makes each
sub-folder of editor/ui a folder of its own); a file named *_exports.cpp belongs to the engine's
exports layer wherever it lies. Every `#include "..."` is found the way the compiler finds it (the
file's own folder, then the include folders of its table) and the included file's layer must not be
above the including file's. Inside an engine layer, SAME_LAYER_ORDER fixes the direction between
folders that must not include each other both ways, and SAME_LAYER_CHAINS orders all the folders of
a layer (the world model) lowest first; inside an editor layer no folders may include
each other in a circle (two subsystems that need each other belong in one folder, or the shared
part one layer down). The editor sees the platform and the controls as lying below all its layers,
and the engine only through editor/engine, the one folder that may include the engine's header.

Errors, each as file:line with both layers:
  - an upward include, or an include against SAME_LAYER_ORDER or SAME_LAYER_CHAINS;
  - a folder of a layer with a chain that has no place in the chain;
  - editor folders of one layer that include each other (each include of the circle is listed);
  - an editor file outside editor/engine that includes the engine's header;
  - a folder under engine/ or editor/ that no layer holds (a new folder gets its layer when it is made);
  - a quoted include that names no file of the project;
  - an entry of EXCEPTIONS that no longer matches any include.

Usage: check_layers.py [project root]   (default: the folder above this script). Exit status 1 on
any error.
"""
import re
import sys
from pathlib import Path

# The layers, lowest first. A layer includes and calls only itself and the layers before it.
LAYERS = [
    ('platform', ['platform']),
    # engine/include holds the public C types: plain typedefs and constants that every layer uses.
    ('frame, memory, text, log', [
        'engine/include', 'engine/core/frame', 'engine/core/memory', 'engine/core/text',
        'engine/core/log', 'engine/core/names', 'engine/core/files', 'engine/core/system',
        'engine/core/records', 'engine/core/profiler']),
    ('math', ['engine/core/math']),
    ('colour', ['engine/core/colour']),
    ('settings', ['engine/core/settings']),
    ('world model', [
        'engine/core/world', 'engine/core/polygons', 'engine/core/bsp', 'engine/core/groups',
        'engine/core/camera', 'engine/core/chase', 'engine/core/collision', 'engine/core/lights',
        'engine/core/tracks', 'engine/core/objects', 'engine/core/pvs']),
    # A new picture or world-file format gets its folder here.
    ('formats', ['engine/formats/bmp', 'engine/formats/jpeg', 'engine/formats/jbm', 'engine/formats/bitmaps',
                 'engine/formats/animations', 'engine/formats/wld', 'engine/formats/anim3d',
                 'engine/formats/imports', 'engine/formats/binary_world']),
    ('rendering, motion, services', ['engine/render', 'engine/motion', 'engine/services']),
    ('orchestration', ['engine/life']),
    # The table of exports, the generated header and every *_exports.cpp.
    ('exports', ['engine/exports']),
]
EXPORTS_LAYER = 'exports'
EXPORTS_FILE = re.compile(r'_exports\.cpp$')

# Inside a layer: (lower, upper): upper may include lower, never the reverse. In the bottom layer the
# log is the lowest: the allocator and the system helpers report through it, so it uses neither.
SAME_LAYER_ORDER = [
    ('engine/core/log', 'engine/core/memory'),
    ('engine/core/log', 'engine/core/system'),
    # The paletted images read the plain pictures; the bitmaps table is made of paletted images.
    ('engine/formats/bmp', 'engine/formats/jbm'),
    ('engine/formats/jpeg', 'engine/formats/jbm'),
    ('engine/formats/jbm', 'engine/formats/bitmaps'),
    # World files name bitmaps and animations; those never read world files.
    ('engine/formats/bitmaps', 'engine/formats/wld'),
    ('engine/formats/animations', 'engine/formats/wld'),
    ('engine/formats/bitmaps', 'engine/formats/binary_world'),
    ('engine/formats/animations', 'engine/formats/binary_world'),
    # The importers fill modules with 3D animations' polygons; animations never read other formats.
    ('engine/formats/anim3d', 'engine/formats/imports'),
    # The 3D card draws with the renderer's walk and pipeline; the renderer reaches the card only
    # through its back-end (render/card_backend.h), filled by the engine's wiring.
    ('engine/render', 'engine/services'),
]

# Inside a layer, folders in a chain, lowest first: each folder of the chain may include only the
# folders before it. Every folder of a layer that has a chain must have its place in it.
SAME_LAYER_CHAINS = [
    # The world model, in the order of its includes (the order with the fewest includes against it):
    # the world's lists and cameras are the base; polygons lie below the BSP trees and modules that
    # hold them, and those below the groups that gather them; objects move groups along tracks and
    # chases; collision and lights test and shade the whole; the speed database is built over it all.
    # Today's includes against the chain are listed in EXCEPTIONS with their reasons, so the knot
    # can shrink but not grow.
    ('world model', [
        'engine/core/world', 'engine/core/camera', 'engine/core/polygons', 'engine/core/bsp',
        'engine/core/groups', 'engine/core/chase', 'engine/core/tracks', 'engine/core/objects',
        'engine/core/collision', 'engine/core/lights', 'engine/core/pvs']),
]



def chain_pairs(chains):
    """(lower, upper) for every two folders of each chain."""
    return [(lower, upper) for _, chain in chains for i, lower in enumerate(chain) for upper in chain[i + 1:]]


# The editor's layers, lowest first (its design's order). The subsystems are one layer: a subsystem
# folder may include another, never in a circle. Folders listed here that do not exist yet are the
# places their subsystems will take.
EDITOR_LAYERS = [
    # The error trail and the program folder: leaf classes that name nothing of the editor. The
    # binding raises the trail's RunError and opens the engine from the program folder, so they lie
    # below it.
    ('support, errors', ['editor/support', 'editor/errors']),
    # The binding and the facade: the only code that names the engine's exports.
    ('engine binding', ['editor/engine']),
    ('locale', ['editor/locale']),
    ('geometry', ['editor/geometry']),
    ('undo, prefs', ['editor/undo', 'editor/prefs']),
    # The document, its events, the context, the view interfaces and the shared enums.
    ('host', ['editor/host']),
    ('subsystems', [
        'editor/viewports', 'editor/grid', 'editor/markers', 'editor/selection', 'editor/gizmo',
        'editor/tools', 'editor/overlays', 'editor/world', 'editor/files', 'editor/groups', 'editor/mesh',
        'editor/cameras', 'editor/lights', 'editor/textures', 'editor/reduction', 'editor/plugins',
        'editor/tips', 'editor/progress', 'editor/help', 'editor/deform']),
    # MainForm, the composition root.
    ('shell', ['editor/shell']),
    # Widgets and dialogs, one folder per subsystem.
    ('ui', ['editor/ui/*']),
    # The main window and the program's entry.
    ('app', ['editor/app']),
]
EDITOR_ENGINE_FOLDER = 'editor/engine'
# Where an editor file's quoted include is looked for after its own folder.
EDITOR_INCLUDE_ROOTS = ['editor', 'platform/include', 'controls', 'engine/include']
# Folders outside editor/ below all the editor's layers.
EDITOR_BELOW = ['platform/include', 'controls']
# The engine's headers (its folder, the generated header and the editor's list of bound exports, which
# name the exports) are private to the binding.
ENGINE_FOR_THE_BINDING = ['engine']
GENERATED_FOR_THE_BINDING = {'vornix.h', 'braxel_exports.inc', 'braxel_bridge.inc'}
# Generated into the build folder in the binding's layer, for any editor file: the facade's plain calls.
EDITOR_GENERATED = {'braxel_calls.h'}

# Includes tolerated for now: (including file, include as written, reason). An upward include, an
# include against a chain inside an engine layer, an include of the engine's header, or an include
# that closes a circle of editor folders.
EXCEPTIONS = [
    # The world model's knot: includes against its chain.
    ('engine/core/world/world_reset.cpp', 'core/groups/group_index.h', 'a change of the world lists tells the group membership index'),
    ('engine/core/world/world_state.cpp', 'core/groups/group_index.h', 'a change of the world lists tells the group membership index'),
    ('engine/core/world/world_reset.cpp', 'core/polygons/polygon.h', 'the world reset frees the polygon lists'),
    ('engine/core/camera/camera_tracks.cpp', 'core/tracks/track.h', 'a camera follows a track'),
    ('engine/core/polygons/polygon_patches.cpp', 'core/bsp/bsp_node.h', 'patches are found through the modules\' trees'),
    ('engine/core/polygons/polygon_patches.cpp', 'core/bsp/world_module.h', 'patches are found through the modules\' trees'),
    ('engine/core/polygons/polygon_names.cpp', 'core/bsp/walk.h', 'a polygon name is made unique over every module'),
    ('engine/core/polygons/polygon_lists.cpp', 'core/groups/group_index.h', 'a change of the polygon lists keeps the group membership index in step'),
    ('engine/core/polygons/polygon_life.cpp', 'core/groups/group_index.h', 'a change of the polygon lists keeps the group membership index in step'),
    ('engine/core/polygons/polygon_join_pass.cpp', 'core/groups/group.h', 'joined polygons keep their group'),
    ('engine/core/polygons/polygon_join_pass.cpp', 'core/groups/group_index.h', 'a change of the polygon lists keeps the group membership index in step'),
    ('engine/core/polygons/polygon_split_join.cpp', 'core/groups/group.h', 'split polygons keep their group'),
    ('engine/core/polygons/polygon_life.cpp', 'core/lights/light.h', 'a freed polygon is forgotten by the lights aimed at it'),
    ('engine/core/polygons/polygon_patches.cpp', 'core/objects/dynamic_object.h', 'a polygon of a dynamic object is placed by its object\'s matrix'),
    ('engine/core/polygons/polygon_values.cpp', 'core/objects/dynamic_object.h', 'a polygon of a dynamic object is placed by its object\'s matrix'),
    ('engine/core/polygons/polygon_shadows.cpp', 'core/objects/dynamic_object.h', 'a polygon of a dynamic object is placed by its object\'s matrix'),
    ('engine/core/bsp/bsp_modules_build.cpp', 'core/groups/group_index.h', 'a change of the polygon lists keeps the group membership index in step'),
    ('engine/core/bsp/immersion.cpp', 'core/groups/group.h', 'immersing a module places its groups'),
    ('engine/core/bsp/static_object.cpp', 'core/groups/group.h', 'a static object is made from a group'),
    ('engine/core/bsp/walk.cpp', 'core/groups/group_index.h', 'a change of the polygon lists keeps the group membership index in step'),
    ('engine/core/bsp/bsp_node.cpp', 'core/groups/group_index.h', 'a change of the polygon lists keeps the group membership index in step'),
    ('engine/core/bsp/immersion.cpp', 'core/objects/dynamic_object.h', 'immersing a module installs its dynamic objects'),
    ('engine/core/bsp/bsp_node.cpp', 'core/objects/dynamic_object.h', 'a node frees the objects placed in it'),
    ('engine/core/bsp/bsp_node.cpp', 'core/pvs/speed_database.h', 'a node frees its speed-database records'),
    ('engine/core/groups/group_record.cpp', 'core/lights/light.h', 'a freed group is forgotten by the lights aimed at it'),
    ('engine/core/groups/group_record.cpp', 'core/objects/dynamic_object.h', 'a group made from a placement copies its dynamic object\'s values'),
    ('engine/core/groups/group_geometry.cpp', 'core/objects/dynamic_object.h', 'the world box takes in the dynamic objects'),
    ('engine/core/tracks/track_world.cpp', 'core/objects/dynamic_object.h', 'a freed track is forgotten by the objects on it'),
    ('engine/core/objects/dynamic_life.cpp', 'core/lights/light.h', 'a freed object is forgotten by the lights aimed at it'),
]

# Where a quoted include is looked for after the including file's own folder.
INCLUDE_ROOTS = ['engine', 'engine/include', 'platform/include']
# Headers generated into the build folder from the table of exports.
GENERATED = {'vornix.h': EXPORTS_LAYER, 'vornix_exports.inc': EXPORTS_LAYER}
# The declarations of the exports' bodies, one header per family of the table.
GENERATED_FAMILY_HEADER = re.compile(r'^vornix_impl_\w+\.h$')


def generated_layer(written):
    if written in GENERATED:
        return GENERATED[written]
    if GENERATED_FAMILY_HEADER.match(written):
        return EXPORTS_LAYER
    return None

SOURCE_SUFFIXES = {'.c', '.cpp', '.h', '.hpp', '.inc'}
INCLUDE = re.compile(r'^\s*#\s*include\s*"([^"]+)"')


def layer_index(name):
    return [layer for layer, _ in LAYERS].index(name)


def folder_owner(rel_folder):
    """The (layer index, table folder) holding a folder given relative to the root, or None."""
    best = None
    for index, (_, folders) in enumerate(LAYERS):
        for folder in folders:
            if rel_folder == folder or rel_folder.startswith(folder + '/'):
                if best is None or len(folder) > len(best[1]):
                    best = (index, folder)
    return best


def file_owner(rel_file):
    if EXPORTS_FILE.search(rel_file):
        return layer_index(EXPORTS_LAYER), 'engine/exports'
    return folder_owner(str(Path(rel_file).parent))


def find_include(root, including, written, roots):
    """The included file relative to the root, looked for as the compiler does, or None."""
    for base in [including.parent] + [root / r for r in roots]:
        candidate = base / written
        if candidate.is_file():
            return candidate.resolve().relative_to(root).as_posix()
    return None


def quoted_includes(path, rel):
    """(file:line, include as written) of each quoted include of a source."""
    for number, line in enumerate(path.read_text(errors='replace').splitlines(), 1):
        m = INCLUDE.match(line)
        if m:
            yield f'{rel}:{number}', m.group(1)


def resolve(root, including, written):
    """The included file relative to the root, a generated header's name, or None."""
    found = find_include(root, including, written, INCLUDE_ROOTS)
    if found is None and generated_layer(written):
        return written
    return found


def is_table_ancestor(rel_folder):
    """engine/core and engine/formats only group layer folders: they may hold no sources."""
    return any(folder.startswith(rel_folder + '/') for _, folders in LAYERS for folder in folders)


def check_engine(root, exceptions, used_exceptions):
    errors = []
    same_layer_order = set(SAME_LAYER_ORDER) | set(chain_pairs(SAME_LAYER_CHAINS))
    for layer, chain in SAME_LAYER_CHAINS:
        for folder in LAYERS[layer_index(layer)][1]:
            if folder not in chain:
                errors.append(f'{folder}/: folder has no place in the chain of layer "{layer}"; add it to '
                              f'SAME_LAYER_CHAINS in scripts/check_layers.py')
    for top in ('engine', 'platform'):
        for folder in sorted(p for p in (root / top).rglob('*') if p.is_dir()):
            rel = folder.relative_to(root).as_posix()
            if folder_owner(rel) is None and not is_table_ancestor(rel):
                errors.append(f'{rel}/: folder has no layer; add it to LAYERS in scripts/check_layers.py')

    sources = sorted(p for top in ('engine', 'platform') for p in (root / top).rglob('*')
                     if p.is_file() and p.suffix in SOURCE_SUFFIXES)
    for path in sources:
        rel = path.relative_to(root).as_posix()
        owner = file_owner(rel)
        if owner is None:
            if not is_table_ancestor(str(Path(rel).parent)):
                continue  # its folder is already reported
            errors.append(f'{rel}: file lies in no layer folder')
            continue
        index, folder = owner
        for where, written in quoted_includes(path, rel):
            target = resolve(root, path, written)
            if target is None:
                errors.append(f'{where}: "{written}" names no file of the project')
                continue
            if generated_layer(target):
                t_index, t_folder = layer_index(generated_layer(target)), 'generated'
            else:
                t_owner = file_owner(target)
                if t_owner is None:
                    continue  # its folder is already reported
                t_index, t_folder = t_owner
            upward = t_index > index
            against_order = t_index == index and (folder, t_folder) in same_layer_order
            if not (upward or against_order):
                continue
            if (rel, written) in exceptions:
                used_exceptions.add((rel, written))
                continue
            this_layer, that_layer = LAYERS[index][0], LAYERS[t_index][0]
            if upward:
                errors.append(f'{where}: upward include of "{written}": layer "{this_layer}" ({folder}) '
                              f'may not include layer "{that_layer}" ({t_folder})')
            else:
                errors.append(f'{where}: include of "{written}" against the order inside layer '
                              f'"{this_layer}": {folder} lies below {t_folder}')
    return errors



def editor_folder_owner(rel_folder):
    """The (layer index, folder) of EDITOR_LAYERS holding a folder given relative to the root, or
    None. Under an entry 'x/*' the folder is x's sub-folder that holds it."""
    best = None
    for index, (_, folders) in enumerate(EDITOR_LAYERS):
        for folder in folders:
            if folder.endswith('/*'):
                parent = folder[:-2]
                if not rel_folder.startswith(parent + '/'):
                    continue
                unit = parent + '/' + rel_folder[len(parent) + 1:].split('/')[0]
            elif rel_folder == folder or rel_folder.startswith(folder + '/'):
                unit = folder
            else:
                continue
            if best is None or len(unit) > len(best[1]):
                best = (index, unit)
    return best


def is_editor_table_ancestor(rel_folder):
    """editor/ and editor/ui only group layer folders: they may hold no sources."""
    return any(folder.rstrip('/*').startswith(rel_folder + '/') or folder == rel_folder + '/*'
               for _, folders in EDITOR_LAYERS for folder in folders)


def resolve_editor(root, including, written):
    found = find_include(root, including, written, EDITOR_INCLUDE_ROOTS)
    if found is None and written in EDITOR_GENERATED | GENERATED_FOR_THE_BINDING:
        return written
    return found


def under(rel, folders):
    return any(rel == f or rel.startswith(f + '/') for f in folders)


def circles(edges):
    """The groups of folders that reach each other through `edges` ({(from, to): [place, ...]}),
    each as (its folders, one circle through them as a list of folders from the lowest one)."""
    graph = {}
    for a, b in edges:
        graph.setdefault(a, set()).add(b)
        graph.setdefault(b, set())

    def reach(start):
        seen, todo = {start}, [start]
        while todo:
            for nxt in graph[todo.pop()]:
                if nxt not in seen:
                    seen.add(nxt)
                    todo.append(nxt)
        return seen

    reached = {node: reach(node) for node in graph}
    found, done = [], set()
    for node in sorted(graph):
        if node in done:
            continue
        group = {other for other in reached[node] if node in reached[other]}
        done |= group
        if len(group) < 2:
            continue
        # The shortest way from the group's lowest folder back to itself.
        paths, path, todo = {node: [node]}, None, [node]
        while path is None:
            current = todo.pop(0)
            for nxt in sorted(graph[current] & group):
                if nxt == node:
                    path = paths[current]
                    break
                if nxt not in paths:
                    paths[nxt] = paths[current] + [nxt]
                    todo.append(nxt)
        found.append((group, path))
    return found


def check_editor(root, exceptions, used_exceptions):
    errors = []
    editor = root / 'editor'
    if not editor.is_dir():
        return errors
    for folder in sorted(p for p in editor.rglob('*') if p.is_dir()):
        rel = folder.relative_to(root).as_posix()
        if editor_folder_owner(rel) is None and not is_editor_table_ancestor(rel):
            errors.append(f'{rel}/: folder has no layer; add it to EDITOR_LAYERS in scripts/check_layers.py')

    # Includes between two folders of one layer, with and without the exceptions, for the circles.
    every_edge, checked_edge = {}, {}
    excepted_edges = {}
    for path in sorted(p for p in editor.rglob('*') if p.is_file() and p.suffix in SOURCE_SUFFIXES):
        rel = path.relative_to(root).as_posix()
        owner = editor_folder_owner(str(Path(rel).parent))
        if owner is None:
            if is_editor_table_ancestor(str(Path(rel).parent)):
                errors.append(f'{rel}: file lies in no layer folder')
            continue  # else its folder is already reported
        index, folder = owner
        for where, written in quoted_includes(path, rel):
            excepted = (rel, written) in exceptions
            target = resolve_editor(root, path, written)
            if target is None:
                errors.append(f'{where}: "{written}" names no file of the project')
                continue
            if target in EDITOR_GENERATED:
                continue  # the binding's layer, the lowest
            if target in GENERATED_FOR_THE_BINDING or under(target, ENGINE_FOR_THE_BINDING):
                if folder != EDITOR_ENGINE_FOLDER:
                    if excepted:
                        used_exceptions.add((rel, written))
                    else:
                        errors.append(f'{where}: include of the engine\'s header "{written}": only '
                                      f'{EDITOR_ENGINE_FOLDER} may include it; call the engine through its facade')
                continue
            if under(target, EDITOR_BELOW):
                continue
            if not target.startswith('editor/'):
                errors.append(f'{where}: "{written}" lies outside the editor and the layers below it')
                continue
            t_owner = editor_folder_owner(str(Path(target).parent))
            if t_owner is None:
                continue  # its folder is already reported
            t_index, t_folder = t_owner
            if t_index == index and t_folder != folder:
                every_edge.setdefault((folder, t_folder), []).append(where)
                if excepted:
                    excepted_edges.setdefault((folder, t_folder), []).append((rel, written))
                else:
                    checked_edge.setdefault((folder, t_folder), []).append(where)
                continue
            if t_index <= index:
                continue
            if excepted:
                used_exceptions.add((rel, written))
                continue
            this_layer, that_layer = EDITOR_LAYERS[index][0], EDITOR_LAYERS[t_index][0]
            errors.append(f'{where}: upward include of "{written}": layer "{this_layer}" ({folder}) '
                          f'may not include layer "{that_layer}" ({t_folder})')

    # An exception of an include between folders of one layer is needed while it closes a circle.
    for group, _ in circles(every_edge):
        for (a, b), entries in excepted_edges.items():
            if a in group and b in group:
                used_exceptions.update(entries)
    for _, circle in circles(checked_edge):
        steps = [(a, b) for a, b in zip(circle, circle[1:] + circle[:1])]
        first = checked_edge[steps[0]][0]
        path = ', '.join(f'{a} -> {b} ({checked_edge[(a, b)][0]})' for a, b in steps)
        errors.append(f'{first}: editor folders of one layer include each other: {path}; '
                      f'no two folders may need each other')
    return errors


def check(root, exceptions=EXCEPTIONS):
    """Every error of the engine's, the platform's and the editor's includes."""
    root = root.resolve()
    keys = {tuple(entry[:2]) for entry in exceptions}
    used = set()
    errors = check_engine(root, keys, used) + check_editor(root, keys, used)
    for rel, written in sorted(keys - used):
        errors.append(f'{rel}: exception for "{written}" matches no upward include; remove it')
    return errors


def main():
    root = Path(sys.argv[1]) if len(sys.argv) > 1 else Path(__file__).resolve().parent.parent
    errors = check(root)
    for error in errors:
        print(error)
    if errors:
        print(f'{len(errors)} layer error(s); the layers are listed in scripts/check_layers.py')
        return 1
    return 0


if __name__ == '__main__':
    sys.exit(main())
