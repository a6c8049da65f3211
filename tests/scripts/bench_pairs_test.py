#!/usr/bin/env python3
"""bench_pairs.py's verdict, on two stub benchmark programs whose times per run are set in advance."""
import json
import os
import stat
import subprocess
import sys
import tempfile
import unittest
from pathlib import Path

SCRIPT = Path(__file__).resolve().parents[2] / 'scripts' / 'bench_pairs.py'

# A stub benchmark program: its k-th run prints the k-th of the outputs written beside it (Google
# Benchmark's JSON) and counts its runs. A shell script: it starts quickly on a loaded machine.
STUB = """#!/bin/sh
runs="$0.runs"
run=$(cat "$runs" 2>/dev/null || echo 0)
echo $((run + 1)) > "$runs"
cat "$0.$run.json"
"""

# (row, the old build's times, the new build's, the verdict): five pairs, run old-new, new-old, ...
ROWS = [
    ('gain of 10 % in every pair', [10] * 5, [9] * 5, 'new pays'),
    ('gain of exactly 5 %', [10] * 5, [9.5] * 5, 'new pays'),
    ('gain under 5 %', [10] * 5, [9.6] * 5, 'no verdict'),
    ('gain of 10 %, one pair above 1', [10] * 5, [9, 9, 10.5, 9, 9], 'no verdict'),
    ('gain of 10 %, one pair at 1', [10] * 5, [9, 9, 9, 10, 9], 'no verdict'),
    # The gain is told by the ratio of each pair, not by the builds' medians apart.
    ('gain in every pair of a drifting machine', [10, 20, 10, 20, 10], [9, 18, 9, 18, 9], 'new pays'),
    ('loss of 10 % in every pair', [10] * 5, [11] * 5, 'old pays'),
    ('loss of exactly 5 %', [10] * 5, [10.5] * 5, 'old pays'),
    ('loss of 20 %, one pair below 1', [10] * 5, [12, 12, 9.9, 12, 12], 'no verdict'),
]


class BenchPairsVerdict(unittest.TestCase):
    def run_pairs(self, folder):
        stubs = []
        for side, column in (('old', 1), ('new', 2)):
            stub = Path(folder) / f'{side}_bench'
            stub.write_text(STUB)
            stub.chmod(stub.stat().st_mode | stat.S_IXUSR)
            for run in range(5):
                rows = [{'name': r[0], 'run_type': 'iteration', 'real_time': r[column][run], 'time_unit': 'ms'}
                        for r in ROWS]
                Path(f'{stub}.{run}.json').write_text(json.dumps({'benchmarks': rows}))
            stubs.append(str(stub))
        cpu = min(os.sched_getaffinity(0))
        return subprocess.run([sys.executable, str(SCRIPT), *stubs, '--pairs', '5', '--cpu', str(cpu)],
                              check=True, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True).stdout

    def test_a_build_pays_when_its_median_gain_is_5_percent_and_every_pair_agrees(self):
        with tempfile.TemporaryDirectory() as folder:
            out = self.run_pairs(folder)
            for side in ('old', 'new'):
                self.assertEqual((Path(folder) / f'{side}_bench.runs').read_text().strip(), '5')
        lines = {line[:60].rstrip(): line for line in out.splitlines()[1:]}
        for row, _, _, expected in ROWS:
            with self.subTest(row=row):
                self.assertIn(row, lines)
                self.assertEqual(lines[row].split('  ')[-1].strip(), expected, lines[row])


if __name__ == '__main__':
    unittest.main()
