#!/usr/bin/env python3
"""The layer checker on small project trees: what it lets through and what it reports."""
import sys
import tempfile
import unittest
from unittest import mock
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
    # Inside the world model a folder includes the folders before it in its chain.
    'engine/core/objects/dynamic_object.h': '#include "core/world/world_state.h"\n',
    'engine/core/frame/checks.cpp': '#include "core/log/report.h"\n',
    # An export file lies in any folder and may include every layer and the generated header.
    'engine/core/math/math_exports.cpp': '#include "life/start.h"\n#include "vornix.h"\n',
    'engine/life/start.h': '#include "core/world/world_state.h"\n',
    'engine/exports/math.exports': 'int VORNIX_f(void)\n',
    # The editor: the binding includes the engine's header; every layer sees the platform and the
    # controls; subsystem folders of one layer may include each other one way; each sub-folder of
    # editor/ui is a folder of its own.
    'controls/spinner/spinner.h': '',
    'editor/engine/binding.h': '#include "vornix.h"\n#include "vornix_types.h"\n#include "vxplatform/clock.h"\n',
    'editor/errors/run_error.h': '',
    'editor/viewports/viewports.h': '#include "engine/binding.h"\n#include "errors/run_error.h"\n'
                                    '#include "braxel_calls.h"\n',
    'editor/grid/grid.h': '#include "viewports/viewports.h"\n',
    'editor/shell/main_form.h': '#include "grid/grid.h"\n',
    'editor/ui/viewports/panel.h': '#include "shell/main_form.h"\n#include "spinner/spinner.h"\n',
    'editor/ui/tools/bands.h': '#include "ui/viewports/panel.h"\n#include "panel_parts.h"\n',
    'editor/ui/tools/panel_parts.h': '',
    'editor/app/main.cpp': '#include "ui/tools/bands.h"\n',
}

# (added file, its text, the part of the one error expected)
FAULTS = [
    ('engine/core/math/bad.cpp', '#include "core/world/world_state.h"\n',
     'engine/core/math/bad.cpp:1: upward include of "core/world/world_state.h": layer "math" '
     '(engine/core/math) may not include layer "world model" (engine/core/world)'),
    ('engine/core/world/load.cpp', '\n#include "life/start.h"\n',
     'engine/core/world/load.cpp:2: upward include of "life/start.h": layer "world model"'),
    ('engine/life/start.cpp', '#include "vornix.h"\n',
     'layer "orchestration" (engine/life) may not include layer "exports" (generated)'),
    ('platform/clock/tick.cpp', '#include "core/log/report.h"\n',
     'layer "platform" (platform) may not include layer "frame, memory, text, log"'),
    ('engine/core/log/files.cpp', '#include "core/memory/alloc.h"\n',
     'engine/core/log/files.cpp:1: include of "core/memory/alloc.h" against the order inside layer '
     '"frame, memory, text, log": engine/core/log lies below engine/core/memory'),
    ('engine/core/log/beep.cpp', '#include "core/system/beep.h"\n', 'engine/core/log lies below engine/core/system'),
    ('engine/core/world/world_reset.cpp', '#include "core/objects/dynamic_object.h"\n',
     'engine/core/world/world_reset.cpp:1: include of "core/objects/dynamic_object.h" against the order inside '
     'layer "world model": engine/core/world lies below engine/core/objects'),
    ('engine/core/sky/sky.h', '', 'engine/core/sky/: folder has no layer'),
    ('engine/formats/pcx/pcx.cpp', '', 'engine/formats/pcx/: folder has no layer'),
    ('engine/core/loose.cpp', '', 'engine/core/loose.cpp: file lies in no layer folder'),
    ('engine/core/math/gone.cpp', '#include "core/math/missing.h"\n',
     'engine/core/math/gone.cpp:1: "core/math/missing.h" names no file of the project'),
    ('editor/grid/bad.cpp', '\n#include "shell/main_form.h"\n',
     'editor/grid/bad.cpp:2: upward include of "shell/main_form.h": layer "subsystems" (editor/grid) may not '
     'include layer "shell" (editor/shell)'),
    ('editor/errors/run_error.cpp', '#include "engine/binding.h"\n',
     'layer "support, errors" (editor/errors) may not include layer "engine binding" (editor/engine)'),
    ('editor/viewports/views.cpp', '#include "engine/binding.h"\n#include "grid/grid.h"\n',
     'editor/grid/grid.h:1: editor folders of one layer include each other: editor/grid -> editor/viewports '
     '(editor/grid/grid.h:1), editor/viewports -> editor/grid (editor/viewports/views.cpp:2)'),
    ('editor/ui/viewports/tips.h', '#include "ui/tools/panel_parts.h"\n',
     'editor/ui/tools -> editor/ui/viewports (editor/ui/tools/bands.h:1), '
     'editor/ui/viewports -> editor/ui/tools (editor/ui/viewports/tips.h:1)'),
    ('editor/selection/pick.cpp', '#include "vornix.h"\n',
     'editor/selection/pick.cpp:1: include of the engine\'s header "vornix.h": only editor/engine may include it'),
    ('editor/ui/prefs/engine_types.h', '#include "vornix_types.h"\n', 'only editor/engine may include it'),
    ('editor/shell/test_hook.h', '#include "../../tests/support/hook.h"\n',
     '"../../tests/support/hook.h" lies outside the editor and the layers below it'),
    ('tests/support/hook.h', '', None),
    ('editor/meshes/mesh.cpp', '', 'editor/meshes/: folder has no layer'),
    ('editor/ui/loose.cpp', '', 'editor/ui/loose.cpp: file lies in no layer folder'),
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
            if expected is None:
                continue  # a file another case needs
            with self.subTest(name):
                extra = {name: text}
                extra.update({n: t for n, t, e in FAULTS if e is None})
                errors = check_layers.check(self.tree(extra), exceptions=[])
                self.assertEqual(len(errors), 1, errors)
                self.assertIn(expected, errors[0])

    def test_an_exception_covers_its_include_only_while_it_is_needed(self):
        upward = {'engine/core/frame/checks.cpp': '#include "core/world/world_state.h"\n'}
        entry = [('engine/core/frame/checks.cpp', 'core/world/world_state.h')]
        self.assertEqual(check_layers.check(self.tree(upward), exceptions=entry), [])
        stale = check_layers.check(self.tree(), exceptions=entry)
        self.assertEqual(stale, ['engine/core/frame/checks.cpp: exception for "core/world/world_state.h" '
                                 'matches no upward include; remove it'])

    def test_every_folder_of_a_chained_layer_has_its_place_in_the_chain(self):
        chains = [('world model', ['engine/core/world', 'engine/core/objects'])]
        with mock.patch.object(check_layers, 'SAME_LAYER_CHAINS', chains):
            errors = check_layers.check(self.tree(), exceptions=[])
        self.assertIn('engine/core/polygons/: folder has no place in the chain of layer "world model"', errors[0])
        self.assertEqual(len(errors), len(check_layers.LAYERS[check_layers.layer_index('world model')][1]) - 2)

    def test_an_exception_breaks_a_circle_of_editor_folders_while_it_is_needed(self):
        circle = {'editor/viewports/views.cpp': '#include "grid/grid.h"\n'}
        entry = [('editor/viewports/views.cpp', 'grid/grid.h', 'the grids move to their users')]
        self.assertEqual(check_layers.check(self.tree(circle), exceptions=entry), [])
        self.assertEqual(check_layers.check(self.tree(), exceptions=entry),
                         ['editor/viewports/views.cpp: exception for "grid/grid.h" matches no upward include; '
                          'remove it'])

    def test_three_editor_folders_in_a_circle_are_reported_with_each_include(self):
        circle = {'editor/markers/marker.h': '#include "grid/grid.h"\n',
                  'editor/viewports/views.cpp': '#include "markers/marker.h"\n'}
        errors = check_layers.check(self.tree(circle), exceptions=[])
        self.assertEqual(errors, ['editor/grid/grid.h:1: editor folders of one layer include each other: '
                                  'editor/grid -> editor/viewports (editor/grid/grid.h:1), '
                                  'editor/viewports -> editor/markers (editor/viewports/views.cpp:1), '
                                  'editor/markers -> editor/grid (editor/markers/marker.h:1); '
                                  'no two folders may need each other'])


if __name__ == '__main__':
    unittest.main()
