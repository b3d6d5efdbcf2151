#!/usr/bin/env python3
"""Runs a sample-data generator (the models', the particle effects') into a temporary folder and
compares what it writes with the committed folder, byte for byte and file for file: a file edited
by hand, or a generator change whose output was not committed, fails here.

Usage: CheckSampleModels.py <generator, e.g. make_sample_models.py> <committed folder> [generator options]
(the options follow the temporary folder on the generator's command line)"""
import filecmp
import os
import subprocess
import sys
import tempfile


def files_under(root):
    found = set()
    for folder, _, names in os.walk(root):
        for name in names:
            found.add(os.path.relpath(os.path.join(folder, name), root))
    return found


def main(argv):
    generator, committed, options = argv[1], argv[2], argv[3:]
    with tempfile.TemporaryDirectory() as fresh:
        subprocess.run([sys.executable, generator, fresh, *options], check=True)
        made, kept = files_under(fresh), files_under(committed)
        faults = ['not committed: ' + name for name in sorted(made - kept)]
        faults += ['not made by the generator: ' + name for name in sorted(kept - made)]
        faults += ['differs: ' + name for name in sorted(made & kept)
                   if not filecmp.cmp(os.path.join(fresh, name), os.path.join(committed, name), shallow=False)]
    for fault in faults:
        print(fault)
    return 1 if faults else 0


if __name__ == '__main__':
    sys.exit(main(sys.argv))
