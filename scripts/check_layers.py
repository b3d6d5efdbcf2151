#!/usr/bin/env python3
"""Checks every include of the source tree against the layer map.

The map is the fenced block marked ```layers in docs/ARCHITECTURE.md (the one place it is written).
Each failure is printed as "<file>:<line>: <what is wrong>"; the exit status is 1 when there is any.

What fails:
- an include that goes against the map: a unit may include its own headers and those of the units
  listed before it, and the headers above it that an "allow" line names for it (each with its
  reason as the line's comment), except what a "deny" line forbids (also through other headers; its
  "except" part names headers below a forbidden prefix that stay allowed) and what an "only" line
  keeps for named units;
- a quoted include whose path does not start with a known root, or names no file;
- a header in <...> that is neither the C or C++ standard library nor a packaged library (an
  operating-system header), outside the folders a "system-headers" line names;
- a source file (outside build trees) that no unit or tests line covers.

Usage: check_layers.py [--root <repository>] [--map <file with the layers block>]
"""
import argparse
import os
import re
import sys

SOURCE_SUFFIXES = (".h", ".hpp", ".inl", ".c", ".cc", ".cpp")
INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]')

# The C standard library's headers, which C++ code may still name in their .h form.
C_STANDARD = {
    "assert.h", "complex.h", "ctype.h", "errno.h", "fenv.h", "float.h", "inttypes.h", "iso646.h",
    "limits.h", "locale.h", "math.h", "setjmp.h", "signal.h", "stdalign.h", "stdarg.h",
    "stdatomic.h", "stdbool.h", "stddef.h", "stdint.h", "stdio.h", "stdlib.h", "stdnoreturn.h",
    "string.h", "tgmath.h", "threads.h", "time.h", "uchar.h", "wchar.h", "wctype.h",
}
# Of those, the ones that are operating-system services in practice (signals, C threads).
C_STANDARD_BUT_SYSTEM = {"signal.h", "threads.h"}


class MapError(Exception):
    pass


class LayerMap:
    """The parsed layers block: units in order, rules, tests folders and header lists."""

    def __init__(self, text, source):
        self.units = []          # [(root, folder or None)] lowest first
        self.index = {}          # root -> position
        self.denies = []         # [(from prefixes, target prefixes, excepted prefixes)]
        self.onlies = []         # [(target prefix, from prefixes)]
        self.allows = []         # [(unit, target prefixes)] upward includes the map names
        self.tests = []          # [(folder, unit prefix, its own include root or None)]
        self.system_folders = []
        self.packages = []
        self._parse(text, source)

    def _parse(self, text, source):
        block = re.search(r"^```layers\s*$(.*?)^```\s*$", text, re.S | re.M)
        if not block:
            raise MapError(f"{source}: no ```layers block")
        first_line = text[: block.start(1)].count("\n") + 1
        for offset, raw in enumerate(block.group(1).split("\n")):
            line = raw.split("#", 1)[0].split()
            reason = raw.split("#", 1)[1].strip() if "#" in raw else ""
            where = f"{source}:{first_line + offset - 1}"
            if not line:
                continue
            word, args = line[0], line[1:]
            if word == "unit" and len(args) == 2:
                root, folder = args
                if root in self.index:
                    raise MapError(f"{where}: unit {root} listed twice")
                self.index[root] = len(self.units)
                self.units.append((root, None if folder == "-" else folder))
            elif word == "deny" and "->" in args:
                cut = args.index("->")
                targets, excepted = args[cut + 1:], []
                if "except" in targets:
                    split = targets.index("except")
                    targets, excepted = targets[:split], targets[split + 1:]
                    if not excepted:
                        raise MapError(f"{where}: 'except' names nothing")
                self.denies.append((args[:cut], targets, excepted))
            elif word == "only" and "<-" in args:
                cut = args.index("<-")
                for target in args[:cut]:
                    self.onlies.append((target, args[cut + 1:]))
            elif word == "allow" and len(args) >= 3 and args[1] == "->":
                if not reason:
                    raise MapError(f"{where}: an allow line gives its reason as its comment")
                self.allows.append((args[0], args[2:]))
            elif word == "tests" and len(args) in (2, 3):
                self.tests.append((args[0], args[1], args[2] if len(args) == 3 else None))
            elif word == "system-headers":
                self.system_folders.extend(args)
            elif word == "packages":
                self.packages.extend(args)
            else:
                raise MapError(f"{where}: cannot read '{raw.strip()}'")
        for _, prefix, _ in self.tests:
            if not self.units_matching(prefix):
                raise MapError(f"{source}: tests line names {prefix}, which is no unit")
        for unit, _ in self.allows:
            if unit not in self.index:
                raise MapError(f"{source}: allow line names {unit}, which is no unit")

    def units_matching(self, prefix):
        return [root for root, _ in self.units if matches(root, prefix)]

    def unit_of_include(self, path, extra_roots):
        """The longest unit root (or extra root) the include path starts with."""
        best = None
        for root in list(self.index) + list(extra_roots):
            if path.startswith(root + "/") and (best is None or len(root) > len(best)):
                best = root
        return best

    def folder_of_root(self, root, extra_roots):
        if root in extra_roots:
            return extra_roots[root]
        return self.units[self.index[root]][1]


def matches(path, prefix):
    """True when path is prefix or lies below it ("app" matches "app/Main" and "app/Main/X.h")."""
    return path == prefix or path.startswith(prefix + "/")


class Checker:
    def __init__(self, root, layer_map):
        self.root = root
        self.map = layer_map
        # The roots of the tests' own trees ("tests" -> Tests): only their files may name them.
        self.test_roots = {own: folder.split("/")[0] for folder, _, own in layer_map.tests if own}
        self.failures = []
        self.files = {}      # relative path -> (owning folder, acting units, name in messages)
        self.includes = {}   # relative path -> [(line, kind, name)]

    def fail(self, where, message):
        self.failures.append(f"{where}: {message}")

    # ---- which files belong to which unit ----
    def owners(self):
        """[(folder, acting units, name in messages)] from units and tests lines."""
        owners = []
        for root, folder in self.map.units:
            if folder:
                owners.append((folder, [root], root))
        for folder, prefix, _ in self.map.tests:
            owners.append((folder, self.map.units_matching(prefix), prefix))
        return owners

    def collect(self):
        owners = self.owners()
        # Every folder of the repository but the build trees and hidden ones: a source file the map
        # does not place fails, so a new tree (fuzz targets, tools) gets its line.
        tops = sorted(name for name in os.listdir(self.root)
                      if os.path.isdir(os.path.join(self.root, name)) and not name.startswith((".", "build")))
        for top in tops:
            for directory, subdirs, names in os.walk(os.path.join(self.root, top)):
                subdirs.sort()
                for name in sorted(names):
                    if not name.endswith(SOURCE_SUFFIXES):
                        continue
                    relative = os.path.relpath(os.path.join(directory, name), self.root)
                    relative = relative.replace(os.sep, "/")
                    owner = None
                    for folder, units, who in owners:
                        if matches(relative, folder) and (owner is None or len(folder) > len(owner[0])):
                            owner = (folder, units, who)
                    if owner is None:
                        self.fail(relative, "not covered by the layer map (add a unit or tests line)")
                        continue
                    self.files[relative] = owner
                    self.includes[relative] = read_includes(os.path.join(self.root, relative))

    def is_test_file(self, relative):
        return any(matches(relative, folder) for folder, _, _ in self.map.tests)

    def resolve(self, path):
        """The repository path an include names, or None (generated headers, unknown roots)."""
        root = self.map.unit_of_include(path, self.test_roots)
        if root is None:
            return None
        folder = self.map.folder_of_root(root, self.test_roots)
        if folder is None:
            return None
        return folder + path[len(root):]

    # ---- the rules ----
    def denied_targets(self, units):
        """{target prefix: excepted prefixes} forbidden to every acting unit (a test of several
        units: to all)."""
        targets = None
        for unit in units:
            mine = {}
            for froms, tos, excepted in self.map.denies:
                if any(matches(unit, f) for f in froms):
                    for target in tos:
                        mine.setdefault(target, set()).update(excepted)
            targets = mine if targets is None else {t: targets[t] | mine[t] for t in targets if t in mine}
        return targets or {}

    @staticmethod
    def denied_prefix(name, denied):
        """The forbidden prefix the include name falls under, or None (an excepted one is allowed)."""
        for prefix in sorted(denied):
            if matches(name, prefix) and not any(matches(name, e) for e in denied[prefix]):
                return prefix
        return None

    def order_allows(self, units, target_root, name):
        position = self.map.index[target_root]
        if any(self.map.index[u] >= position for u in units):
            return True
        return any(unit in units and any(matches(name, target) for target in targets)
                   for unit, targets in self.map.allows)

    def check(self):
        self.collect()
        for relative, (folder, units, who) in sorted(self.files.items()):
            is_test = self.is_test_file(relative)
            extra = self.test_roots if is_test else {}
            system_ok = any(matches(relative, f) for f in self.map.system_folders)
            denied = self.denied_targets(units)
            for line, kind, name in self.includes[relative]:
                where = f"{relative}:{line}"
                if kind == "<":
                    self.check_angle(where, name, system_ok)
                    continue
                root = self.map.unit_of_include(name, extra)
                if root is None:
                    self.fail(where, f'"{name}" does not start with a known include root')
                    continue
                target = self.resolve(name)
                if target is not None and not os.path.isfile(os.path.join(self.root, target)):
                    self.fail(where, f'"{name}" names no file ({target})')
                    continue
                if root in extra:
                    continue  # tests/... and benchmarks/... within their own trees
                if not self.order_allows(units, root, name):
                    self.fail(where, f'"{name}" goes against the layer map: {who} may not include {root}, '
                                     "which is above it")
                    continue
                for target_prefix, froms in self.map.onlies:
                    if matches(name, target_prefix) and not is_test and \
                            not any(matches(u, f) for u in units for f in froms + [target_prefix]):
                        self.fail(where, f'"{name}" goes against the layer map: only '
                                         f'{", ".join(froms)} (and the tests) may include {target_prefix}')
                prefix = self.denied_prefix(name, denied)
                if prefix:
                    self.fail(where, f'"{name}" goes against the layer map: {who} may not include {prefix}')
            self.check_reach(relative, who, denied)

    def check_angle(self, where, name, system_ok):
        if any(name == p or (p.endswith("/") and name.startswith(p)) for p in self.map.packages):
            return
        standard = re.fullmatch(r"[a-z_]+", name) is not None or \
            (name in C_STANDARD and name not in C_STANDARD_BUT_SYSTEM)
        if standard or system_ok:
            return
        self.fail(where, f"<{name}> is an operating-system header: only "
                         f"{', '.join(self.map.system_folders)} may include one")

    def check_reach(self, relative, who, denied):
        """Deny lines hold through other headers too: follow each include to what it reaches."""
        if not denied:
            return
        for line, kind, name in self.includes[relative]:
            if kind != '"':
                continue
            first = self.resolve(name)
            if first is None or self.denied_prefix(name, denied):
                continue
            seen = set()
            stack = [(first, name)]
            while stack:
                path, via = stack.pop()
                if path in seen or path not in self.includes:
                    continue
                seen.add(path)
                for _, inner_kind, inner in self.includes[path]:
                    if inner_kind != '"':
                        continue
                    hit = self.denied_prefix(inner, denied)
                    if hit:
                        self.fail(f"{relative}:{line}", f'"{name}" reaches "{inner}" (through {via}): '
                                                        f'{who} may not include {hit}')
                        stack.clear()
                        break
                    target = self.resolve(inner)
                    if target:
                        stack.append((target, path))


def read_includes(path):
    found = []
    with open(path, encoding="utf-8", errors="replace") as source:
        for number, text in enumerate(source, 1):
            match = INCLUDE.match(text)
            if match:
                found.append((number, match.group(1), match.group(2)))
    return found


def main(argv):
    here = os.path.dirname(os.path.abspath(__file__))
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--root", default=os.path.dirname(here))
    parser.add_argument("--map", default=None, help="file holding the layers block")
    args = parser.parse_args(argv)
    map_file = args.map or os.path.join(args.root, "docs", "ARCHITECTURE.md")
    try:
        with open(map_file, encoding="utf-8") as text:
            layer_map = LayerMap(text.read(), os.path.relpath(map_file, args.root))
    except (OSError, MapError) as error:
        print(f"check_layers: {error}", file=sys.stderr)
        return 2
    checker = Checker(args.root, layer_map)
    checker.check()
    for failure in checker.failures:
        print(failure)
    if checker.failures:
        print(f"check_layers: {len(checker.failures)} include(s) go against the layer map", file=sys.stderr)
        return 1
    print(f"check_layers: {len(checker.files)} files follow the layer map")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
