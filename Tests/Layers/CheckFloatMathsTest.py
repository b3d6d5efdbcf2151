#!/usr/bin/env python3
"""The float maths check on a small tree of its own: what is no library call passes; each form of
a library call planted in a logic file fails with a message naming the file and the line.

Usage: CheckFloatMathsTest.py <path of check_float_maths.py>
"""
import os
import subprocess
import sys
import tempfile
import unittest

CHECK = None

CLEAN = """#include "engine/Math/FloatMath.h"
// std::sin(x) in a comment, and "pow(2, 3)" in a text, are no calls.
namespace logic {
float log(float x) { return x; }  // the file's own function
float Heading(const Report& report, float x) {
  report.log(x);
  report->exp(x);
  Report::pow(x, x);
  return FloatSin(x) + FloatAtan2(x, x) + log(x) + asinh_table[0];
}
}  // namespace logic
"""


def run(files):
    with tempfile.TemporaryDirectory() as root:
        for path, text in files.items():
            full = os.path.join(root, path)
            os.makedirs(os.path.dirname(full), exist_ok=True)
            with open(full, "w", encoding="utf-8") as f:
                f.write(text)
        done = subprocess.run([sys.executable, CHECK, "--root", root], capture_output=True, text=True)
        return done.returncode, done.stdout


class CheckFloatMaths(unittest.TestCase):
    def test_a_tree_without_library_calls_passes(self):
        self.assertEqual(run({"Src/logic/Units/Clean.cpp": CLEAN}), (0, ""))

    def test_the_float_maths_headers_and_code_outside_the_logic_may_call_the_library(self):
        calls = "inline float F(float x) { return std::sin(x) + ::powf(x, x); }\n"
        tree = {"Src/engine/Math/FloatMath.h": calls, "Src/engine/Math/FloatMathKernels.h": calls,
                "Src/engine/Math/Angles.cpp": calls}
        self.assertEqual(run(tree), (0, ""))

    def test_each_form_of_a_library_call_fails_on_its_line(self):
        cases = {
            "std::atan2(y, x)": "atan2",
            "std :: cosf(x)": "cosf",
            "::powf(x, 2.0f)": "powf",
            "__builtin_expf(x)": "expf",
            "hypot(x, y)": "hypot",
            "cbrtl(x)": "cbrtl",
        }
        for call, name in cases.items():
            with self.subTest(call=call):
                code = CLEAN.replace("return FloatSin(x)", "return " + call + " + FloatSin(x)")
                status, out = run({"Src/logic/Units/Faulty.cpp": code})
                self.assertEqual(status, 1)
                self.assertIn("Src/logic/Units/Faulty.cpp:9: calls the library's " + name, out)
                self.assertEqual(len(out.splitlines()), 1, out)

    def test_a_library_call_in_the_trajectories_fails(self):
        # The battle evaluates trajectories on every client, so they follow the logic's rule.
        code = CLEAN.replace("return FloatSin(x)", "return std::cos(x) + FloatSin(x)")
        status, out = run({"Src/dsp/Trajectories/Tracker.cpp": code, "Src/dsp/Commands/Shown.cpp": code})
        self.assertEqual(status, 1)
        self.assertIn("Src/dsp/Trajectories/Tracker.cpp:9: calls the library's cos", out)
        self.assertEqual(len(out.splitlines()), 1, out)


if __name__ == "__main__":
    CHECK = sys.argv.pop(1)
    unittest.main()
