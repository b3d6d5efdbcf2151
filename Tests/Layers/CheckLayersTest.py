#!/usr/bin/env python3
"""The layer check on small trees of its own: a clean tree passes; each kind of fault planted in a
copy fails with a message naming the file and the line.

Usage: CheckLayersTest.py <path of check_layers.py>
"""
import os
import shutil
import subprocess
import sys
import tempfile
import unittest

CHECK = None

MAP = """# Architecture

```layers
unit version              -
unit platform/System      Platform/System
unit zorez/Text           Libraries/ZORez/Src/Text
unit zorez/Log            Libraries/ZORez/Src/Log
unit engine/Math          Src/engine/Math
unit engine/Core          Src/engine/Core
unit engine/Scene         Src/engine/Scene
allow engine/Scene -> engine/Facade/corvidEng.h  # a reason the design gives
unit engine/Facade        Src/engine/Facade
unit engine/StandIn       Src/engine/StandIn
only engine/StandIn <- main
unit app/Random           Src/app/Random
unit app/Main             Src/app/Main
unit logic                Src/logic
deny logic -> engine platform/System/Clock.h app/Random/SingletonRandom.h except engine/Math
unit main                 Src/main
tests Tests/app           app         tests
tests Tests/Support       zorez       tests
system-headers Platform Tests/Support
packages gtest/ zlib.h
```
"""

CLEAN = {
    "Platform/System/Clock.h": "#pragma once\n#include <cstdint>\n",
    "Platform/System/Files.cpp": '#include "platform/System/Clock.h"\n#include <unistd.h>\n',
    "Libraries/ZORez/Src/Text/kvString.h": "#pragma once\n#include <string>\n#include <stdint.h>\n",
    "Libraries/ZORez/Src/Log/kvLog.h": '#pragma once\n#include "zorez/Text/kvString.h"\n',
    "Libraries/ZORez/Src/Log/kvLog.cpp": '#include "zorez/Log/kvLog.h"\n#include "version/BuildVersion.h"\n'
                                         '#include <zlib.h>\n',
    "Src/engine/Math/crvVec3.h": "#pragma once\n",
    "Src/engine/Core/Object.h": '#pragma once\n#include "engine/Math/crvVec3.h"\n',
    "Src/engine/Scene/Node.h": '#pragma once\n#include "engine/Core/Object.h"\n',
    "Src/engine/Scene/Node.cpp": '#include "engine/Scene/Node.h"\n#include "engine/Facade/corvidEng.h"\n',
    "Src/engine/Facade/corvidEng.h": '#pragma once\n#include "zorez/Log/kvLog.h"\n#include "engine/Scene/Node.h"\n',
    "Src/engine/Facade/FacadeEngine.h": '#pragma once\n#include "engine/Facade/corvidEng.h"\n',
    "Src/engine/StandIn/EngineRecorder.h": '#pragma once\n#include "engine/Facade/corvidEng.h"\n',
    "Src/app/Random/Random.h": "#pragma once\n",
    "Src/app/Random/SingletonRandom.h": '#pragma once\n#include "app/Random/Random.h"\n',
    "Src/app/Main/MainProcess.h": '#pragma once\n#include "app/Random/Random.h"\n#include "zorez/Log/kvLog.h"\n',
    "Src/app/Main/MainProcess.cpp": '#include "app/Main/MainProcess.h"\n#include "engine/Facade/corvidEng.h"\n'
                                    '#include "platform/System/Clock.h"\n',
    "Src/logic/Game/Battle.cpp": '#include "app/Main/MainProcess.h"\n#include "app/Random/Random.h"\n'
                                 '\n#include "zorez/Log/kvLog.h"\n',
    "Src/main/Main.cpp": '#include "engine/StandIn/EngineRecorder.h"\n#include "logic/Game/Battle.cpp"\n',
    "Tests/Support/Child.h": '#pragma once\n#include <sys/wait.h>\n#include "zorez/Log/kvLog.h"\n',
    "Tests/app/Main/MainTest.cpp": '#include <gtest/gtest.h>\n#include "tests/Support/Child.h"\n'
                                   '#include "engine/StandIn/EngineRecorder.h"\n#include "app/Main/MainProcess.h"\n',
    "Src/app/Main/Notes.txt": "#include <unistd.h> is no source file\n",
}


class LayerCheck(unittest.TestCase):
    def setUp(self):
        self.root = tempfile.mkdtemp(prefix="layer_check_")
        self.write("docs/ARCHITECTURE.md", MAP)
        for path, text in CLEAN.items():
            self.write(path, text)

    def tearDown(self):
        shutil.rmtree(self.root)

    def write(self, path, text):
        full = os.path.join(self.root, path)
        os.makedirs(os.path.dirname(full), exist_ok=True)
        with open(full, "w", encoding="utf-8") as out:
            out.write(text)

    def append(self, path, text):
        """Appends the line; returns its line number."""
        full = os.path.join(self.root, path)
        with open(full, encoding="utf-8") as source:
            count = source.read().count("\n")
        with open(full, "a", encoding="utf-8") as out:
            out.write(text + "\n")
        return count + 1

    def run_check(self):
        done = subprocess.run([sys.executable, CHECK, "--root", self.root], capture_output=True, text=True)
        return done.returncode, done.stdout.splitlines()

    def assertFailsWith(self, *expected):
        code, lines = self.run_check()
        self.assertEqual(code, 1, lines)
        for where, words in expected:
            found = [line for line in lines if line.startswith(where + ": ")]
            self.assertTrue(found, f"no failure at {where} in {lines}")
            self.assertIn(words, found[0])
        self.assertEqual(len(lines), len(expected), lines)

    def test_a_clean_tree_passes(self):
        code, lines = self.run_check()
        self.assertEqual(code, 0, lines)

    def test_an_upward_include_fails_naming_file_and_line(self):
        line = self.append("Libraries/ZORez/Src/Log/kvLog.cpp", '#include "app/Main/MainProcess.h"')
        self.assertFailsWith((f"Libraries/ZORez/Src/Log/kvLog.cpp:{line}",
                              "zorez/Log may not include app/Main, which is above it"))

    def test_an_operating_system_header_outside_platform_fails(self):
        table = ["<unistd.h>", "<sys/stat.h>", "<pthread.h>", "<dlfcn.h>", "<x86intrin.h>", "<windows.h>",
                 "<signal.h>", "<linux/futex.h>", "<iconv.h>"]
        expected = []
        for header in table:
            line = self.append("Src/app/Main/MainProcess.cpp", f"#include {header}")
            expected.append((f"Src/app/Main/MainProcess.cpp:{line}", f"{header} is an operating-system header"))
        self.assertFailsWith(*expected)

    def test_paths_that_start_with_no_known_root_or_name_no_file_fail(self):
        first = self.append("Src/app/Main/MainProcess.cpp", '#include "Memory/mmAllocator.h"')
        second = self.append("Src/app/Main/MainProcess.cpp", '#include "zorez/Log/kvLogg.h"')
        third = self.append("Src/app/Main/MainProcess.cpp", '#include "tests/Support/Child.h"')
        self.assertFailsWith((f"Src/app/Main/MainProcess.cpp:{first}", "does not start with a known include root"),
                             (f"Src/app/Main/MainProcess.cpp:{second}", "names no file"),
                             (f"Src/app/Main/MainProcess.cpp:{third}", "does not start with a known include root"))

    def test_the_logic_may_not_reach_the_engine_the_clock_or_the_process_wide_generator(self):
        clock = self.append("Src/logic/Game/Battle.cpp", '#include "platform/System/Clock.h"')
        generator = self.append("Src/logic/Game/Battle.cpp", '#include "app/Random/SingletonRandom.h"')
        # Through a header of a unit the logic may include.
        self.append("Src/app/Main/MainProcess.h", '#include "engine/Facade/corvidEng.h"')
        self.assertFailsWith(("Src/logic/Game/Battle.cpp:1", 'reaches "engine/Facade/corvidEng.h"'),
                             (f"Src/logic/Game/Battle.cpp:{clock}", "logic may not include platform/System/Clock.h"),
                             (f"Src/logic/Game/Battle.cpp:{generator}",
                              "logic may not include app/Random/SingletonRandom.h"))

    def test_the_logic_may_include_the_excepted_engine_maths_but_nothing_it_reaches_of_the_engine(self):
        self.append("Src/logic/Game/Battle.cpp", '#include "engine/Math/crvVec3.h"')
        code, lines = self.run_check()
        self.assertEqual(code, 0, lines)
        self.append("Src/engine/Math/crvVec3.h", '#include "engine/Facade/corvidEng.h"')
        self.assertFailsWith(("Src/engine/Math/crvVec3.h:2",
                              "engine/Math may not include engine/Facade, which is above it"),
                             ("Src/logic/Game/Battle.cpp:5", 'reaches "engine/Facade/corvidEng.h"'))

    def test_a_lower_engine_folder_may_not_include_a_higher_one(self):
        # The core includes nothing above it; the scene only the facade's header its allow line names.
        core = self.append("Src/engine/Core/Object.h", '#include "engine/Scene/Node.h"')
        scene = self.append("Src/engine/Scene/Node.cpp", '#include "engine/Facade/FacadeEngine.h"')
        self.assertFailsWith((f"Src/engine/Core/Object.h:{core}",
                              "engine/Core may not include engine/Scene, which is above it"),
                             (f"Src/engine/Scene/Node.cpp:{scene}",
                              "engine/Scene may not include engine/Facade, which is above it"))

    def test_an_allow_line_needs_its_reason_and_a_unit(self):
        for broken in (MAP.replace("  # a reason the design gives", ""),
                       MAP.replace("allow engine/Scene", "allow engine/Scenes")):
            self.write("docs/ARCHITECTURE.md", broken)
            code, _ = self.run_check()
            self.assertEqual(code, 2)

    def test_an_except_that_names_nothing_is_an_error_of_the_map(self):
        self.write("docs/ARCHITECTURE.md", MAP.replace("except engine/Math", "except"))
        code, _ = self.run_check()
        self.assertEqual(code, 2)

    def test_only_the_programs_and_the_tests_include_the_engine_stand_in(self):
        line = self.append("Src/app/Main/MainProcess.cpp", '#include "engine/StandIn/EngineRecorder.h"')
        self.assertFailsWith((f"Src/app/Main/MainProcess.cpp:{line}", "only main (and the tests) may include"))

    def test_tests_may_include_only_what_their_library_may(self):
        line = self.append("Tests/app/Main/MainTest.cpp", '#include "logic/Game/Battle.cpp"')
        system = self.append("Tests/app/Main/MainTest.cpp", "#include <unistd.h>")
        self.assertFailsWith((f"Tests/app/Main/MainTest.cpp:{line}", "app may not include logic"),
                             (f"Tests/app/Main/MainTest.cpp:{system}", "operating-system header"))

    def test_a_source_file_outside_every_unit_fails(self):
        self.write("Src/ui/Screen.cpp", "\n")
        self.write("Fuzz/PackageFuzzer.cpp", "\n")  # a new tree gets its line too
        self.write("build/test/generated.cpp", '#include "nowhere/x.h"\n')  # build trees are not looked at
        self.assertFailsWith(("Src/ui/Screen.cpp", "not covered by the layer map"),
                             ("Fuzz/PackageFuzzer.cpp", "not covered by the layer map"))

    def test_a_map_that_cannot_be_read_is_an_error_of_its_own(self):
        self.write("docs/ARCHITECTURE.md", MAP.replace("unit main", "unit-main"))
        code, _ = self.run_check()
        self.assertEqual(code, 2)


if __name__ == "__main__":
    CHECK = os.path.abspath(sys.argv.pop(1))
    unittest.main(verbosity=2)
