#!/usr/bin/env python3
"""Rules of scripts/check_layers.py, on a small tree under the repository's
own layer table: the table makes no cycle; a unit type's folder may use
units/base/, never another type's folder, whatever the table's rows say; and a header of a folder's
include/ that only the folder itself includes is no public header."""
import os
import shutil
import subprocess
import sys
import tempfile
import unittest

SCRIPTS = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
ROOT = os.path.dirname(SCRIPTS)
CHECK = os.path.join(SCRIPTS, "check_layers.py")

BASE_H = "surfaceapp/units/base/include/surfaceapp/units/base/UnitType.h"
CONTROL_H = "surfaceapp/units/control/include/surfaceapp/units/control/SurfaceInfoCU.h"
MIX_CPP = "surfaceapp/units/mix/src/SurfaceInfoMU.cpp"
MIX_TEST = "surfaceapp/units/mix/tests/SurfaceInfoMUTest.cpp"
LIST_CPP = "surfaceapp/units/src/UnitTypes.cpp"
MIX_ROW = "| `surfaceapp/units/mix/` | `ky_surface_units_mix` | `surfaceapp/units/base/` |"


class UnitTypeRule(unittest.TestCase):
    def setUp(self):
        self.tree = tempfile.mkdtemp(prefix="check_layers_")
        self.addCleanup(shutil.rmtree, self.tree)
        os.makedirs(os.path.join(self.tree, "docs"))
        shutil.copy(os.path.join(ROOT, "docs", "ARCHITECTURE.md"), os.path.join(self.tree, "docs"))
        self.write(BASE_H, "#pragma once\n")
        self.write(CONTROL_H, "#pragma once\n")
        self.write(MIX_CPP, '#include "surfaceapp/units/base/UnitType.h"\n')
        self.write(MIX_TEST, '#include "surfaceapp/units/base/UnitType.h"\n')
        # The list of the types above them makes the control unit's header
        # a public one.
        self.write(LIST_CPP, '#include "surfaceapp/units/control/SurfaceInfoCU.h"\n')

    def write(self, path, text):
        full = os.path.join(self.tree, path)
        os.makedirs(os.path.dirname(full), exist_ok=True)
        with open(full, "w", encoding="utf-8") as f:
            f.write(text)

    def append(self, path, text):
        with open(os.path.join(self.tree, path), "a", encoding="utf-8") as f:
            f.write(text)

    def check(self):
        subprocess.run(["git", "init", "-q", self.tree], check=True)
        subprocess.run(["git", "-C", self.tree, "add", "-A"], check=True)
        return subprocess.run([sys.executable, CHECK, "--root", self.tree], capture_output=True, text=True)

    def test_mix_over_base_passes(self):
        result = self.check()
        self.assertEqual(result.returncode, 0, result.stdout + result.stderr)

    def test_another_types_header_fails(self):
        include = '#include "surfaceapp/units/control/SurfaceInfoCU.h"\n'
        for path in (MIX_CPP, MIX_TEST):
            with self.subTest(path=path):
                self.setUp()
                self.append(path, include)
                result = self.check()
                self.assertEqual(result.returncode, 1, result.stdout)
                self.assertIn(f"{path}:2: includes surfaceapp/units/control/SurfaceInfoCU.h: the unit type "
                              "surfaceapp/units/mix/ may not use another type's folder", result.stdout)

    def test_a_row_that_lets_a_type_use_another_fails(self):
        table = os.path.join(self.tree, "docs", "ARCHITECTURE.md")
        with open(table, encoding="utf-8") as f:
            text = f.read()
        self.assertIn(MIX_ROW, text)
        with open(table, "w", encoding="utf-8") as f:
            f.write(text.replace(MIX_ROW, MIX_ROW[:-1] + "`surfaceapp/units/control/` |"))
        result = self.check()
        self.assertEqual(result.returncode, 1, result.stdout)
        self.assertIn("surfaceapp/units/mix/ uses surfaceapp/units/control/: a unit type's folder", result.stdout)

    def replace_in_table(self, old, new):
        table = os.path.join(self.tree, "docs", "ARCHITECTURE.md")
        with open(table, encoding="utf-8") as f:
            text = f.read()
        self.assertIn(old, text)
        with open(table, "w", encoding="utf-8") as f:
            f.write(text.replace(old, new))

    def test_a_cycle_in_the_table_fails(self):
        # platform/ has no uses; making it use framework/ (which uses it)
        # closes a cycle of two, and a longer one through dof_comm/.
        cases = [
            ("| `platform/` | `ky_platform` | |", "| `platform/` | `ky_platform` | `framework/` |",
             "platform/ uses framework/ uses platform/"),
            ("| `platform/` | `ky_platform` | |", "| `platform/` | `ky_platform` | `dof_comm/` |",
             "platform/ uses dof_comm/ uses framework/ uses platform/"),
        ]
        for old, new, cycle in cases:
            with self.subTest(cycle=cycle):
                self.setUp()
                self.replace_in_table(old, new)
                result = self.check()
                self.assertEqual(result.returncode, 1, result.stdout)
                self.assertIn(f"the layers make a cycle: {cycle}", result.stdout)
                # Reported once, not once from each of its folders.
                self.assertEqual(result.stdout.count("the layers make a cycle"), 1, result.stdout)

    def test_a_header_only_its_own_folder_includes_fails(self):
        header = "surfaceapp/units/mix/include/surfaceapp/units/mix/MixOnly.h"
        self.write(header, "#pragma once\n")
        self.append(MIX_CPP, '#include "surfaceapp/units/mix/MixOnly.h"\n')
        result = self.check()
        self.assertEqual(result.returncode, 1, result.stdout)
        self.assertIn(f"{header}: no other folder includes it, so it is no public header", result.stdout)
        # Included from the list of types above, it is public.
        self.append(LIST_CPP, '#include "surfaceapp/units/mix/MixOnly.h"\n')
        result = self.check()
        self.assertEqual(result.returncode, 0, result.stdout)


if __name__ == "__main__":
    unittest.main()
