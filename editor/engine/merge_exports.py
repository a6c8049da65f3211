#!/usr/bin/env python3
"""Writes the editor's list of engine exports: every export of the engine's generated list, then
each export the editor already calls that the engine does not offer yet (awaited.inc), unless the
engine's list has gained it meanwhile. Both inputs and the output are lines of
VORNIX_EXPORT(name, result, (parameters), (arguments)[, more fields])."""
import re
import sys

NAME = re.compile(r'^\s*VORNIX_EXPORT\(\s*(\w+)\s*,')


def names_and_lines(path):
    out = []
    for line in open(path, encoding='utf-8'):
        m = NAME.match(line)
        if m:
            out.append((m.group(1), line.rstrip('\n')))
    return out


def main():
    engine, awaited, target = sys.argv[1:4]
    engine_lines = names_and_lines(engine)
    have = {n for n, _ in engine_lines}
    lines = ['/* Generated: the engine\'s exports, then those the editor awaits from it. */']
    lines += [l for _, l in engine_lines]
    lines += [l for n, l in names_and_lines(awaited) if n not in have]
    text = '\n'.join(lines) + '\n'
    try:
        if open(target, encoding='utf-8').read() == text:
            return
    except OSError:
        pass
    with open(target, 'w', encoding='utf-8') as f:
        f.write(text)


if __name__ == '__main__':
    main()
