#!/usr/bin/env python3
"""cmake/unity_batches.py on a small tree: which sources may share a batch.
Files with the same file-scope name of their own stay apart; a file whose
`using namespace` lines or macros reach the files after it is followed only
by files with the same `using namespace` lines; a using-declaration of a
name that an included header declares is no name of the file's own."""
import os
import shutil
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__)))), "cmake"))
import unity_batches  # noqa: E402

HEADER = """#pragma once
namespace Support {
class Rig {};
int Helper();
}  // namespace Support
"""


class UnityBatches(unittest.TestCase):
    def setUp(self):
        self.tree = tempfile.mkdtemp(prefix="unity_batches_")
        self.addCleanup(shutil.rmtree, self.tree)
        self.write("lib/Support.h", HEADER)
        unity_batches.headers_seen.clear()

    def write(self, path, text):
        full = os.path.join(self.tree, path)
        os.makedirs(os.path.dirname(full), exist_ok=True)
        with open(full, "w", encoding="utf-8") as f:
            f.write(text)
        return full

    def source(self, name, body):
        return self.write(f"lib/{name}.cpp", '#include "lib/Support.h"\n' + body)

    def batches(self, *sources, size=8):
        found = unity_batches.batches_of(list(sources), size, self.tree)
        return [sorted(os.path.basename(path) for path in batch) for batch in found]

    def test_sources_share_or_stay_apart(self):
        cases = [
            # (what, the files' bodies, the batches expected)
            ("plain files share", {"A": "void A() {}\n", "B": "void B() {}\n"}, [["A.cpp", "B.cpp"]]),
            ("the same constant of their own stays apart",
             {"A": "namespace {\nconstexpr int kRows = 1;\n}  // namespace\n",
              "B": "namespace {\nconstexpr int kRows = 2;\n}  // namespace\n"}, [["A.cpp"], ["B.cpp"]]),
            ("the same using-directive shares",
             {"A": "using namespace Support;\nvoid A() {}\n", "B": "using namespace Support;\nvoid B() {}\n"},
             [["A.cpp", "B.cpp"]]),
            ("another using-directive stays apart",
             {"A": "using namespace Support;\nvoid A() {}\n", "B": "using namespace std;\nvoid B() {}\n"},
             [["A.cpp"], ["B.cpp"]]),
            ("a plain file comes before a using-directive",
             {"A": "using namespace Support;\nvoid A() {}\n", "B": "void B() {}\n"}, [["A.cpp", "B.cpp"]]),
            ("a macro stays last, followed by nothing",
             {"A": "#define LOUD 1\nvoid A() {}\n", "B": "#define LOUD 1\nvoid B() {}\n"}, [["A.cpp"], ["B.cpp"]]),
            ("a header's name taken by using-declarations shares",
             {"A": "namespace {\nusing Support::Rig;\n}  // namespace\n",
              "B": "namespace {\nusing Support::Rig;\n}  // namespace\n"}, [["A.cpp", "B.cpp"]]),
            ("a name of its own beside another file's using-declaration stays apart",
             {"A": "namespace {\nusing Support::Rig;\n}  // namespace\n",
              "B": "namespace {\nclass Rig {};\n}  // namespace\n"}, [["A.cpp"], ["B.cpp"]]),
        ]
        for what, bodies, expected in cases:
            with self.subTest(what):
                sources = [self.source(name, body) for name, body in bodies.items()]
                self.assertEqual(sorted(self.batches(*sources)), sorted(expected))

    def test_a_leaking_file_follows_the_plain_ones_in_its_batch(self):
        leaking = self.source("A", "using namespace Support;\nvoid A() {}\n")
        plain = self.source("B", "void B() {}\n")
        found = unity_batches.batches_of([leaking, plain], 8, self.tree)
        self.assertEqual(found, [[plain, leaking]])

    def test_batches_keep_their_size(self):
        sources = [self.source(f"F{n}", f"void F{n}() {{}}\n") for n in range(5)]
        self.assertEqual(sorted(len(batch) for batch in self.batches(*sources, size=2)), [1, 2, 2])


if __name__ == "__main__":
    unittest.main()
