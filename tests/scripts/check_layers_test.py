#!/usr/bin/env python3
"""The layer checker on small project trees: what it lets through and what it reports."""
import sys
import tempfile
import unittest
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parents[2] / 'scripts'))
import check_layers  # noqa: E402

# A small tree that keeps to the layers, with one file of each kind the checker has to place.
CLEAN_TREE = {
    'platform/include/vxplatform/clock.h': '',
    'platform/clock/clock.cpp': '#include "vxplatform/clock.h"\n',
    'platform/gdi/gdi_objects.h': '',
    'platform/gdi/drawing.cpp': '#include "gdi_objects.h"\n',
    'engine/include/vornix_types.h': '',
    'engine/core/log/report.h': '#include "vxplatform/clock.h"\n',
    'engine/core/memory/alloc.cpp': '#include "core/log/report.h"\n',
    'engine/core/system/beep.h': '',
    'engine/core/system/beep.cpp': '#include "core/log/report.h"\n',
    'engine/core/math/vector.h': '#include "core/memory/alloc.h"\n#include "vornix_types.h"\n',
    'engine/core/memory/alloc.h': '',
    'engine/core/world/world_state.h': '#include "core/math/vector.h"\n',
    'engine/core/frame/checks.cpp': '#include "core/log/report.h"\n',
    # An export file lies in any folder and may include every layer and the generated header.
    'engine/core/math/math_exports.cpp': '#include "core/life/start.h"\n#include "vornix.h"\n',
    'engine/core/life/start.h': '#include "core/world/world_state.h"\n',
    'engine/exports/math.exports': 'int VORNIX_f(void)\n',
}

# (added file, its text, the part of the one error expected)
FAULTS = [
    ('engine/core/math/bad.cpp', '#include "core/world/world_state.h"\n',
     'engine/core/math/bad.cpp:1: upward include of "core/world/world_state.h": layer "math" '
     '(engine/core/math) may not include layer "world model" (engine/core/world)'),
    ('engine/core/world/load.cpp', '\n#include "core/life/start.h"\n',
     'engine/core/world/load.cpp:2: upward include of "core/life/start.h": layer "world model"'),
    ('engine/core/life/start.cpp', '#include "vornix.h"\n',
     'layer "orchestration" (engine/core/life) may not include layer "exports" (generated)'),
    ('platform/clock/tick.cpp', '#include "core/log/report.h"\n',
     'layer "platform" (platform) may not include layer "frame, memory, text, log"'),
    ('engine/core/log/files.cpp', '#include "core/memory/alloc.h"\n',
     'engine/core/log/files.cpp:1: include of "core/memory/alloc.h" against the order inside layer '
     '"frame, memory, text, log": engine/core/log lies below engine/core/memory'),
    ('engine/core/log/beep.cpp', '#include "core/system/beep.h"\n', 'engine/core/log lies below engine/core/system'),
    ('engine/core/sky/sky.h', '', 'engine/core/sky/: folder has no layer'),
    ('engine/formats/pcx/pcx.cpp', '', 'engine/formats/pcx/: folder has no layer'),
    ('engine/core/loose.cpp', '', 'engine/core/loose.cpp: file lies in no layer folder'),
    ('engine/core/math/gone.cpp', '#include "core/math/missing.h"\n',
     'engine/core/math/gone.cpp:1: "core/math/missing.h" names no file of the project'),
]


class LayerCheck(unittest.TestCase):
    def tree(self, extra=None):
        root = Path(self.enterContext(tempfile.TemporaryDirectory()))
        files = dict(CLEAN_TREE)
        files.update(extra or {})
        for name, text in files.items():
            (root / name).parent.mkdir(parents=True, exist_ok=True)
            (root / name).write_text(text)
        return root

    def test_a_tree_that_keeps_to_the_layers_passes(self):
        self.assertEqual(check_layers.check(self.tree(), exceptions=[]), [])

    def test_each_fault_is_reported_with_its_place(self):
        for name, text, expected in FAULTS:
            with self.subTest(name):
                errors = check_layers.check(self.tree({name: text}), exceptions=[])
                self.assertEqual(len(errors), 1, errors)
                self.assertIn(expected, errors[0])

    def test_an_exception_covers_its_include_only_while_it_is_needed(self):
        upward = {'engine/core/frame/checks.cpp': '#include "core/world/world_state.h"\n'}
        entry = [('engine/core/frame/checks.cpp', 'core/world/world_state.h')]
        self.assertEqual(check_layers.check(self.tree(upward), exceptions=entry), [])
        stale = check_layers.check(self.tree(), exceptions=entry)
        self.assertEqual(stale, ['engine/core/frame/checks.cpp: exception for "core/world/world_state.h" '
                                 'matches no upward include; remove it'])


if __name__ == '__main__':
    unittest.main()
