#!/usr/bin/env python3
"""The engine's exports against the interface they are documented by.

- Plug-in members: the @facade and @host fields of the table of exports (the facade's engine
  members and the host's mirror, as the type library declares them) fill every place once and fit
  the prototypes (the generator stops the build otherwise); the generator's check and its
  marshalling kinds are tested on small tables.
- Names: every export that the documentation's tables name (documented_exports.txt) is in the
  built library, unless LEFT_OUT lists it with its reason.

Usage: interface_test.py <libvornix.so>   (the names test is skipped without it)
"""
import ctypes
import sys
import unittest
from pathlib import Path

HERE = Path(__file__).resolve().parent
ROOT = HERE.parents[1]
sys.path.insert(0, str(ROOT / 'scripts'))
import gen_exports  # noqa: E402

LIBRARY = None

# Documented exports the library leaves out, with the reason.
LEFT_OUT = {}


def read_table(folder):
    """The checked entries of a table of exports."""
    types, exports = set(gen_exports.BASE_TYPES), []
    for path in sorted(Path(folder).glob('*.exports')):
        exports += gen_exports.read_family(path, types)[0]
    return gen_exports.complete(exports, types)


def members_of(text, tmp):
    """The plug-in members of a one-file table, or the generator's error text."""
    folder = Path(tmp)
    (folder / 'a.exports').write_text(text)
    try:
        return gen_exports.plug_in_members(read_table(folder))
    except gen_exports.TableError as error:
        return str(error)


class PlugInMembers(unittest.TestCase):
    def test_the_table_fills_every_place_of_the_facade_and_the_mirror(self):
        members = gen_exports.plug_in_members(read_table(ROOT / 'engine' / 'exports'))
        gen_exports.check_complete(members, 'engine/exports')
        self.assertEqual(len([m for m in members if m['facade']['position'] is not None]), 567)
        self.assertEqual(len(members), 570)
        by_host = {m['host']['position']: m for m in members}
        # What a prototype cannot show, as the table gives it.
        self.assertEqual(by_host[508]['result_kind'], 'low16')
        self.assertEqual(by_host[543]['result_kind'], 'low8')
        self.assertEqual(by_host[543]['host']['freed_by'], 'VORNIX_utilities_free_file_memory')
        for position in (507, 523, 591):
            self.assertIn(by_host[position]['result_kind'], ('id', 'did'), position)
        kinds = {(m['host']['position'], p['name']): (p['kind'], p['count']) for m in by_host.values()
                 for p in m['params']}
        self.assertEqual(kinds[(526, 'points')], ('H', {'fixed': 0, 'per': 3, 'param': 2}))
        self.assertEqual(kinds[(582, 'p3d')], ('H', {'fixed': 3, 'per': 0, 'param': None}))
        self.assertEqual(kinds[(596, 'inverse_matrix')], ('H', {'fixed': 16, 'per': 0, 'param': None}))
        self.assertEqual(kinds[(180, 'save_buffer_ArrayC_OfDword')], ('n', {'fixed': 54, 'per': 0, 'param': None}))
        self.assertEqual(kinds[(580, 'exclude_filter')], ('f', None))
        self.assertEqual(kinds[(51, 'buffer')], ('B', None))
        self.assertEqual(kinds[(80, 'mode')][0], 'i')
        self.assertEqual(by_host[554]['export']['name'], 'VORNIX_utilities_is_windows98_or_later')
        self.assertEqual(by_host[554]['facade']['name'], 'VORNIX_utilities_is_windows98')
        self.assertTrue(by_host[58]['export']['member'] and by_host[59]['export']['member'])

    def test_each_marshalling_kind(self):
        import tempfile
        table = (
            'int VORNIX_a_x(vornix_handle h, double d, unsigned char b, int w, const char *t, int flag, '
            'char *buf, int size, int *l, double *one, const double p[3], unsigned char rgb[3], const double pts[], '
            'int count)\n'
            '    @fail 0\n'
            '    @facade 2: h Long, d Double, b Byte, w Integer, t String, filter String, buf String by reference, '
            'size Long, l Long by reference, one Double by reference, p_Array3_OfDouble Double array, '
            'rgb_Array3_OfByte Byte array, pts Double by reference, count Long; result Long\n'
            '    @host 45; buf sized by size; filter as flag; pts heads 3 * count\n')
        with tempfile.TemporaryDirectory() as tmp:
            members = members_of(table, tmp)
        self.assertIsInstance(members, list, members)
        params = members[0]['params']
        self.assertEqual(''.join(p['kind'] for p in params), 'ldbisfBlLDayHl')
        self.assertEqual(params[8]['kind'], 'L')
        self.assertEqual(params[6]['size_param'], 7)
        self.assertEqual(params[10]['count'], {'fixed': 3, 'per': 0, 'param': None})
        self.assertEqual(params[12]['count'], {'fixed': 0, 'per': 3, 'param': 13})
        self.assertEqual([p['mirror_name'] for p in params][:2], ['h', 'd'])
        self.assertEqual(members[0]['mirror'], 'VornixAX')

    def test_a_mismatch_no_field_explains_stops_the_build_at_its_line(self):
        import tempfile
        cases = [
            ('int VORNIX_a_x(vornix_handle p, const double v[6])\n    @fail 0\n'
             '    @facade 2: p Long, v_Array3_OfDouble Double array; result Long\n    @host 45\n',
             'a.exports:3', 'the name states 3 values, the table 6'),
            ('int VORNIX_a_x(vornix_handle p, double x)\n    @fail 0\n'
             '    @facade 2: p Long, v Double array; result Long\n    @host 45\n',
             'a.exports:3', 'does not fit "double x"'),
            ('int VORNIX_a_x(vornix_handle p)\n    @fail 0\n    @facade 2: p Long, q Long; result Long\n'
             '    @host 45\n', 'a.exports:3', '@facade has 2 parameters, VORNIX_a_x has 1'),
            ('double VORNIX_a_x(vornix_handle p)\n    @fail 0\n    @facade 2: p Long; result Long\n    @host 45\n',
             'a.exports:3', 'result Long does not fit the result "double"'),
            ('int *VORNIX_a_x(vornix_handle p)\n    @fail NULL\n    @facade 2: p Long; result Long\n'
             '    @host 45\n', 'a.exports:3', 'an address needs "address result"'),
            ('int VORNIX_a_x(vornix_handle p, char *b, int n)\n    @fail 0\n'
             '    @facade 2: p Long, b String by reference, n Long; result Long\n    @host 45\n',
             'a.exports:3', 'a text buffer needs'),
            ('int VORNIX_a_x(vornix_handle p, const double v[3])\n    @fail 0\n'
             '    @facade 2: p Long, v Double by reference; result Long\n    @host 45\n',
             'a.exports:3', 'a Double heading several needs'),
            ('int VORNIX_a_x(vornix_handle p, const double v[])\n    @fail 0\n'
             '    @facade 2: p Long, v Double array; result Long\n    @host 45\n',
             'a.exports:3', 'no length'),
            ('int VORNIX_a_x(vornix_handle p)\n    @fail 0\n    @facade 2: p Long; result Long\n'
             '    @host 44\n', 'a.exports:4', 'the engine mirror lies at 45 to 614'),
            ('int VORNIX_a_x(vornix_handle p)\n    @fail 0\n    @facade 2: p Long; result Long\n'
             '    @host 45; p sideways\n', 'a.exports:4', 'unknown clause "p sideways"'),
            ('int VORNIX_a_x(void)\n    @fail 0\n    @facade 2: no parameters; result Long\n    @host 45\n'
             'int VORNIX_a_y(void)\n    @fail 0\n    @facade 3: no parameters; result Long\n    @host 45\n',
             'a.exports:8', '@host 45 is already taken by VORNIX_a_x'),
            ('int VORNIX_a_x(void)\n    @fail 0\n    @facade 2: no parameters; result Long\n',
             'a.exports:3', 'has @facade without its @host place'),
        ]
        for text, where, reason in cases:
            with self.subTest(reason=reason), tempfile.TemporaryDirectory() as tmp:
                error = members_of(text, tmp)
                self.assertIsInstance(error, str, 'accepted')
                self.assertIn(where, error)
                self.assertIn(reason, error)


class DocumentedNames(unittest.TestCase):
    def setUp(self):
        if not LIBRARY:
            self.skipTest('no library given')

    def test_every_documented_export_is_in_the_library(self):
        library = ctypes.CDLL(LIBRARY, mode=ctypes.RTLD_LOCAL)
        names = [line.strip() for line in (HERE / 'documented_exports.txt').read_text().splitlines()
                 if line.strip() and not line.startswith('#')]
        self.assertGreater(len(names), 900)
        lacking = [name for name in names if name not in LEFT_OUT and not hasattr(library, name)]
        self.assertEqual(lacking, [], 'documented but not exported: ' + ', '.join(lacking))
        present = [name for name in LEFT_OUT if hasattr(library, name)]
        self.assertEqual(present, [], 'listed as left out but exported: ' + ', '.join(present))


if __name__ == '__main__':
    if len(sys.argv) > 1 and not sys.argv[1].startswith('-'):
        LIBRARY = sys.argv.pop(1)
    unittest.main()
