#!/usr/bin/env python3
"""The documents check on small trees of its own: a tree whose documents hold is accepted, and each
kind of fault (a README over its length, a missing path, a missing sample file, a sentence in two files) is reported."""
import atexit
import os
import shutil
import subprocess
import sys
import tempfile

CHECK = sys.argv[1]


def run(tree):
    result = subprocess.run([sys.executable, CHECK, "--root", tree], capture_output=True, text=True)
    return result.returncode, result.stdout


def tree(readme, doc=""):
    root = tempfile.mkdtemp(prefix="check_docs_test_")
    # Every run made six trees and left them in the temporary folder.
    atexit.register(shutil.rmtree, root, ignore_errors=True)
    os.makedirs(os.path.join(root, "docs"))
    os.makedirs(os.path.join(root, "Src", "app"))
    os.makedirs(os.path.join(root, "Sample", "PackageSources", "data", "GUI"))
    open(os.path.join(root, "Src", "app", "Main.h"), "w").close()
    open(os.path.join(root, "Sample", "PackageSources", "data", "GUI", "Menu.lua"), "w").close()
    with open(os.path.join(root, "README.md"), "w") as f:
        f.write(readme)
    with open(os.path.join(root, "docs", "A.md"), "w") as f:
        f.write(doc)
    return root


failures = []


def expect(name, root, status, needle=None):
    code, out = run(root)
    if code != status or (needle and needle not in out):
        failures.append("%s: status %d, output:\n%s" % (name, code, out))


expect("holds", tree("`Src/app/Main.h`, `app/Main.h`, `data/gui/menu.lua` and `docs/A.md`\n"), 0)
expect("too long", tree("line\n" * 400), 1, "more than")
expect("missing path", tree("", "see `Src/app/Gone.h`\n"), 1, "docs/A.md: `Src/app/Gone.h`: no such path")
expect("missing include", tree("`app/Gone.h`\n"), 1, "no such source")
expect("sentence twice", tree("The same sentence of more than eighty characters, written once in the README and once in a document.\n",
                               "The same sentence of more than eighty characters, written once in the README and once in a document.\n"),
       1, "the same sentence")
expect("missing sample file", tree("`data/GUI/Gone.lua`\n"), 1, "no such sample file")

for failure in failures:
    print(failure)
sys.exit(1 if failures else 0)
