#!/usr/bin/env python3
"""Checks that the battle takes its transcendental functions only from its own float maths.

The C library's sin, log, pow, ... round differently by processor (it picks a variant at run time)
and the compiler folds calls of constants with its own rounding, so clients would fall out of step.
Src/logic reaches them only through engine/Math/FloatMath.h, whose functions are the battle's own.

What fails: in a source file under Src/logic or Src/dsp/Trajectories other than the float maths headers, a call of a C or
C++ library transcendental function, as std::f(, ::f(, f( or __builtin_f( (also the float and long
double forms, sinf, logl, ...). Comments and string literals are not looked at; a member or
another namespace's function of the same name (x.log(, Report::log() is not a library call.
Each failure is printed as "<file>:<line>: <what is wrong>"; the exit status is 1 when there is any.

Usage: check_float_maths.py [--root <repository>]
"""
import argparse
import os
import re
import sys

SOURCE_SUFFIXES = (".h", ".hpp", ".inl", ".c", ".cc", ".cpp")
CHECKED_FOLDERS = (os.path.join("Src", "logic"), os.path.join("Src", "dsp", "Trajectories"))
OWN_MATHS = {
    os.path.join("Src", "engine", "Math", "FloatMath.h"),
    os.path.join("Src", "engine", "Math", "FloatMathKernels.h"),
}
FUNCTIONS = (
    "sin", "cos", "tan", "asin", "acos", "atan", "atan2", "sincos",
    "sinh", "cosh", "tanh", "asinh", "acosh", "atanh",
    "exp", "exp2", "expm1", "exp10", "log", "log2", "log10", "log1p", "logb", "pow", "cbrt", "hypot",
    "erf", "erfc", "tgamma", "lgamma",
)
NAMES = "|".join(sorted({f + suffix for f in FUNCTIONS for suffix in ("", "f", "l")}, key=len, reverse=True))
# A library call: std::f( or __builtin_f(, ::f( and a bare f( that is no member or other scope's.
QUALIFIED = re.compile(r"(?:std\s*::\s*|__builtin_)(?P<name>" + NAMES + r")\s*\(")
GLOBAL = re.compile(r"(?<![\w>.:])::\s*(?P<name>" + NAMES + r")\s*\(")
BARE = re.compile(r"(?<![\w>.:])(?P<name>" + NAMES + r")\s*\(")


def strip_comments_and_strings(text):
    """The text with comments, string and character literals blanked (line breaks kept)."""
    out = []
    i = 0
    n = len(text)
    while i < n:
        c = text[i]
        if text.startswith("//", i):
            end = text.find("\n", i)
            end = n if end < 0 else end
            i = end
        elif text.startswith("/*", i):
            end = text.find("*/", i + 2)
            end = n if end < 0 else end + 2
            out.append("".join("\n" if ch == "\n" else " " for ch in text[i:end]))
            i = end
        elif c in "\"'":
            j = i + 1
            while j < n and text[j] != c and text[j] != "\n":
                j += 2 if text[j] == "\\" else 1
            out.append(" " * (min(j + 1, n) - i))
            i = j + 1
        else:
            out.append(c)
            i += 1
    return "".join(out)


def declared_functions(code):
    """Names the file itself declares as functions (a local helper called log is no library call)."""
    found = set()
    for match in re.finditer(r"\b(?:float|double|int|void|bool|auto|[A-Z]\w*)\s+(" + NAMES + r")\s*\(", code):
        found.add(match.group(1))
    return found


def check_file(path, shown):
    with open(path, encoding="utf-8", errors="replace") as f:
        code = strip_comments_and_strings(f.read())
    own = declared_functions(code)
    failures = []
    for number, line in enumerate(code.split("\n"), start=1):
        seen = set()  # where a name already counted starts (std :: f( also looks like :: f()
        for pattern in (QUALIFIED, GLOBAL, BARE):
            for match in pattern.finditer(line):
                if match.start("name") in seen or (pattern is BARE and match.group("name") in own):
                    continue
                seen.add(match.start("name"))
                failures.append(f"{shown}:{number}: calls the library's {match.group('name')}; "
                                "take it from engine/Math/FloatMath.h")
    return failures


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--root", default=os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
    args = parser.parse_args()
    root = os.path.abspath(args.root)
    failures = []
    for checked in CHECKED_FOLDERS:
        for folder, dirs, files in os.walk(os.path.join(root, checked)):
            dirs.sort()
            for name in sorted(files):
                if not name.endswith(SOURCE_SUFFIXES):
                    continue
                path = os.path.join(folder, name)
                shown = os.path.relpath(path, root)
                if shown in OWN_MATHS:
                    continue
                failures.extend(check_file(path, shown))
    for failure in failures:
        print(failure)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
