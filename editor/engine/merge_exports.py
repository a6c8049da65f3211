#!/usr/bin/env python3
"""Writes the editor's list of engine exports: every export of the engine's generated list, then
each export the editor already calls that the engine does not offer yet (awaited.inc), unless the
engine's list has gained it meanwhile. An entry is VORNIX_EXPORT(name, result, (parameters),
(arguments)[, more fields]); it may span lines and its fields may hold quoted texts. Anything
else in the inputs (comments, guards) is left out."""
import re
import sys

START = re.compile(r'\bVORNIX_EXPORT\s*\(')
NAME = re.compile(r'VORNIX_EXPORT\s*\(\s*(\w+)\s*,')


def entries(path):
    text = open(path, encoding='utf-8').read()
    out, pos = [], 0
    while True:
        m = START.search(text, pos)
        if not m:
            return out
        # Skip an entry inside a comment (the list's own explanation of its form).
        line_start = text.rfind('\n', 0, m.start()) + 1
        if text[line_start:m.start()].lstrip().startswith(('/*', '*', '//')):
            pos = m.end()
            continue
        depth, i, quote = 0, m.end() - 1, None
        while i < len(text):
            c = text[i]
            if quote:
                if c == '\\':
                    i += 1
                elif c == quote:
                    quote = None
            elif c in '"\'':
                quote = c
            elif c == '(':
                depth += 1
            elif c == ')':
                depth -= 1
                if depth == 0:
                    break
            i += 1
        if depth != 0:
            sys.exit(f'{path}: unbalanced VORNIX_EXPORT entry at offset {m.start()}')
        entry = text[m.start():i + 1]
        out.append((NAME.match(entry).group(1), ' '.join(entry.split())))
        pos = i + 1


def main():
    engine, awaited, target = sys.argv[1:4]
    engine_entries = entries(engine)
    have = {n for n, _ in engine_entries}
    lines = ['/* Generated: the engine\'s exports, then those the editor awaits from it. */']
    lines += [e for _, e in engine_entries]
    lines += [e for n, e in entries(awaited) if n not in have]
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
