#!/usr/bin/env python3
"""Generates the engine's C interface from the table of exports.

Usage: gen_exports.py <table folder> <output folder> [<stem>]
       gen_exports.py --editor <table folder> <output folder>
       gen_exports.py --members [--partial] <table folder> <output folder>
The stem (default "vornix") names the outputs, so a test can generate a small table of its own.
With --editor only the editor's facade is written (see @editor and OUTPUTS); with --members only
the plug-in members (see @facade, @host and OUTPUTS), every place of the facade's engine members and
of the mirror filled once unless --partial.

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

Known types: void, int, unsigned, int32_t, uint32_t, uint16_t, uint64_t, double, float, char, unsigned
char, vornix_handle, the typedefs of the table, and pointers to them (const or not).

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
  @reads              The export only reads the world: it copies values out and changes nothing a
                      later call could see (a cache of the engine's own aside). Every other export
                      counts as a change (vx_frame::export_changes, core/frame/export_guard.h): its
                      wrapper moves the count before it calls the implementation. No value.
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
  @facade <position>[ as <name>]: <parameters>; result <type>
                      The engine member of the plug-in facade that stands for this export: its
                      position (2 to 568), its name when that is not the export's, and its
                      parameters and result as the facade's type library declares them, each
                      "<name> <type>" with <type> Long, Double, String, Byte or Integer, followed by
                      " by reference" or " array" ("no parameters" when none; result "none" when it
                      has none). Checked against the prototype by the type-mapping rule: Long is a
                      32-bit integer or handle, Double a double, String a const char * text, Byte
                      and Integer an 8- or 16-bit value or an int carrying one; by reference, one
                      value the export writes through a pointer (or a one-element array); an array,
                      an array of doubles, 32-bit integers or bytes whose length is the prototype's
                      or the one the name states (_Array3_, _Array2x3_ = 6, _Array4x4_ = 16 ...).
                      A difference that no @host clause explains stops the build.
  @host <position>[; <clause>; ...]
                      The host interface's mirror member (45 to 614) that calls this export, and
                      what the prototype cannot show, in clauses naming the facade's parameters:
                        address result      the result is an address, handed to a plug-in as an id
                                            of the address table
                        narrowed result     the result is an address narrowed to the facade's
                                            Integer or Byte (its low 16 or 8 bits)
                        freed by <export>   the narrowed result is freed by that export at once
                        <p> heads <count>   a Double by reference is the first of <count> doubles
                        <p> holds <count>   an array's length where the prototype has none
                        <p> sized by <q>    a String by reference is a buffer of <q> bytes
                        <p> as flag         a String the export takes as an int: 1 when not null
                        named <names>       the parameter names of a mirror member without a
                                            facade member (its kinds are the prototype's)
                      A count is a number or "<n> * <parameter>".
  A line "member <prototype>" (not an export) is a host member the editor serves itself; it takes
  only @facade and @host.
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
With --members (in <output folder>):
  hobrin_engine_members.inc  the rows of the facade's engine members and of the host's mirror
                             (positions, names, parameters, results) for the plug-in framework
  braxel_bridge.inc          BRIDGE_MEMBER(...) for each mirror member: how each parameter crosses
                             and the call of its export, for the editor's engine bridge
  probe_engine.cpp           a probe engine for tests: every export logs its call and answers a
                             pattern
"""
import re
import sys
from pathlib import Path

PROTO = re.compile(r'^(?P<result>.+?)\b(?P<name>VORNIX_\w+)\s*\((?P<params>.*)\)\s*;?\s*$')
PARAM = re.compile(r'^(?P<type>.*?[\w*])\s*\b(?P<name>[A-Za-z_]\w*)\s*(?P<array>\[\s*(?P<length>\d*)\s*\])?$')
TYPEDEF_NAME = re.compile(r'\(\s*\*\s*(\w+)\s*\)|(\w+)\s*;?\s*$')
BASE_TYPES = {'void', 'int', 'unsigned', 'unsigned int', 'int32_t', 'uint32_t', 'uint16_t', 'uint64_t', 'double',
              'float', 'char', 'unsigned char', 'vornix_handle'}
INT_RANGES = {'int': (-2**31, 2**31 - 1), 'int32_t': (-2**31, 2**31 - 1), 'unsigned': (0, 2**32 - 1),
              'unsigned int': (0, 2**32 - 1), 'uint32_t': (0, 2**32 - 1), 'uint16_t': (0, 2**16 - 1),
              'uint64_t': (0, 2**64 - 1),
              'vornix_handle': (0, 2**32 - 1),
              'char': (-128, 127), 'unsigned char': (0, 255)}
FIELDS = {'fail', 'caption', 'alias_of', 'xyz_of', 'inout', 'editor', 'facade', 'host', 'reads'}
# Fields without a value.
FLAGS = {'reads'}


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
                if key not in FIELDS:
                    fail(where, f'unknown field @{key} (known: '
                                f'{", ".join("@" + k for k in sorted(FIELDS))})')
                if key in FLAGS and value:
                    fail(where, f'@{key} takes no value')
                if not value and key not in FLAGS:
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
        member = line.startswith('member ')
        m = PROTO.match(line[len('member '):] if member else line)
        if not m:
            fail(where, f'not an export prototype: {line}')
        current = {'result': m.group('result').strip(), 'name': m.group('name'), 'raw_params': m.group('params'),
                   'doc': [], 'fields': {}, 'where': where, 'family': path.stem, 'member': member}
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
        if e.get('member'):
            for key in e['fields']:
                if key not in ('facade', 'host'):
                    fail(e['fields'][key][1], f'{e["name"]} is an editor member, not an export: only @facade and '
                                              f'@host apply')
            if 'host' not in e['fields']:
                fail(where, f'{e["name"]} is an editor member without a @host place')
            e['body'] = e
            continue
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
        if e.get('member'):
            continue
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
                   'uint16_t': 'std::uint16_t', 'uint64_t': 'std::uint64_t'}


def editor_spelling(text):
    """A C type or parameter as the editor's facade writes it."""
    return re.sub(r'\b(vornix_handle|u?int32_t|uint16_t|uint64_t)\b', lambda m: EDITOR_SPELLING[m.group(1)], text)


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
        lines += ['#ifndef NDEBUG', f'    vx_frame::check_export_thread({name});', '#endif']
        if 'reads' not in e['fields']:
            lines.append('    vx_frame::note_export_change();')
        lines.append('    try {')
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


# ---- The plug-in members (@facade, @host) --------------------------------------------------------

FACADE_PARAM = re.compile(r'^(?P<name>\w+) (?P<type>Long|Integer|Byte|Double|String)(?P<mode> by reference| array)?$')
FACADE_RESULT = {'none', 'Long', 'Integer', 'Byte', 'Double', 'String'}
WHOLE_NUMBERS = {'int', 'unsigned', 'unsigned int', 'int32_t', 'uint32_t', 'vornix_handle'}
STATED = re.compile(r'_Array(\d+|2x3|3x3|4x4)_Of', re.IGNORECASE)
STATED_COUNT = {'2x3': 6, '3x3': 9, '4x4': 16}
COUNT = re.compile(r'^(?:(?P<fixed>\d+)|(?P<per>\d+) \* (?P<param>\w+))$')
# The mirror's prefix is 'Vornix' at these positions, 'VORNIX' elsewhere.
MIXED_CASE_PREFIX = ({45, 46, 48, 49, 52, 53, 64, 70, 72, 73, 74, 75, 78, 79, 81, 82, 83}
                     | set(range(84, 168)) | (set(range(264, 352)) - {321}) | set(range(352, 363)))
# The five mirror names that depart from the rule, by position.
MIRROR_SPELLINGS = {50: 'VORNIXGroupIsGroupaIncludedInEnabledPartsOfGroupb', 66: 'VORNIXGroupIsGroupaIncludedInGroupb',
                    54: 'VORNIXgroupgetfirstgroup', 55: 'VORNIXgroupgetnext', 140: 'VornixEngineRenderOnMemcdc'}
# The mirror member whose parameter names keep their underscores.
MIRROR_KEEPS_UNDERSCORES = {55}
FIRST_HOST, LAST_HOST, FIRST_FACADE, LAST_FACADE = 45, 614, 2, 568


def mirror_name(position, facade_name):
    if position in MIRROR_SPELLINGS:
        return MIRROR_SPELLINGS[position]
    words = facade_name[len('VORNIX_'):].split('_')
    prefix = 'Vornix' if position in MIXED_CASE_PREFIX else 'VORNIX'
    return prefix + ''.join(w[:1].upper() + w[1:] for w in words)


def c_kind_of(p):
    """What a C parameter or result is, for the type-mapping rule."""
    base, depth, const = p
    if depth == 0:
        if base in WHOLE_NUMBERS:
            return 'long'
        return {'double': 'double', 'float': 'double', 'unsigned char': 'byte', 'char': 'byte',
                'uint16_t': 'integer'}.get(base, base)
    if depth == 1:
        if base == 'char':
            return 'text' if const else 'buffer'
        if base in WHOLE_NUMBERS:
            return 'longs'
        if base in ('double',):
            return 'doubles'
        if base == 'unsigned char':
            return 'bytes'
        if base == 'uint16_t':
            return 'integers'
    return f'{base} address'


def parse_count(text, e, names, where, what):
    m = COUNT.match(text.strip())
    if not m:
        fail(where, f'{what}: "{text}" is not a count (a number, or "<n> * <parameter>")')
    if m['fixed']:
        return {'fixed': int(m['fixed']), 'per': 0, 'param': None}
    if m['param'] not in names:
        fail(where, f'{what}: {e["name"]} has no parameter {m["param"]}')
    return {'fixed': 0, 'per': int(m['per']), 'param': names.index(m['param'])}


def parse_host_field(e, names):
    """The @host field; its clauses name parameters as the facade member does (`names`)."""
    value, where = e['fields']['host']
    clauses = [c.strip() for c in value.split(';')]
    if not clauses[0].isdigit():
        fail(where, f'@host starts with the mirror position, got "{clauses[0]}"')
    host = {'position': int(clauses[0]), 'where': where, 'heads': {}, 'holds': {}, 'sized': {}, 'flag': set(),
            'result': None, 'freed_by': None, 'names': None}
    if not FIRST_HOST <= host['position'] <= LAST_HOST:
        fail(where, f'@host {host["position"]}: the engine mirror lies at {FIRST_HOST} to {LAST_HOST}')
    for clause in clauses[1:]:
        words = clause.split()
        if clause in ('address result', 'narrowed result'):
            host['result'] = words[0]
        elif len(words) == 3 and words[:2] == ['freed', 'by']:
            host['freed_by'] = words[2]
        elif len(words) >= 3 and words[1] in ('heads', 'holds') and words[0] in names:
            host[words[1]][names.index(words[0])] = parse_count(' '.join(words[2:]), e, names, where, clause)
        elif len(words) == 4 and words[1:3] == ['sized', 'by'] and words[0] in names and words[3] in names:
            host['sized'][names.index(words[0])] = names.index(words[3])
        elif len(words) == 3 and words[1:] == ['as', 'flag'] and words[0] in names:
            host['flag'].add(names.index(words[0]))
        elif words[:1] == ['named']:
            host['names'] = [w.strip(',') for w in words[1:]]
        else:
            fail(where, f'@host: unknown clause "{clause}"')
    return host


def parse_facade_field(e):
    value, where = e['fields']['facade']
    m = re.match(r'^(?P<pos>\d+)(?: as (?P<name>VORNIX_\w+))?: (?P<params>.*); result (?P<result>\w+)$', value)
    if not m:
        fail(where, f'@facade needs "<position>[ as <name>]: <parameters>; result <type>", got "{value}"')
    position = int(m['pos'])
    if not FIRST_FACADE <= position <= LAST_FACADE:
        fail(where, f'@facade {position}: the engine members lie at {FIRST_FACADE} to {LAST_FACADE}')
    if m['result'] not in FACADE_RESULT:
        fail(where, f'@facade: unknown result type {m["result"]}')
    params = []
    if m['params'] != 'no parameters':
        for text in m['params'].split(', '):
            p = FACADE_PARAM.match(text)
            if not p:
                fail(where, f'@facade: "{text}" is not "<name> <type>[ by reference| array]"')
            params.append({'name': p['name'], 'type': p['type'], 'mode': (p['mode'] or '').strip() or 'value'})
    return {'position': position, 'name': m['name'] or e['name'], 'params': params, 'result': m['result'],
            'where': where}


def marshal_kind(f, c, index, host, e, where):
    """How one parameter crosses (a letter and its count), or a TableError naming the mismatch."""
    ck = c_kind_of(c['type_key'][:2] + (c['const'],))
    t, mode = f['type'], f['mode']
    wrong = f'@facade parameter {index + 1} {f["name"]} ({t}{"" if mode == "value" else " " + mode}) does not ' \
            f'fit "{c["text"]}" of {e["name"]}'
    count = host['heads'].get(index) or host['holds'].get(index)
    if mode == 'value':
        if index in host['flag']:
            if t != 'String' or ck != 'long':
                fail(where, wrong + ' (a text as a flag needs a String over an integer)')
            return 'f', None
        expected = {'Long': {'long'}, 'Double': {'double'}, 'String': {'text'},
                    'Byte': {'byte', 'long'}, 'Integer': {'integer', 'long'}}[t]
        if ck not in expected:
            fail(where, wrong)
        return {'Long': 'l', 'Double': 'd', 'String': 's', 'Byte': 'b', 'Integer': 'i'}[t], None
    if mode == 'by reference':
        if t == 'String':
            if ck != 'buffer' or index not in host['sized']:
                fail(where, wrong + (' (a text buffer needs "<name> sized by <size parameter>" in @host)'
                                     if ck == 'buffer' else ''))
            return 'B', None
        if t == 'Double' and index in host['heads']:
            if ck != 'doubles':
                fail(where, wrong)
            if c['length'] and count['per'] == 0 and int(c['length']) != count['fixed']:
                fail(where, f'{wrong}: @host says it heads {count["fixed"]}, the prototype {c["length"]}')
            return 'H', count
        want = {'Long': 'longs', 'Double': 'doubles', 'Byte': 'bytes'}.get(t)
        if ck != want or (c['array'] and c['length'] != '1'):
            fail(where, wrong + (' (a Double heading several needs "<name> heads <count>" in @host)'
                                 if c['array'] and t == 'Double' else ''))
        return {'Long': 'L', 'Double': 'D', 'Byte': 'Y'}[t], None
    # array
    want = {'Double': {'doubles'}, 'Long': {'longs'}, 'Byte': {'bytes'}}.get(t, set())
    record = c['depth'] == 1 and c['base'] not in BASE_TYPES
    if ck not in want and not (record and index in host['holds']):
        fail(where, wrong)
    stated = STATED.search(f['name'])
    stated_count = None
    if stated:
        stated_count = STATED_COUNT.get(stated.group(1).lower()) or int(stated.group(1))
    if count is None:
        length = int(c['length']) if c['length'] else stated_count
        if length is None:
            fail(where, f'{wrong}: no length (give "<name> holds <count>" in @host)')
        count = {'fixed': length, 'per': 0, 'param': None}
    if c['length'] and count['per'] == 0 and count['fixed'] != int(c['length']):
        fail(where, f'{wrong}: {count["fixed"]} values, the prototype has {c["length"]}')
    if stated_count is not None and count['per'] == 0 and count['fixed'] != stated_count:
        fail(where, f'{wrong}: the name states {stated_count} values, the table {count["fixed"]}')
    return {'Double': 'a', 'Long': 'n', 'Byte': 'y'}[t], count


def result_kind(facade_result, e, host, where):
    base, depth, const = e['result_type']
    ck = 'void' if (base, depth) == ('void', 0) else c_kind_of((base, depth, const))
    if host['result'] and depth == 0:
        fail(where, f'@host: {host["result"]} result, but {e["name"]} returns "{e["result"]}"')
    if facade_result == 'none':
        return 'none'
    if host['result'] == 'address':
        if facade_result not in ('Long', 'Double'):
            fail(where, f'@facade result {facade_result}: an address is handed over as a Long or Double id')
        return 'id' if facade_result == 'Long' else 'did'
    if host['result'] == 'narrowed':
        if facade_result not in ('Integer', 'Byte'):
            fail(where, f'@facade result {facade_result}: only an Integer or a Byte narrows an address')
        return 'low16' if facade_result == 'Integer' else 'low8'
    expected = {'Long': {'long'}, 'Double': {'double'}, 'String': {'text', 'buffer'}, 'Byte': {'byte', 'long'},
                'Integer': {'integer', 'long'}}[facade_result]
    if ck not in expected:
        fail(where, f'@facade result {facade_result} does not fit the result "{e["result"]}" of {e["name"]}'
                    + (' (an address needs "address result" or "narrowed result" in @host)' if depth else ''))
    return {'Long': 'long', 'Double': 'double', 'String': 'text', 'Byte': 'byte', 'Integer': 'integer'}[facade_result]


def plug_in_members(every):
    """The facade's engine members and the host's mirror members, checked against the prototypes."""
    members, facade_at, host_at = [], {}, {}
    by_name = {e['name']: e for e in every}
    for e in every:
        fields = e['fields']
        if 'facade' not in fields and 'host' not in fields:
            continue
        if 'host' not in fields:
            fail(fields['facade'][1], f'{e["name"]} has @facade without its @host place')
        facade = parse_facade_field(e) if 'facade' in fields else None
        host = parse_host_field(e, [p['name'] for p in facade['params']] if facade else
                                [p['name'] for p in e['params']])
        where = host['where']
        if host['position'] in host_at:
            fail(where, f'@host {host["position"]} is already taken by {host_at[host["position"]]}')
        host_at[host['position']] = e['name']
        if host['freed_by'] and host['freed_by'] not in by_name:
            fail(where, f'@host: freed by {host["freed_by"]}, which is not in the table')
        if facade:
            where = facade['where']
            if facade['position'] in facade_at:
                fail(where, f'@facade {facade["position"]} is already taken by {facade_at[facade["position"]]}')
            facade_at[facade['position']] = e['name']
            if len(facade['params']) != len(e['params']):
                fail(where, f'@facade has {len(facade["params"])} parameters, {e["name"]} has {len(e["params"])}')
            if host['names']:
                fail(host['where'], '@host: "named" is for a mirror member without a facade member')
        else:
            if host['names'] is not None and len(host['names']) != len(e['params']):
                fail(where, f'@host: {len(host["names"] or [])} names for {len(e["params"])} parameters')
            names = host['names'] or []
            kinds = {'long': 'Long', 'double': 'Double', 'text': 'String', 'void': 'none'}
            base, depth, const = e['result_type']
            ck = 'void' if (base, depth) == ('void', 0) else c_kind_of((base, depth, const))
            params = []
            for i, c in enumerate(e['params']):
                k = c_kind_of(c['type_key'][:2] + (c['const'],))
                if k not in kinds or k == 'void':
                    fail(where, f'a mirror member without a facade member takes whole numbers, doubles and texts '
                                f'only: "{c["text"]}"')
                params.append({'name': names[i], 'type': kinds[k], 'mode': 'value'})
            if ck not in kinds:
                fail(where, f'a mirror member without a facade member cannot return "{e["result"]}"')
            facade = {'position': None, 'name': None, 'params': params, 'result': kinds[ck], 'where': where}
        for index in host['flag'] | set(host['sized']) | set(host['heads']) | set(host['holds']):
            if index >= len(facade['params']):
                fail(host['where'], '@host names a parameter out of range')
        params = []
        for i, (f, c) in enumerate(zip(facade['params'], e['params'])):
            kind, count = marshal_kind(f, c, i, host, e, facade['where'])
            if kind == 'B' and c_kind_of(e['params'][host['sized'][i]]['type_key'][:2] + (False,)) != 'long':
                fail(host['where'], f'@host: the size of {f["name"]} must be a whole number')
            if count and count['param'] is not None and e['params'][count['param']]['type_key'][:2] != ('int', 0) \
                    and c_kind_of(e['params'][count['param']]['type_key'][:2] + (False,)) != 'long':
                fail(host['where'], f'@host: the count of {f["name"]} must be a whole number')
            mirror_param = f['name'] if host['position'] in MIRROR_KEEPS_UNDERSCORES or facade['position'] is None \
                else f['name'].replace('_', '')
            params.append({**f, 'kind': kind, 'count': count, 'c': c, 'mirror_name': mirror_param,
                           'size_param': host['sized'].get(i)})
        kind = result_kind(facade['result'], e, host, facade['where'])
        if host['freed_by'] and kind != 'low8':
            fail(host['where'], '@host: only a narrowed file buffer is freed after the call')
        members.append({'export': e, 'facade': facade, 'host': host, 'params': params, 'result_kind': kind,
                        'mirror': mirror_name(host['position'], facade['name'] or e['name'])})
    return members


def check_complete(members, folder):
    """Every place of the facade and the mirror filled once (the real table only)."""
    facade = {m['facade']['position'] for m in members if m['facade']['position'] is not None}
    host = {m['host']['position'] for m in members}
    missing_facade = sorted(set(range(FIRST_FACADE, LAST_FACADE + 1)) - facade)
    missing_host = sorted(set(range(FIRST_HOST, LAST_HOST + 1)) - host)
    if missing_facade or missing_host:
        fail(folder, f'places without a member: facade {missing_facade[:8]}, mirror {missing_host[:8]}')


VT = {'Long': 'vt::Long', 'Double': 'vt::Double', 'String': 'vt::String', 'Byte': 'vt::Byte',
      'Integer': 'vt::Integer', 'none': 'vt::None'}


def hobrin_rows(members):
    lines = ['// The engine members of the plug-in facade and the engine mirror of the host interface:',
             '// {facade position (-1: none), mirror position, facade name, mirror name, result, count,',
             '//  {parameters as the facade names them}, {the mirror\'s parameter names}}.',
             '// Generated from the table of exports (its @facade and @host fields); edit the table, not this file.']
    for m in sorted(members, key=lambda m: m['host']['position']):
        f = m['facade']
        ps = []
        for p in m['params']:
            if p['mode'] == 'array':
                ps.append(f'{{"{p["name"]}", vt::Array, {VT[p["type"]]}, by_ref}}')
            else:
                ps.append(f'{{"{p["name"]}", {VT[p["type"]]}, vt::None, '
                          f'{"by_ref" if p["mode"] == "by reference" else "by_value"}}}')
        mirror = ', '.join(f'"{p["mirror_name"]}"' for p in m['params'])
        lines.append(f'{{{f["position"] if f["position"] is not None else -1}, {m["host"]["position"]}, '
                     f'{c_string(f["name"]) if f["name"] else "nullptr"}, "{m["mirror"]}", {VT[f["result"]]}, '
                     f'{len(ps)}, {{{", ".join(ps)}}}, {{{mirror}}}}},')
    return lines + ['']


def c_type_text(c):
    """The C type of a parameter without its name (an array as a pointer)."""
    base, depth, const = c['type_key']
    return f'{"const " if const else ""}{base}{" " + "*" * depth if depth else ""}'


def bridge_rows(members, by_name):
    lines = ['// The host\'s engine mirror as the editor\'s bridge calls it: BRIDGE_MEMBER(mirror position,',
             '// "export", result kind, {{kind, fixed count, count per, count parameter, size parameter, written}, ...},',
             '// the release of the result or nullptr, call), the call reading the arguments from a[] and',
             '// writing the result into r. An editor member has no call (nullptr).',
             '// Generated from the table of exports (its @facade and @host fields); edit the table, not this file.']
    for m in sorted(members, key=lambda m: m['host']['position']):
        e = m['export']
        descriptors = []
        args = []
        for i, p in enumerate(m['params']):
            count = p['count'] or {'fixed': 0, 'per': 0, 'param': None}
            size = p['size_param'] if p['size_param'] is not None else -1
            cparam = count['param'] if count['param'] is not None else -1
            writes = int(p['c']['direction'] in ('out', 'inout'))
            descriptors.append(f"{{'{p['kind']}', {count['fixed']}, {count['per']}, {cparam}, {size}, {writes}}}")
            t = c_type_text(p['c'])
            if p['kind'] in 'lbif':
                args.append(f'({t})a[{i}].l')
            elif p['kind'] == 'd':
                args.append(f'a[{i}].d')
            elif p['kind'] == 's':
                args.append(f'a[{i}].s')
            elif p['kind'] == 'B':
                args.append(f'a[{i}].buf')
            else:
                args.append(f'({t})a[{i}].p')
        call = f'vornix::{e["name"]}({", ".join(args)})'
        rk = m['result_kind']
        base, depth, const = e['result_type']
        if e.get('member'):
            body = 'nullptr'
        else:
            if rk == 'none':
                stmt = f'{call};'
            elif rk in ('long', 'byte', 'integer'):
                stmt = f'r.l = (std::int32_t){call};'
            elif rk == 'double':
                stmt = f'r.d = {call};'
            elif rk == 'text':
                stmt = f'r.s = {call};'
            else:
                stmt = f'r.p = (const void *){call};'
            body = f'[](bridge_arg *a, bridge_result &r) {{ (void)a; (void)r; {stmt} }}'
        freed = 'nullptr'
        if m['host']['freed_by']:
            freer = by_name[m['host']['freed_by']]
            if len(freer['params']) != 1 or freer['params'][0]['depth'] != 1:
                fail(m['host']['where'], f'@host: {freer["name"]} does not take the one address it would free')
            freed = f'[](const void *p) {{ vornix::{freer["name"]}(({c_type_text(freer["params"][0])})p); }}'
        name = c_string(e['name']) if not e.get('member') else 'nullptr'
        lines.append(f'BRIDGE_MEMBER({m["host"]["position"]}, {name}, {rk}, '
                     f'({{{", ".join(descriptors)}}}), {freed}, {body})')
    return lines + ['']


PROBE_PROLOGUE = r'''// A probe engine for tests: every export of the table logs its call as one line,
// "<export>(<arguments>) -> <result>", and answers a pattern. Numbers appear as they arrived, a
// text in quotes (NULL for a null one), an array or a by-reference value by its element 0 in
// brackets. Outputs are filled: element k of parameter i gets (i + 1) * 10 + k (a quarter more for
// doubles); a text buffer gets "probe" cut to its size; a text read by the export gets its first
// character overwritten. The lines since the last probe_forget are
// kept (probe_call_count, probe_call). Results: a number made from the export's
// name, the export's name for a text, an address inside the probe's own area (logged in decimal).
// Built with PROBE_LEAVE_OUT_<export> defined, the probe lacks that export.
// Generated from the table of exports; edit the table, not this file.
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <type_traits>
#include <vector>

#include "vornix.h"

namespace {

std::vector<std::string> g_calls;  // since the last probe_forget
char g_area[256];

unsigned pattern(const char *name) {
    unsigned h = 7;
    for (const char *c = name; *c; ++c) h = h * 31 + static_cast<unsigned char>(*c);
    return h % 90000 + 1000;
}

std::string number(double v) {
    char text[40];
    std::snprintf(text, sizeof text, "%.17g", v);
    return text;
}
template <class T>
std::string number(T v) {
    if constexpr (std::is_floating_point_v<T>) return number(static_cast<double>(v));
    else return std::to_string(static_cast<long long>(v));
}

struct line {
    std::string s;
    const char *name;
    explicit line(const char *n) : s(std::string(n) + "("), name(n) {}
    void sep() { if (s.back() != '(') s += ", "; }
    template <class T>
    void num(T v) { sep(); s += number(v); }
    // A text is logged, then its first character overwritten: the caller's text must not change.
    void text(const char *t) {
        sep();
        s += t ? "\"" + std::string(t) + "\"" : std::string("NULL");
        if (t && *t) const_cast<char *>(t)[0] = '#';
    }
    template <class T>
    void first(const T *p, long long n) {
        sep();
        s += "[";
        if (p && n > 0) s += number(p[0]);
        s += "]";
    }
    void other() { sep(); s += "?"; }
    template <class T>
    void fill(T *p, long long n, int i) {
        for (long long k = 0; p && k < n; ++k)
            p[k] = static_cast<T>((i + 1) * 10 + k + (std::is_floating_point_v<T> ? 0.25 : 0));
    }
    void buffer(char *b, long long size) {
        sep();
        s += "size " + std::to_string(size);
        if (b && size > 0) std::snprintf(b, static_cast<std::size_t>(size), "%s", "probe");
    }
    void done() { s += ")"; g_calls.push_back(s); }
    template <class R, bool Text = false>
    R answer() {
        s += ") -> ";
        R r{};
        if constexpr (Text) {
            r = name;
            s += "\"" + std::string(name) + "\"";
        } else if constexpr (std::is_pointer_v<R>) {
            r = reinterpret_cast<R>(g_area + pattern(name) % 64 * 2);
            s += std::to_string(reinterpret_cast<std::uintptr_t>(r));
        } else if constexpr (std::is_floating_point_v<R>) {
            r = static_cast<R>(pattern(name) + 0.5);
            s += number(r);
        } else if constexpr (sizeof(R) < 4) {
            r = static_cast<R>(pattern(name) % 250 + 1);
            s += number(r);
        } else {
            r = static_cast<R>(pattern(name));
            s += number(r);
        }
        g_calls.push_back(s);
        return r;
    }
};

}  // namespace

// The calls since the last probe_forget: their number, and the line of call i (0 the first).
extern "C" __attribute__((visibility("default"))) int probe_call_count() { return static_cast<int>(g_calls.size()); }
extern "C" __attribute__((visibility("default"))) const char *probe_call(int i) {
    return i >= 0 && i < static_cast<int>(g_calls.size()) ? g_calls[static_cast<std::size_t>(i)].c_str() : "";
}
extern "C" __attribute__((visibility("default"))) void probe_forget() { g_calls.clear(); }

'''


def probe_source(every, members):
    by_export = {m['export']['name']: m for m in members}
    lines = [PROBE_PROLOGUE]
    for e in every:
        m = by_export.get(e['name'])
        kinds = {i: p for i, p in enumerate(m['params'])} if m else {}
        params = ', '.join(p['text'] for p in e['params']) or 'void'
        lines.append(f'#ifndef PROBE_LEAVE_OUT_{e["name"]}')
        lines.append(f'extern "C" VORNIX_API {declaration(e["result"], e["name"])}({params}) VORNIX_NOEXCEPT {{')
        lines.append(f'    line l("{e["name"]}");')
        for i, c in enumerate(e['params']):
            name = c['name']
            p = kinds.get(i)
            base, depth, const = c['type_key']
            if p and p['kind'] == 'B':
                size = e['params'][p['size_param']]['name']
                lines.append(f'    l.buffer({name}, {size});')
                continue
            if depth == 0:
                if base in BASE_TYPES:
                    lines.append(f'    l.num({name});')
                else:
                    lines.append('    l.other();')
                continue
            if base == 'char' and const and not c['array']:
                lines.append(f'    l.text({name});')
                continue
            count = p['count'] if p and p['count'] else None
            if count:
                n = str(count['fixed'])
                if count['param'] is not None:
                    n += f' + {count["per"]}LL * {e["params"][count["param"]]["name"]}'
            else:
                n = c['length'] or '1'
            if base in BASE_TYPES and base != 'void':
                pointer = name
                elem = base
            elif base.endswith('_values'):
                elem = 'std::int32_t'
                pointer = f'reinterpret_cast<{"const " if const else ""}std::int32_t *>({name})'
            else:
                lines.append('    l.other();')
                continue
            lines.append(f'    l.first({pointer}, {n});')
            if not const:
                lines.append(f'    l.fill({pointer}, {n}, {i});')
        if e['result_type'][:2] == ('void', 0):
            lines.append('    l.done();')
        else:
            result = e['result'].strip()
            base, depth, const = e['result_type']
            text = ', true' if (base, depth, const) == ('char', 1, True) else ''
            lines.append(f'    return l.answer<{result}{text}>();')
        lines += ['}', '#endif']
    return lines + ['']


def main():
    arguments = sys.argv[1:]
    mode = arguments[0] if arguments[:1] in (['--editor'], ['--members']) else None
    if mode:
        arguments = arguments[1:]
    partial = mode == '--members' and arguments[:1] == ['--partial']
    if partial:
        arguments = arguments[1:]
    if len(arguments) not in (2, 3) or (mode and len(arguments) != 2):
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
        everything = complete([e for _, exports, _ in raw for e in exports], types)
        members = plug_in_members(everything)
        if mode == '--members' and not partial:
            check_complete(members, table_dir)
    except TableError as error:
        sys.exit(f'error in the table of exports: {error}')
    # The editor's own members are no exports.
    every = [e for e in everything if not e.get('member')]
    raw = [(family, [e for e in exports if not e.get('member')], preface) for family, exports, preface in raw]

    out_dir.mkdir(parents=True, exist_ok=True)
    if mode == '--members':
        write_if_changed(out_dir / 'hobrin_engine_members.inc', hobrin_rows(members))
        write_if_changed(out_dir / 'braxel_bridge.inc', bridge_rows(members, {e['name']: e for e in every}))
        write_if_changed(out_dir / 'probe_engine.cpp', probe_source(every, members))
        return
    if mode == '--editor':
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
