#!/usr/bin/env python3
"""scripts/check_docs.py on a small tree: a page passes with paths that
exist and short sentences, and fails on a backticked path that names
nothing or a sentence over 60 words, in prose, a list or a table cell."""
import os
import shutil
import subprocess
import sys
import tempfile
import unittest

CHECK = os.path.join(os.path.dirname(os.path.dirname(os.path.abspath(__file__))), "check_docs.py")

GOOD = """# A library

It keeps `src/Thing.cpp` and `include/lib/Thing.h`, included as
`lib/Thing.h`. The build writes `Made.h`; a tree goes to `build/dev`, and a
prefix holds `PREFIX/lib/` and `<name>.h`.

- A list item that ends. Another.

| a | b |
|---|---|
| `src/Thing.cpp` | short |
"""


def words(n):
    return " ".join(["word"] * n) + "."


class DocsCheck(unittest.TestCase):
    def setUp(self):
        self.tree = tempfile.mkdtemp(prefix="check_docs_")
        self.addCleanup(shutil.rmtree, self.tree)
        self.write("lib/src/Thing.cpp", "")
        self.write("lib/include/lib/Thing.h", "")
        self.write("lib/CMakeLists.txt", "add_custom_command(OUTPUT Made.h)\n")

    def write(self, path, text):
        full = os.path.join(self.tree, path)
        os.makedirs(os.path.dirname(full), exist_ok=True)
        with open(full, "w", encoding="utf-8") as f:
            f.write(text)

    def check(self, page):
        self.write("lib/README.md", page)
        subprocess.run(["git", "init", "-q", self.tree], check=True)
        subprocess.run(["git", "-C", self.tree, "add", "-A"], check=True)
        # The library folders the check reads are those under surfaceapp/
        # and protocol/: the page is put in one.
        os.makedirs(os.path.join(self.tree, "protocol"), exist_ok=True)
        subprocess.run(["git", "-C", self.tree, "mv", "lib", "protocol/lib"], check=True)
        return subprocess.run([sys.executable, CHECK, self.tree], capture_output=True, text=True)

    def test_a_true_page_passes(self):
        result = self.check(GOOD)
        self.assertEqual(result.returncode, 0, result.stdout)

    def test_faults(self):
        cases = [
            ("a moved file", GOOD + "\nSee `src/Gone.cpp`.\n", "`src/Gone.cpp` names no file or folder"),
            ("a moved folder", GOOD + "\nSee `lib/old/`.\n", "`lib/old/` names no file or folder"),
            ("a long sentence", GOOD + "\n" + words(61) + "\n", "a sentence of 61 words"),
            ("a long list item", GOOD + "\n- " + words(61) + "\n", "a sentence of 61 words"),
            ("a long table cell", GOOD + "| x | " + words(61)[:-1] + " |\n", "a sentence of 61 words"),
        ]
        for name, page, fault in cases:
            with self.subTest(name):
                self.setUp()
                result = self.check(page)
                self.assertEqual(result.returncode, 1, result.stdout)
                self.assertIn(fault, result.stdout)

    def test_sixty_words_pass(self):
        result = self.check(GOOD + "\n" + words(60) + " " + words(60) + "\n")
        self.assertEqual(result.returncode, 0, result.stdout)


if __name__ == "__main__":
    unittest.main()
