#!/usr/bin/env python3
"""Generates the engine's public header and its list of exports from the table of exports.

The table is the set of files engine/exports/<family>.exports. In each file:
  - a line starting with '#>' is text about the whole file, copied above its exports;
  - any other line starting with '#' is a comment of the table (not copied);
  - a line starting in column 0 is one export's C prototype, for example
        int VORNIX_engine_is_editor_mode(void)
  - the indented lines after it are that export's contract, copied beside it into the header.

Outputs:
  vornix.h             the public C header
  vornix_exports.inc   VORNIX_EXPORT(name, result, (parameters), (argument names)) for each export,
                       for code that binds or forwards every export (tests, the editor, plug-ins).
"""
import re
import sys
from pathlib import Path

PROTO = re.compile(r'^(?P<result>.+?)\b(?P<name>VORNIX_\w+)\s*\((?P<params>.*)\)\s*;?\s*$')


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


def param_name(param, where):
    m = re.search(r'(\w+)\s*(\[\s*\d*\s*\])?\s*$', param)
    if not m or m.group(1) in ('int', 'double', 'char', 'void', 'float', 'unsigned'):
        sys.exit(f'{where}: parameter "{param}" needs a name')
    return m.group(1)


def parse(path):
    exports, current, preface = [], None, []
    for number, line in enumerate(path.read_text().splitlines(), 1):
        where = f'{path}:{number}'
        if line.startswith('#>'):
            preface.append(line[2:].strip())
            continue
        if not line.strip() or line.startswith('#'):
            continue
        if line[0] in ' \t':
            if current is None:
                sys.exit(f'{where}: contract text before any export')
            current['doc'].append(line.strip())
            continue
        m = PROTO.match(line)
        if not m:
            sys.exit(f'{where}: not an export prototype: {line}')
        params = split_params(m.group('params'))
        current = {
            'result': m.group('result').strip(),
            'name': m.group('name'),
            'params': params,
            'args': [param_name(p, where) for p in params],
            'doc': [],
            'where': where,
        }
        exports.append(current)
    return exports, preface


def main():
    table_dir, out_dir = Path(sys.argv[1]), Path(sys.argv[2])
    families = sorted(table_dir.glob('*.exports'))
    seen, by_family = {}, []
    for f in families:
        exports, preface = parse(f)
        for e in exports:
            if e['name'] in seen:
                sys.exit(f"{e['where']}: {e['name']} is already in the table at {seen[e['name']]}")
            seen[e['name']] = e['where']
        by_family.append((f.stem, exports, preface))

    h = ['/* The vornix engine: its exported functions and their contracts.',
         ' * Generated from the table of exports (engine/exports); edit the table, not this file. */',
         '#ifndef VORNIX_H', '#define VORNIX_H', '', '#include "vornix_types.h"', '',
         '#ifdef __cplusplus', 'extern "C" {', '#endif', '']
    inc = ['/* Generated from the table of exports: VORNIX_EXPORT(name, result, (parameters), (arguments)) */']
    for family, exports, preface in by_family:
        h.append(f'/* ---- {family} ---- */')
        h.append('')
        if preface:
            h.append('/* ' + '\n * '.join(preface) + ' */')
            h.append('')
        for e in exports:
            if e['doc']:
                h.append('/* ' + '\n * '.join(e['doc']) + ' */')
            params = ', '.join(e['params']) or 'void'
            h.append(f"VORNIX_API {e['result']} {e['name']}({params}) VORNIX_NOEXCEPT;")
            h.append('')
            inc.append(f"VORNIX_EXPORT({e['name']}, {e['result']}, ({', '.join(e['params'])}), "
                       f"({', '.join(e['args'])}))")
    h += ['#ifdef __cplusplus', '}', '#endif', '', '#endif', '']

    out_dir.mkdir(parents=True, exist_ok=True)
    for name, lines in (('vornix.h', h), ('vornix_exports.inc', inc + [''])):
        target = out_dir / name
        text = '\n'.join(lines)
        if not target.exists() or target.read_text() != text:
            target.write_text(text)


if __name__ == '__main__':
    main()
