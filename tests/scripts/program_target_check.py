#!/usr/bin/env python3
"""The build's `program` target (what `make run` builds) makes the program and every library it
loads, and nothing of the tests, the benchmarks or the fuzz replays.

Usage: program_target_check.py <ninja> <build folder> <source folder>. Exit status 1 with the
reasons when the target builds too much or too little."""
import re
import subprocess
import sys
from pathlib import Path

# What the program links or opens, as the build writes them.
LOADED = ['bin/braxel', 'lib/libvornix.so', 'lib/libvxplatform.so', 'lib/libvxsound.so', 'lib/libvxcard.so',
          'lib/libtwirlex.so', 'bin/vxregister']
# Folders whose sources the program never needs.
NOT_FOR_THE_PROGRAM = ['tests', 'bench', 'fuzz']


def main():
    ninja, build, source = sys.argv[1], Path(sys.argv[2]), Path(sys.argv[3]).resolve()
    commands = subprocess.run([ninja, '-C', str(build), '-t', 'commands', 'program'], check=True,
                              capture_output=True, text=True).stdout.splitlines()
    errors = []
    outputs = {m.group(1) for c in commands for m in re.finditer(r'\s-o\s+(\S+)', c)}
    for piece in LOADED:
        if piece not in outputs:
            errors.append(f'the program target does not build {piece}')
    for folder in NOT_FOR_THE_PROGRAM:
        prefix = str(source / folder) + '/'
        for command in commands:
            compiled = re.search(r'\s-c\s+(\S+)', command)
            if compiled and compiled.group(1).startswith(prefix):
                errors.append(f'the program target compiles {compiled.group(1)}')
    for error in errors:
        print(error)
    print(f'{len(commands)} commands build the program')
    return 1 if errors else 0


if __name__ == '__main__':
    sys.exit(main())
