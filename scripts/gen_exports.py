#!/usr/bin/env python3
"""Generates the engine's C interface from the table of exports.

Usage: gen_exports.py <table folder> <output folder> [<stem>]
       gen_exports.py --editor <table folder> <output folder>
The stem (default "vornix") names the outputs, so a test can generate a small table of its own.
With --editor only the editor's facade is written (see @editor and OUTPUTS).

THE TABLE
The table is the set of files <table folder>/<family>.exports; the family of an export is the stem
of the file that lists it. In each file:
  - a line starting with '#>' is text about the whole family, copied above its exports;
  - any other line starting with '#' is a comment of the table (not copied);
  - a line starting with 'typedef' declares a public type (a callback, for example), copied into
    the header with the indented lines after it as its comment; exports of any family may then
    use the type's name;
  - any other line starting in column 0 is one export's C prototype, for example
        int VORNIX_point_set_xyz(vornix_handle point, const double xyz[3])
  - the indented lines after a prototype belong to that export. Those starting with '@' are its
    fields; the others are its contract, copied beside it into the header.

Parameters. Every parameter has a name. An array parameter gives its direction and length in the
prototype itself: 'const double xyz[3]' is read by the engine (in), 'double out[3]' is written by
it (out), '[]' leaves the length to the contract. A non-const array that the engine also reads is
marked with '@inout <name>'. Pointers ('const char *text', 'void *user') are allowed for texts,
buffers and opaque values; a function pointer needs a typedef of the table.

Known types: void, int, unsigned, int32_t, uint32_t, uint16_t, double, float, char, unsigned char,
vornix_handle, the typedefs of the table, and pointers to them (const or not).

Fields (one per line, in any order before or among the contract lines):
  @fail <value>       The failure value: what the export returns when it refuses, and what its
                      wrapper returns when the implementation throws. Required for every export
                      with a result, forbidden for void exports. It must fit the result type: an
                      integer in range for int/unsigned types, a number for double/float, NULL for
                      pointers, and also a string literal ("") for 'const char *'.
  @caption "<text>"   The name the export uses in its messages when that is not its C name
                      (blanks count: "VORNIX_x " has a trailing blank). Default: the C name.
  @alias_of <name>    This export is another name for the body of <name> (same parameter and
                      result types). It has no implementation of its own, takes the failure value
                      of <name>, and its messages use <name>'s message name unless it has a
                      caption of its own.
  @xyz_of <name>      This export is the x, y, z twin of <name>: it takes three 'double' parameters
                      named x, y, z in a row where <name> takes one 'const double <any>[3]' (the
                      other parameters and the result being the same). It has no implementation of
                      its own: its wrapper passes {x, y, z} to the body of <name>. It keeps its own
                      failure value, and its messages use its own message name.
  @inout <param>      The named non-const array (or pointer) is read and written.
  @editor <name>      The editor's facade has a plain call of this name (a C++ identifier, one per
                      export, unique in the table) in namespace braxel::engine: it takes the
                      export's parameters and forwards them through the editor's lazy binding,
                      counted as an engine call. Its types are the export's, except that a handle
                      is `handle`, a text the engine reads ('const char *') is a `text_arg` (a C
                      string, NULL included, or a std::string) and a text result is copied into a
                      std::string (empty for NULL). An export with a callback type has no plain
                      call: the editor adapts it by hand. A call that does more than forward (a
                      fixed argument, a changed result, references for pointers) is written by
                      hand in editor/engine and the export has no @editor.
Reserved for later generated consumers; accepted now, documented, and ignored:
  @facade <text>      the member of the plug-in facade that forwards to this export
  @host <text>        how the host bridge marshals this export
Any other field is an error.

A bad entry (an unknown type, a failure value that does not fit, a missing failure value, a
duplicate name, an alias of an unknown export, ...) stops the build with "<file>:<line>: <why>".

OUTPUTS (in <output folder>)
  <stem>.h                   the public C header
  <stem>_exports.inc         VORNIX_EXPORT(name, result, (parameters), (argument names)) for each
                             export, for code that binds or forwards every export
  <stem>_impl_<family>.h     the declarations of the family's C++ implementations: for the export
                             VORNIX_x, 'vornix_impl::VORNIX_x(const char *export_name, <params>)'
  <stem>_wrappers_<family>.cpp
                             the extern "C" wrapper of each export of the family: it checks (in
                             builds without NDEBUG) that the engine is called from one thread,
                             calls the implementation with the export's message name first,
                             catches every exception, reports it as "<message name>: <what>" and
                             returns the failure value
  <stem>.map                 the linker's version script: the library exports exactly the table
With --editor (in <output folder>):
  braxel_calls.h             the declarations of the editor's plain calls (@editor), each with the
                             name of its export
  braxel_calls.cpp           their bodies: call([&] { return vornix::VORNIX_x(<arguments>); })
"""
import re
import sys
from pathlib import Path

PROTO = re.compile(r'^(?P<result>.+?)\b(?P<name>VORNIX_\w+)\s*\((?P<params>.*)\)\s*;?\s*$')
PARAM = re.compile(r'^(?P<type>.*?[\w*])\s*\b(?P<name>[A-Za-z_]\w*)\s*(?P<array>\[\s*(?P<length>\d*)\s*\])?$')
TYPEDEF_NAME = re.compile(r'\(\s*\*\s*(\w+)\s*\)|(\w+)\s*;?\s*$')
BASE_TYPES = {'void', 'int', 'unsigned', 'unsigned int', 'int32_t', 'uint32_t', 'uint16_t', 'double', 'float', 'char',
              'unsigned char', 'vornix_handle'}
INT_RANGES = {'int': (-2**31, 2**31 - 1), 'int32_t': (-2**31, 2**31 - 1), 'unsigned': (0, 2**32 - 1),
              'unsigned int': (0, 2**32 - 1), 'uint32_t': (0, 2**32 - 1), 'uint16_t': (0, 2**16 - 1),
              'vornix_handle': (0, 2**32 - 1),
              'char': (-128, 127), 'unsigned char': (0, 255)}
FIELDS = {'fail', 'caption', 'alias_of', 'xyz_of', 'inout', 'editor'}
RESERVED_FIELDS = {'facade', 'host'}


class TableError(Exception):
    pass


def fail(where, why):
    raise TableError(f'{where}: {why}')


def split_params(params):
    params = params.strip()
    if params in ('', 'void'):
        return []
    out, depth, cur = [], 0, ''
    for ch in params:
        if ch == ',' and depth == 0:
            out.append(cur.strip())
            cur = ''
            continue
        depth += ch == '('
        depth -= ch == ')'
        cur += ch
    out.append(cur.strip())
    return out


def parse_type(text, types, where, what):
    """(base, pointer depth, const) of a C type, or a TableError for a type the table does not know."""
    t = ' '.join(text.replace('*', ' * ').split())
    depth = t.count('*')
    words = [w for w in t.replace('*', ' ').split() if w != 'const']
    base = ' '.join(words)
    if base not in types:
        fail(where, f'unknown type "{text.strip()}" of {what}')
    if base == 'void' and depth == 0 and what != 'the result':
        fail(where, f'{what} cannot be void')
    return base, depth, t.startswith('const')


def parse_param(text, types, where):
    if '(' in text:
        fail(where, f'parameter "{text}": declare the function pointer type with a typedef in the table')
    m = PARAM.match(text)
    if not m or m.group('name') in types or m.group('name') in ('const', 'unsigned'):
        fail(where, f'parameter "{text}" needs a type and a name')
    base, depth, const = parse_type(m.group('type'), types, where, f'parameter "{text}"')
    array = m.group('array') is not None
    if array and depth:
        fail(where, f'parameter "{text}": an array of pointers is not supported')
    direction = None
    if array or depth:
        direction = 'in' if const else 'out'
    return {'text': text, 'name': m.group('name'), 'base': base, 'depth': depth + array, 'const': const,
            'array': array, 'length': m.group('length') or None, 'direction': direction,
            # The type alone, to compare the signatures of an alias and its body.
            'type_key': (base, depth + array, const)}


def parse_caption(value, where):
    m = re.fullmatch(r'"((?:[^"\\]|\\.)*)"', value)
    if not m:
        fail(where, f'@caption needs a text in double quotes, got {value}')
    text = re.sub(r'\\(.)', r'\1', m.group(1))
    if not text:
        fail(where, '@caption is empty')
    return text


def c_string(text):
    return '"' + text.replace('\\', '\\\\').replace('"', '\\"').replace('\n', '\\n') + '"'


def parse_failure(value, export):
    """The failure value as C++ text, checked against the result type."""
    where = export['where']
    base, depth = export['result_type'][0], export['result_type'][1]
    if depth:
        if value in ('NULL', '0', 'nullptr'):
            return 'nullptr'
        if base == 'char' and export['result_type'][2] and re.fullmatch(r'"(?:[^"\\]|\\.)*"', value):
            return value
        fail(where, f'failure value {value} does not fit the result type {export["result"]} (use NULL)')
    if base in ('double', 'float'):
        if not re.fullmatch(r'-?(\d+\.?\d*|\.\d+)([eE][-+]?\d+)?', value):
            fail(where, f'failure value {value} is not a number, as the result type {export["result"]} needs')
        if abs(float(value)) > (3.4028234e38 if base == 'float' else 1.7976931348623157e308):
            fail(where, f'failure value {value} does not fit the result type {export["result"]}')
        return value if re.search(r'[.eE]|inf|nan', value) else value + '.0'
    if base in INT_RANGES:
        try:
            number = int(value, 0)
        except ValueError:
            fail(where, f'failure value {value} is not an integer, as the result type {export["result"]} needs')
        low, high = INT_RANGES[base]
        if not low <= number <= high:
            fail(where, f'failure value {value} does not fit the result type {export["result"]} '
                        f'({low} to {high})')
        return f'{value}u' if low == 0 and not value.endswith('u') else value
    # A typedef'd callback type: only NULL.
    if value in ('NULL', '0', 'nullptr'):
        return 'nullptr'
    fail(where, f'failure value {value} does not fit the result type {export["result"]}')


def read_family(path, types):
    """The exports, preface lines and typedef lines of one file, with the raw fields of each export."""
    exports, current, preface, typedefs = [], None, [], []
    for number, line in enumerate(path.read_text().splitlines(), 1):
        where = f'{path}:{number}'
        if line.startswith('#>'):
            preface.append(line[2:].strip())
            continue
        if not line.strip() or line.startswith('#'):
            continue
        if line[0] in ' \t':
            if current is None:
                fail(where, 'contract text before any export')
            text = line.strip()
            if current.get('typedef'):
                if text.startswith('@'):
                    fail(where, 'a typedef has no fields')
                current['doc'].append(text)
                continue
            if text.startswith('@'):
                key, _, value = text[1:].partition(' ')
                value = value.strip()
                if key not in FIELDS | RESERVED_FIELDS:
                    fail(where, f'unknown field @{key} (known: '
                                f'{", ".join("@" + k for k in sorted(FIELDS | RESERVED_FIELDS))})')
                if not value:
                    fail(where, f'@{key} needs a value')
                if key == 'inout':
                    current['fields'].setdefault('inout', []).append((value, where))
                elif key in current['fields']:
                    fail(where, f'@{key} given twice for {current["name"]}')
                else:
                    current['fields'][key] = (value, where)
            else:
                current['doc'].append(text)
            continue
        if line.startswith('typedef'):
            m = TYPEDEF_NAME.search(line.rstrip().rstrip(';'))
            name = m and (m.group(1) or m.group(2))
            if not name:
                fail(where, f'cannot find the name of the type: {line}')
            types.add(name)
            current = {'typedef': True, 'text': line.rstrip().rstrip(';') + ';', 'doc': []}
            typedefs.append(current)
            continue
        m = PROTO.match(line)
        if not m:
            fail(where, f'not an export prototype: {line}')
        current = {'result': m.group('result').strip(), 'name': m.group('name'), 'raw_params': m.group('params'),
                   'doc': [], 'fields': {}, 'where': where, 'family': path.stem}
        exports.append(current)
    return exports, preface, typedefs


def complete(exports, types):
    """Checks every entry and fills in its types, failure value and message name."""
    by_name = {}
    for e in exports:
        where = e['where']
        if e['name'] in by_name:
            fail(where, f'{e["name"]} is already in the table at {by_name[e["name"]]["where"]}')
        by_name[e['name']] = e
        e['result_type'] = parse_type(e['result'], types, where, 'the result')
        e['params'] = [parse_param(p, types, where) for p in split_params(e['raw_params'])]
        names = [p['name'] for p in e['params']]
        if len(set(names)) != len(names):
            fail(where, 'two parameters have the same name')
        for name, inout_where in e['fields'].get('inout', []):
            param = next((p for p in e['params'] if p['name'] == name), None)
            if not param or param['direction'] != 'out':
                fail(inout_where, f'@inout {name}: no non-const array or pointer parameter of that name')
            param['direction'] = 'inout'
        if 'caption' in e['fields']:
            e['caption'] = parse_caption(*e['fields']['caption'])
        is_void = e['result_type'][:2] == ('void', 0)
        if 'alias_of' in e['fields']:
            if 'fail' in e['fields']:
                fail(e['fields']['fail'][1], f'{e["name"]} is an alias: it takes the failure value of its body')
            continue
        if is_void and 'fail' in e['fields']:
            fail(e['fields']['fail'][1], f'{e["name"]} returns nothing, so it has no failure value')
        if not is_void:
            if 'fail' not in e['fields']:
                fail(where, f'{e["name"]} has a result but no @fail value')
            e['failure'] = parse_failure(e['fields']['fail'][0], e)
    editor_names = {}
    for e in exports:
        if 'editor' not in e['fields']:
            continue
        name, where = e['fields']['editor']
        if not re.fullmatch(r'[A-Za-z_]\w*', name):
            fail(where, f'@editor needs the name of a C++ function, got "{name}"')
        if name in editor_names:
            fail(where, f'@editor {name} already names the editor\'s call of {editor_names[name]}')
        editor_names[name] = e['name']
        e['editor'] = editor_call(e, name, where)
    for e in exports:
        if 'xyz_of' in e['fields']:
            resolve_xyz_twin(e, by_name)
            continue
        if 'alias_of' not in e['fields']:
            e['body'] = e
            e['message_name'] = e.get('caption', e['name'])
            continue
        target_name, where = e['fields']['alias_of']
        target = by_name.get(target_name)
        if target is None:
            fail(where, f'{e["name"]} is an alias of {target_name}, which is not in the table')
        if 'alias_of' in target['fields']:
            fail(where, f'{e["name"]} is an alias of {target_name}, which is itself an alias: name the body')
        if target is e:
            fail(where, f'{e["name"]} is an alias of itself')
        if (e['result_type'] != target['result_type']
                or [p['type_key'] for p in e['params']] != [p['type_key'] for p in target['params']]):
            fail(where, f'{e["name"]} is an alias of {target_name} but their types differ')
        e['body'] = target
        e['failure'] = target.get('failure')
        e['message_name'] = e.get('caption', target.get('caption', target['name']))
    return exports


XYZ_PARAMS = ['x', 'y', 'z']
XYZ_ARRAY = 'xyz_values'


def resolve_xyz_twin(e, by_name):
    """Points an @xyz_of export at the body of its array twin, after checking that the two differ only
    by three doubles x, y, z in the place of one 'const double [3]'."""
    target_name, where = e['fields']['xyz_of']
    if 'alias_of' in e['fields']:
        fail(where, f'{e["name"]} cannot be both an alias and an x, y, z twin')
    target = by_name.get(target_name)
    if target is None:
        fail(where, f'{e["name"]} is the x, y, z twin of {target_name}, which is not in the table')
    if target is e or 'alias_of' in target['fields'] or 'xyz_of' in target['fields']:
        fail(where, f'{e["name"]} is the x, y, z twin of {target_name}, which has no body of its own: name the body')
    names = [p['name'] for p in e['params']]
    at = next((i for i in range(len(names) - 2) if names[i:i + 3] == XYZ_PARAMS), None)
    double = ('double', 0, False)
    if at is None or any(p['type_key'] != double for p in e['params'][at:at + 3]):
        fail(where, f'{e["name"]} has no parameters "double x, double y, double z" in a row')
    keys = [p['type_key'] for p in e['params']]
    keys[at:at + 3] = [('double', 1, True)]
    twin = target['params']
    if (e['result_type'] != target['result_type'] or [p['type_key'] for p in twin] != keys
            or not twin[at]['array'] or twin[at]['length'] != '3'):
        fail(where, f'{e["name"]} is the x, y, z twin of {target_name} but their types differ '
                    f'(x, y, z must stand where it takes a const double [3])')
    e['body'] = target
    e['xyz_at'] = at
    e['message_name'] = e.get('caption', e['name'])


EDITOR_SPELLING = {'vornix_handle': 'handle', 'uint32_t': 'std::uint32_t', 'int32_t': 'std::int32_t',
                   'uint16_t': 'std::uint16_t'}


def editor_spelling(text):
    """A C type or parameter as the editor's facade writes it."""
    return re.sub(r'\b(vornix_handle|u?int32_t|uint16_t)\b', lambda m: EDITOR_SPELLING[m.group(1)], text)


def editor_call(e, name, where):
    """The parameters, arguments and result of the editor's plain call of an export."""
    params, args = [], []
    for p in e['params']:
        if p['base'] not in BASE_TYPES:
            fail(where, f'@editor {name}: the parameter "{p["text"]}" has a type of the table\'s own; '
                        f'write the editor\'s call by hand')
        if p['base'] == 'char' and p['depth'] == 1 and p['const'] and not p['array']:
            params.append(f'text_arg {p["name"]}')
            args.append(f'{p["name"]}.get()')
        else:
            params.append(editor_spelling(p['text']))
            args.append(p['name'])
    base, depth, const = e['result_type']
    if base not in BASE_TYPES:
        fail(where, f'@editor {name}: the result "{e["result"]}" has a type of the table\'s own; '
                    f'write the editor\'s call by hand')
    text_result = base == 'char' and depth == 1 and const
    result = 'std::string' if text_result else editor_spelling(e['result'].strip())
    return {'name': name, 'params': params, 'args': args, 'result': result, 'text_result': text_result,
            'void': (base, depth) == ('void', 0)}


def editor_header(exports):
    lines = ['// The editor\'s plain calls into the engine: each forwards to the export named beside it',
             '// through the lazy binding, counted as an engine call (engine/engine_facade.h). Errors of the',
             '// binding arrive as RunError; the engine\'s own failures are the results.',
             '// Generated from the table of exports (its @editor fields); edit the table, not this file.',
             '#pragma once', '', '#include <cstdint>', '#include <string>', '',
             '#include "engine/facade_types.h"', '', 'namespace braxel::engine {', '']
    for e in exports:
        c = e['editor']
        lines.append(f"{declaration(c['result'], c['name'])}({', '.join(c['params'])});  // {e['name']}")
    lines += ['', '}  // namespace braxel::engine', '']
    return lines


def editor_source(exports):
    lines = ['// The editor\'s plain calls into the engine.',
             '// Generated from the table of exports (its @editor fields); edit the table, not this file.',
             '#include "braxel_calls.h"', '', '#include "engine/binding.h"', '#include "engine/engine_facade.h"', '',
             'namespace braxel::engine {', '']
    for e in exports:
        c = e['editor']
        call = f"vornix::{e['name']}({', '.join(c['args'])})"
        lines.append(f"{declaration(c['result'], c['name'])}({', '.join(c['params'])}) {{")
        if c['void']:
            lines.append(f'    call([&] {{ {call}; }});')
        elif c['text_result']:
            lines.append(f'    const char *engine_text = call([&] {{ return {call}; }});')
            lines.append('    return engine_text ? engine_text : "";')
        else:
            lines.append(f'    return call([&] {{ return {call}; }});')
        lines += ['}', '']
    lines += ['}  // namespace braxel::engine', '']
    return lines


def declaration(result, name):
    """'int VORNIX_x' or 'const char *VORNIX_x'."""
    return f'{result}{name}' if result.endswith('*') else f'{result} {name}'


def header(stem, by_family, typedefs):
    guard = stem.upper() + '_H'
    h = ['/* The vornix engine: its exported functions and their contracts.',
         ' * Generated from the table of exports (engine/exports); edit the table, not this file.',
         ' *',
         ' * The engine is single-threaded: call every export from one thread, the same for the whole',
         ' * life of the library (the host\'s user-interface thread). Nothing in the engine locks; long',
         ' * work reports progress through host callbacks instead of running on a worker thread.',
         ' * No export lets an exception out: an internal error is reported to the logs as',
         ' * "<export>: <what>" and the export returns the failure value its contract gives.',
         ' * Arrays are caller-owned: "const double p[3]" is read by the export, "double out[3]" is',
         ' * written by it. */',
         f'#ifndef {guard}', f'#define {guard}', '', '#include "vornix_types.h"', '',
         '#ifdef __cplusplus', 'extern "C" {', '#endif', '']
    for family, exports, preface in by_family:
        h += [f'/* ---- {family} ---- */', '']
        if preface:
            h += ['/* ' + '\n * '.join(preface) + ' */', '']
        for t in typedefs.get(family, []):
            if t['doc']:
                h.append('/* ' + '\n * '.join(t['doc']) + ' */')
            h += [t['text'], '']
        for e in exports:
            doc = list(e['doc'])
            inout = [p['name'] for p in e['params'] if p['direction'] == 'inout']
            if inout:
                doc.append(f'({", ".join(inout)}: read and written.)')
            if doc:
                h.append('/* ' + '\n * '.join(doc) + ' */')
            params = ', '.join(p['text'] for p in e['params']) or 'void'
            h += [f"VORNIX_API {declaration(e['result'], e['name'])}({params}) VORNIX_NOEXCEPT;", '']
    h += ['#ifdef __cplusplus', '}', '#endif', '', '#endif', '']
    return h


def impl_header(stem, family, exports):
    lines = [f'// The implementations of the {family} exports, called by their generated wrappers.',
             '// Generated from the table of exports; edit the table, not this file.',
             '#pragma once', '', f'#include "{stem}.h"', '', 'namespace vornix_impl {', '']
    for e in exports:
        if e['body'] is not e:
            continue
        params = ''.join(', ' + p['text'] for p in e['params'])
        lines.append(f"{declaration(e['result'], e['name'])}(const char *export_name{params});")
    lines += ['', '}  // namespace vornix_impl', '']
    return lines


def wrappers(stem, family, exports, body_families):
    includes = sorted({f'{stem}_impl_{body_families[e["body"]["name"]]}.h' for e in exports})
    lines = [f'// The extern "C" wrappers of the {family} exports.',
             '// Generated from the table of exports; edit the table, not this file.',
             '#include "core/frame/export_guard.h"']
    lines += [f'#include "{i}"' for i in includes]
    lines.append('')
    for e in exports:
        params = ', '.join(p['text'] for p in e['params']) or 'void'
        arg_names = [p['name'] for p in e['params']]
        if 'xyz_at' in e:
            arg_names[e['xyz_at']:e['xyz_at'] + 3] = [XYZ_ARRAY]
        args = ''.join(', ' + a for a in arg_names)
        name = c_string(e['message_name'])
        call = f"vornix_impl::{e['body']['name']}({name}{args})"
        is_void = e['result_type'][:2] == ('void', 0)
        lines.append(f"{declaration(e['result'], e['name'])}({params}) noexcept {{")
        lines += ['#ifndef NDEBUG', f'    vx_frame::check_export_thread({name});', '#endif', '    try {']
        if 'xyz_at' in e:
            lines.append(f'        const double {XYZ_ARRAY}[3] = {{x, y, z}};')
        lines.append(f'        {call};' if is_void else f'        return {call};')
        lines.append('    } catch (...) {')
        lines.append(f'        vx_frame::report_export_exception({name});')
        lines.append('    }')
        if not is_void:
            lines.append(f"    return {e['failure']};")
        lines += ['}', '']
    return lines


def version_script(exports):
    return ['/* Generated from the table of exports: the library exports exactly these names. */',
            '{', '  global:'] + [f'    {e["name"]};' for e in exports] + ['  local:', '    *;', '};', '']


def write_if_changed(target, lines):
    text = '\n'.join(lines)
    if not target.exists() or target.read_text() != text:
        target.write_text(text)


def main():
    arguments = sys.argv[1:]
    editor_only = arguments[:1] == ['--editor']
    if editor_only:
        arguments = arguments[1:]
    if len(arguments) not in (2, 3) or (editor_only and len(arguments) != 2):
        sys.exit(__doc__)
    table_dir, out_dir = Path(arguments[0]), Path(arguments[1])
    stem = arguments[2] if len(arguments) > 2 else 'vornix'
    types = set(BASE_TYPES)
    raw, typedefs = [], {}
    try:
        # Every file is read before any entry is checked: a typedef may serve another family.
        for f in sorted(table_dir.glob('*.exports')):
            exports, preface, family_typedefs = read_family(f, types)
            raw.append((f.stem, exports, preface))
            typedefs[f.stem] = family_typedefs
        every = complete([e for _, exports, _ in raw for e in exports], types)
    except TableError as error:
        sys.exit(f'error in the table of exports: {error}')

    out_dir.mkdir(parents=True, exist_ok=True)
    if editor_only:
        plain = [e for e in every if 'editor' in e]
        write_if_changed(out_dir / 'braxel_calls.h', editor_header(plain))
        write_if_changed(out_dir / 'braxel_calls.cpp', editor_source(plain))
        return
    body_families = {e['name']: e['family'] for e in every}
    write_if_changed(out_dir / f'{stem}.h', header(stem, raw, typedefs))
    inc = ['/* Generated from the table of exports: VORNIX_EXPORT(name, result, (parameters), (arguments)) */']
    for e in every:
        inc.append(f"VORNIX_EXPORT({e['name']}, {e['result']}, ({', '.join(p['text'] for p in e['params'])}), "
                   f"({', '.join(p['name'] for p in e['params'])}))")
    write_if_changed(out_dir / f'{stem}_exports.inc', inc + [''])
    for family, exports, _ in raw:
        write_if_changed(out_dir / f'{stem}_impl_{family}.h', impl_header(stem, family, exports))
        write_if_changed(out_dir / f'{stem}_wrappers_{family}.cpp', wrappers(stem, family, exports, body_families))
    write_if_changed(out_dir / f'{stem}.map', version_script(every))


if __name__ == '__main__':
    main()
