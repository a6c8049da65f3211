#!/usr/bin/env python3
"""Checks that every engine and platform source includes only its own layer and the layers below.

Each folder belongs to one layer of LAYERS (a folder's sub-folders belong to it too); a file named
*_exports.cpp belongs to the exports layer wherever it lies. Every `#include "..."` is found the way
the compiler finds it (the file's own folder, then the include folders of INCLUDE_ROOTS) and the
included file's layer must not be above the including file's. Inside a layer, SAME_LAYER_ORDER
fixes the direction between folders that must not include each other both ways.

Errors, each as file:line with both layers:
  - an upward include, or an include against SAME_LAYER_ORDER;
  - a folder under engine/ that no layer holds (a new folder gets its layer when it is made);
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
    ('colour', ['engine/formats/colour']),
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
    ('orchestration', ['engine/core/life']),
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
]

# Upward includes tolerated for now: (including file, include as written). Each needs a reason.
EXCEPTIONS = []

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


def resolve(root, including, written):
    """The included file relative to the root, a generated header's name, or None."""
    for base in [including.parent] + [root / r for r in INCLUDE_ROOTS]:
        candidate = base / written
        if candidate.is_file():
            return candidate.resolve().relative_to(root).as_posix()
    if generated_layer(written):
        return written
    return None


def is_table_ancestor(rel_folder):
    """engine/core and engine/formats only group layer folders: they may hold no sources."""
    return any(folder.startswith(rel_folder + '/') for _, folders in LAYERS for folder in folders)


def check(root, exceptions=EXCEPTIONS):
    root = root.resolve()
    errors = []
    for top in ('engine', 'platform'):
        for folder in sorted(p for p in (root / top).rglob('*') if p.is_dir()):
            rel = folder.relative_to(root).as_posix()
            if folder_owner(rel) is None and not is_table_ancestor(rel):
                errors.append(f'{rel}/: folder has no layer; add it to LAYERS in scripts/check_layers.py')

    used_exceptions = set()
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
        for number, line in enumerate(path.read_text(errors='replace').splitlines(), 1):
            m = INCLUDE.match(line)
            if not m:
                continue
            written = m.group(1)
            where = f'{rel}:{number}'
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
            against_order = t_index == index and (folder, t_folder) in SAME_LAYER_ORDER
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
    for rel, written in exceptions:
        if (rel, written) not in used_exceptions:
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
