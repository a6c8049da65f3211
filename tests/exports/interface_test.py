#!/usr/bin/env python3
"""The engine's exports against the interface they are documented by.

- Forms: every member of the plug-in facade (facade_members.txt, as its type library declares it)
  has an export of its name in the table of exports (engine/exports) with the same C form: as many
  parameters; each an integer, a double, a text, or the address of integers, doubles or a text
  buffer as the member's is; an array of the member's stated length. A difference fails unless
  AGREED lists it with its reason.
- Names: every export that the documentation's tables name (documented_exports.txt) is in the
  built library, unless LEFT_OUT lists it with its reason.

Usage: interface_test.py <libvornix.so>   (the names test is skipped without it)
"""
import ctypes
import re
import sys
import unittest
from pathlib import Path

HERE = Path(__file__).resolve().parent
ROOT = HERE.parents[1]
sys.path.insert(0, str(ROOT / 'scripts'))
import gen_exports  # noqa: E402

LIBRARY = None

# Members of the facade that stand for no export of the engine: the host serves them itself.
FACADE_ONLY = {
    'VORNIX_utilities_is_windows98': 'the host answers it through VORNIX_utilities_is_windows98_or_later',
    'VORNIX_group_get_first_included_group_Including_Hidden': 'the editor walks the groups itself',
    'VORNIX_group_get_next_included_group_Including_Hidden': 'the editor walks the groups itself',
}

# Differences between a member and its export that are agreed, with the reason.
AGREED = {
    ('VORNIX_engine_reduce_number_of_bitmaps', 'parameter 5 exclude_filter: String, the table has int exclude'):
        'one filter text and a mode (not 0: the filter names the files to leave out) instead of two texts',
    ('VORNIX_polygon_get_my_own_data', 'result: Long, the table has int *'):
        'the result is the address the caller kept, which is pointer-sized here',
    ('VORNIX_bitmap_get_memory', 'result: Long, the table has unsigned char *'):
        'the result is the address of the pixels, which is pointer-sized here',
    ('VORNIX_bitmap_get_palette', 'result: Integer, the table has uint16_t *'):
        'the result is the address of the palette; the type library gives the type of its first entry',
    ('VORNIX_track_get_points', 'result: Double, the table has const double *'):
        'the result is the address of the points; the type library gives the type of the first number',
    ('VORNIX_utilities_file_to_memory', 'result: Byte, the table has char *'):
        'the result is the address of the bytes read; the type library gives the type of the first one',
    ('VORNIX_camera_save', 'parameter 2 save_buffer_ArrayC_OfDword: Long[], the table has vornix_camera_values *values'):
        'the buffer is the camera record of the public header, laid out as the 32-bit words of the array',
    ('VORNIX_camera_recreate',
     'parameter 2 restore_buffer_ArrayC_OfDword: Long[], the table has const vornix_camera_values *values'):
        'the buffer is the camera record of the public header, laid out as the 32-bit words of the array',
    ('VORNIX_camera_set_values',
     'parameter 2 values_data_ArrayC_OfDword: Long[], the table has const vornix_camera_values *values'):
        'the buffer is the camera record of the public header, laid out as the 32-bit words of the array',
}

# Documented exports the library leaves out, with the reason.
LEFT_OUT = {}

INTEGERS = {'int', 'unsigned', 'unsigned int', 'int32_t', 'uint32_t', 'uint16_t', 'char', 'unsigned char',
            'vornix_handle'}
MEMBER = re.compile(r'^(?P<result>\w+) (?P<name>\w+)\((?P<params>.*)\)$')
FACADE_TYPE = re.compile(r'^(?P<base>Long|Integer|Byte|Double|String)(?P<mode>\[\]|&)?$')
STATED_LENGTH = re.compile(r'_Array(\d+)_Of')


def read_table(folder):
    """{name: export} of the table of exports, checked as the generator checks it."""
    types, exports = set(gen_exports.BASE_TYPES), []
    for path in sorted(Path(folder).glob('*.exports')):
        exports += gen_exports.read_family(path, types)[0]
    return {e['name']: e for e in gen_exports.complete(exports, types)}


def read_members(path):
    """[(result, name, [(type, parameter name)])] of the facade's members."""
    members = []
    for number, line in enumerate(Path(path).read_text().splitlines(), 1):
        if not line.strip() or line.startswith('#'):
            continue
        m = MEMBER.match(line)
        if not m:
            raise ValueError(f'{path}:{number}: not a member: {line}')
        params = [tuple(p.split(' ')) for p in m['params'].split(', ')] if m['params'] else []
        members.append((m['result'], m['name'], params))
    return members


def facade_kind(text):
    """What a type of the type library is in C terms: 'integer', 'double', 'text', 'void',
    'integer address', 'double address' or 'text buffer'."""
    if text == 'none':
        return 'void'
    m = FACADE_TYPE.match(text)
    if not m:
        raise ValueError(f'unknown type {text}')
    value = {'Long': 'integer', 'Integer': 'integer', 'Byte': 'integer', 'Double': 'double', 'String': 'text'}
    if not m['mode']:
        return value[m['base']]
    return 'text buffer' if m['base'] == 'String' else value[m['base']] + ' address'


def c_kind(base, depth, const):
    """The same for a C type of the table (base type, pointer depth, const)."""
    if depth == 0:
        return 'integer' if base in INTEGERS else 'double' if base in ('double', 'float') else base
    if depth == 1 and base == 'char':
        return 'text' if const else 'text buffer'
    if depth == 1 and base in INTEGERS:
        return 'integer address'
    if depth == 1 and base in ('double', 'float'):
        return 'double address'
    return f'{base} address'


def differences(member, export):
    """The ways in which the export's C form differs from the member's, as texts."""
    result, name, params = member
    found = []
    if len(params) != len(export['params']):
        found.append(f'{len(params)} parameters, the table has {len(export["params"])}')
    for number, ((ftype, fname), c) in enumerate(zip(params, export['params']), 1):
        if facade_kind(ftype) != c_kind(c['base'], c['depth'], c['const']):
            found.append(f'parameter {number} {fname}: {ftype}, the table has {c["text"]}')
        stated = STATED_LENGTH.search(fname)
        if stated and c['length'] and int(stated.group(1)) != int(c['length']):
            found.append(f'parameter {number} {fname}: {stated.group(1)} values, the table has {c["text"]}')
    base, depth, const = export['result_type']
    c_result = 'void' if (base, depth) == ('void', 0) else c_kind(base, depth, const)
    # A result that the type library drops is only ignored by a caller through the facade.
    if facade_kind(result) != 'void' and facade_kind(result) != c_result:
        found.append(f'result: {result}, the table has {export["result"]}')
    return found


def unagreed(members, table):
    """(the differences no one agreed on, the agreed ones that no longer arise)."""
    seen, wrong = set(), []
    for member in members:
        name = member[1]
        if name in FACADE_ONLY:
            continue
        if name not in table:
            wrong.append(f'{name}: not in the table of exports')
            continue
        for difference in differences(member, table[name]):
            if (name, difference) in AGREED:
                seen.add((name, difference))
            else:
                wrong.append(f'{name}: {difference}')
    return wrong, sorted(set(AGREED) - seen)


class ExportForms(unittest.TestCase):
    def test_every_member_has_the_form_of_its_export_or_an_agreed_difference(self):
        wrong, stale = unagreed(read_members(HERE / 'facade_members.txt'), read_table(ROOT / 'engine' / 'exports'))
        self.assertEqual(wrong, [], '\n'.join(wrong))
        self.assertEqual(stale, [], 'agreed differences that no longer arise: ' + repr(stale))

    def test_members_stand_for_exports_only_when_not_served_by_the_host(self):
        table = read_table(ROOT / 'engine' / 'exports')
        self.assertEqual([name for name in FACADE_ONLY if name in table], [])

    def test_the_comparison_finds_the_differences_that_break_a_caller(self):
        member_six = ('Long', 'VORNIX_x', [('Long', 'polygon_handle'), ('Double[]', 'xyz_bmX_bmY_brightness_Array6_OfDouble')])
        member_ref = ('none', 'VORNIX_x', [('Long', 'polygon_handle'), ('Long&', 'my_own_data')])
        member_int = ('Long', 'VORNIX_x', [('Long', 'repeat_x'), ('Byte', 'red'), ('Integer', 'mode')])
        member_text = ('Long', 'VORNIX_x', [('String', 'name'), ('String&', 'buffer'), ('Long', 'size')])
        cases = [
            (member_six, 'vornix_handle VORNIX_x(vornix_handle p, const double v[6])', []),
            (member_six, 'vornix_handle VORNIX_x(vornix_handle p, double x, double y, double z, double u, double v, '
                         'double b)', ['2 parameters, the table has 7',
                                       'parameter 2 xyz_bmX_bmY_brightness_Array6_OfDouble: Double[], the table has '
                                       'double x']),
            (member_six, 'vornix_handle VORNIX_x(vornix_handle p, const double v[3])',
             ['parameter 2 xyz_bmX_bmY_brightness_Array6_OfDouble: 6 values, the table has const double v[3]']),
            (member_six, 'double VORNIX_x(vornix_handle p, const double v[6])',
             ['result: Long, the table has double']),
            (member_ref, 'int *VORNIX_x(vornix_handle p, int *data)', []),
            (member_ref, 'int VORNIX_x(vornix_handle p, int data)',
             ['parameter 2 my_own_data: Long&, the table has int data']),
            (member_int, 'int VORNIX_x(int r, unsigned char red, int mode)', []),
            (member_int, 'int VORNIX_x(double r, int red, int mode)',
             ['parameter 1 repeat_x: Long, the table has double r']),
            (member_text, 'int VORNIX_x(const char *name, char *buffer, int size)', []),
            (member_text, 'int VORNIX_x(char *name, const char *buffer, int size)',
             ['parameter 1 name: String, the table has char *name',
              'parameter 2 buffer: String&, the table has const char *buffer']),
        ]
        for member, prototype, expected in cases:
            with self.subTest(prototype=prototype):
                export = one_export(prototype)
                self.assertEqual(differences(member, export), expected)


def one_export(prototype):
    """The checked entry of a one-line table."""
    m = gen_exports.PROTO.match(prototype)
    export = {'result': m['result'].strip(), 'name': m['name'], 'raw_params': m['params'], 'doc': [],
              'fields': {'fail': ('0', 'test')}, 'where': 'test', 'family': 'test'}
    if export['result'] == 'void':
        export['fields'] = {}
    return gen_exports.complete([export], set(gen_exports.BASE_TYPES))[0]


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
