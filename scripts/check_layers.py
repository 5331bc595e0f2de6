#!/usr/bin/env python3
"""Checks that every library includes and links only the libraries beneath it.

The rule is the layer table of docs/ARCHITECTURE.md: one row per folder with
its library, the folders it may use directly, and the folders its tests may
use besides. What a folder may use is closed over the table (a folder may use
what the folders it uses may use).

Checked:
  - every #include "a/b.h" of every tracked .cpp/.h names a header of the
    file's own folder or of a folder it may use; a tests/ folder may be
    included only from tests, bench and fuzz;
  - a folder a/ whose public headers lie under include/a/ (laid out by
    include path) is included from outside only through include/: its
    src/ and whatever else lies outside include/ but tests/ are its own
    (a header it holds nowhere is generated, and judged by the first rule);
  - every link of a project target (from cmake --graphviz of a configured
    build folder) goes to a library that the target's folder may use;
  - every benchmark and fuzz target links only libraries whose headers its
    source includes;
  - every header under a folder's include/<folder>/ is its public face:
    another folder includes it, or a public header that another folder
    includes does, or a generated source does (an `include` line of an
    export table, an #include a generator writes); a header only the folder
    itself uses belongs in its src/;
  - the table has no cycle: no folder uses itself, directly or through the
    folders it uses (their "Uses" column only);
  - a unit type's folder (surfaceapp/units/<type>/, all but base/) uses
    surfaceapp/units/base/ and what lies below, never another type's
    folder: no row lets it, directly or through the folders it uses, and
    none of its files (tests too) includes another type's header.

Usage: check_layers.py [--root DIR] [BUILD_FOLDER...]   (configured builds:
tests and benchmarks on in one, fuzz targets in another; with none, only
the includes are checked). --root: the tree to check (default: this
script's repository).
"""
import glob
import os
import re
import subprocess
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
TABLE = os.path.join(ROOT, "docs", "ARCHITECTURE.md")
# The unit types' folders: each over UNIT_BASE, none using another.
UNITS = "surfaceapp/units"
UNIT_BASE = UNITS + "/base"
ROW = re.compile(r"^\|\s*`([\w/]+)/`\s*\|\s*(?:`(\w+)`)?[^|]*\|([^|]*)\|([^|]*)\|")
FOLDER = re.compile(r"`([\w/]+)/`")
INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"')
# Folders outside the layers: they may use every layer, and link only what
# they include.
FREE = ("bench", "fuzz")


def read_table():
    layers = {}
    with open(TABLE, encoding="utf-8") as f:
        for line in f:
            m = ROW.match(line)
            if m:
                layers[m.group(1)] = {
                    "library": m.group(2),
                    "uses": FOLDER.findall(m.group(3)),
                    "test_uses": FOLDER.findall(m.group(4)),
                }
    if not layers:
        sys.exit(f"no layer table found in {TABLE}")
    for name, layer in layers.items():
        for used in layer["uses"] + layer["test_uses"]:
            if used not in layers:
                sys.exit(f"{TABLE}: {name}/ uses {used}/, which has no row")
    return layers


def unit_type(folder):
    """The unit type folder holds (surfaceapp/units/<type>), or None."""
    if folder is None or not folder.startswith(UNITS + "/") or folder == UNIT_BASE:
        return None
    return "/".join(folder.split("/")[:3])


def check_unit_types(layers):
    """No row lets a unit type's folder use another type's folder."""
    faults = []
    for folder in sorted(layers):
        own = unit_type(folder)
        if own is None:
            continue
        for used in sorted(closure(layers, layers[folder]["uses"])):
            other = unit_type(used)
            if other is not None and other != own:
                faults.append(f"{TABLE}: {folder}/ uses {used}/: a unit type's folder uses {UNIT_BASE}/ and "
                              "what lies below, never another type's folder")
    return faults


def check_cycles(layers):
    """No folder reaches itself through the "Uses" column; each cycle once,
    as its folders in order from the first of them in the table's order."""
    faults, reported = [], set()
    for start in layers:
        # Depth-first from start, keeping the path; a use back to start
        # closes a cycle.
        stack = [(start, iter(layers[start]["uses"]))]
        path = [start]
        seen = {start}
        while stack:
            folder, uses = stack[-1]
            used = next(uses, None)
            if used is None:
                stack.pop()
                path.pop()
                continue
            if used == start:
                cycle = frozenset(path)
                if cycle not in reported:
                    reported.add(cycle)
                    faults.append(f"{TABLE}: the layers make a cycle: " +
                                  " uses ".join(f"{f}/" for f in path + [start]))
            elif used not in seen:
                seen.add(used)
                path.append(used)
                stack.append((used, iter(layers[used]["uses"])))
    return faults


def closure(layers, start):
    seen, todo = set(), list(start)
    while todo:
        folder = todo.pop()
        if folder not in seen:
            seen.add(folder)
            todo.extend(layers[folder]["uses"])
    return seen


def allowed(layers, folder, tests):
    """Folders that code of folder (or of its tests) may include or link."""
    start = [folder] + (layers[folder]["test_uses"] if tests else [])
    return closure(layers, start)


def locate(layers, path):
    """(folder of the layer table, is under tests/) of a repository path."""
    parts = path.split("/")
    tests = "tests" in parts
    if tests:
        parts = parts[: parts.index("tests")]
    for n in range(len(parts), 0, -1):
        folder = "/".join(parts[:n])
        if folder in layers:
            return folder, tests
    return None, tests


def public(folder, target, into_tests):
    """Whether target, included from outside folder, is of its public face:
    any of its headers if it has no include/ laid out by include path
    (include/<folder>/), else only those under include/. Test helpers are
    left to the rule of tests/ folders."""
    face = os.path.join(ROOT, folder, "include")
    if into_tests or not os.path.isdir(os.path.join(face, folder)):
        return True
    if os.path.isfile(os.path.join(face, target)):
        return True
    # A header the folder does not hold anywhere is generated into the build
    # folder's generated/, which is on the public include path.
    return not held(folder, os.path.basename(target))


def held(folder, name):
    """Whether folder holds a header name outside include/ and tests/."""
    for base, dirs, files in os.walk(os.path.join(ROOT, folder)):
        dirs[:] = [d for d in dirs if d not in ("include", "tests")]
        if name in files:
            return True
    return False


def tracked_sources():
    out = subprocess.run(["git", "-C", ROOT, "ls-files", "*.cpp", "*.h"], check=True, capture_output=True, text=True)
    return out.stdout.split()


def includes_of(path):
    with open(os.path.join(ROOT, path), encoding="utf-8", errors="replace") as f:
        for number, line in enumerate(f, 1):
            m = INCLUDE.match(line)
            if m:
                yield number, m.group(1)


def check_includes(layers):
    faults = []
    for path in tracked_sources():
        top = path.split("/")[0]
        folder, tests = locate(layers, path)
        for number, target in includes_of(path):
            if os.path.exists(os.path.join(ROOT, os.path.dirname(path), target)):
                continue  # beside the including file
            into, into_tests = locate(layers, target)
            if into is None:
                continue  # not a project header
            where = f"{path}:{number}: includes {target}"
            if top in FREE:
                continue
            own, other = unit_type(folder), unit_type(into)
            if own is not None and other is not None and own != other:
                faults.append(f"{where}: the unit type {own}/ may not use another type's folder ({other}/)")
            elif folder is None:
                faults.append(f"{where}, but {path} lies in no folder of the layer table")
            elif into_tests and not tests:
                faults.append(f"{where}, a test helper, from library code")
            elif into not in allowed(layers, folder, tests):
                faults.append(f"{where}: {folder}/ may not use {into}/")
            elif into != folder and not public(into, target, into_tests):
                faults.append(f"{where}, a private header: from outside {into}/ only {into}/include/ may be used")
    return faults


def generated_includes():
    """Headers that generated sources include: the `include` lines of the
    export tables and the #include lines the generators write."""
    out = subprocess.run(["git", "-C", ROOT, "ls-files", "*.exports", "*.py"], check=True, capture_output=True,
                         text=True)
    named = set()
    for path in out.stdout.split():
        with open(os.path.join(ROOT, path), encoding="utf-8", errors="replace") as f:
            text = f.read()
        if path.endswith(".exports"):
            named.update(re.findall(r"^include\s+(\S+)", text, re.M))
        else:
            named.update(re.findall(r'#include \\?"([\w/.]+)\\?"', text))
    return named


def check_faces(layers):
    """Headers of a folder's include/ that nothing outside the folder uses."""
    users = {}
    for path in tracked_sources():
        for _, target in includes_of(path):
            users.setdefault(target, set()).add(path)
    generated = generated_includes()
    faults = []
    for folder in sorted(layers):
        face = os.path.join(folder, "include")
        if not os.path.isdir(os.path.join(ROOT, face, folder)):
            continue
        headers = {}
        for base, _, files in os.walk(os.path.join(ROOT, face, folder)):
            for name in files:
                if name.endswith(".h"):
                    full = os.path.join(base, name)
                    headers[os.path.relpath(full, os.path.join(ROOT, face))] = os.path.relpath(full, ROOT)
        used = {h for h in headers if h in generated or
                any(locate(layers, user)[0] != folder for user in users.get(h, ()))}
        todo = list(used)
        while todo:
            for _, target in includes_of(headers[todo.pop()]):
                if target in headers and target not in used:
                    used.add(target)
                    todo.append(target)
        for header in sorted(set(headers) - used):
            faults.append(f"{headers[header]}: no other folder includes it, so it is no public header: "
                          f"move it to {folder}/src/")
    return faults


def link_edges(build):
    dot = os.path.join(build, "razev-layers.dot")
    # One graph of the whole build, not one more file per target.
    with open(os.path.join(build, "CMakeGraphVizOptions.cmake"), "w", encoding="utf-8") as f:
        f.write("set(GRAPHVIZ_GENERATE_PER_TARGET FALSE)\nset(GRAPHVIZ_GENERATE_DEPENDERS FALSE)\n")
    subprocess.run(["cmake", f"--graphviz={dot}", "."], cwd=build, check=True, capture_output=True)
    names, edges = {}, []
    with open(dot, encoding="utf-8") as f:
        for line in f:
            m = re.match(r'\s*"(node\d+)"\s*\[\s*label\s*=\s*"([^"]+)"', line)
            if m:
                names[m.group(1)] = m.group(2)
            m = re.match(r'\s*"(node\d+)"\s*->\s*"(node\d+)"', line)
            if m:
                edges.append((m.group(1), m.group(2)))
    links = {}
    for a, b in edges:
        links.setdefault(names[a], set()).add(names[b])
    return links


def check_links(layers, build):
    by_library = {layer["library"]: folder for folder, layer in layers.items() if layer["library"]}
    faults = []
    for target, linked in sorted(link_edges(build).items()):
        project = {lib for lib in linked if lib in by_library}
        if target in by_library:
            folder, tests = by_library[target], False
        elif target.endswith("_tests") and target[: -len("_tests")] in by_library:
            folder, tests = by_library[target[: -len("_tests")]], True
        elif target.startswith(("bench_", "fuzz_")):
            faults += check_free_target(layers, by_library, target, project)
            continue
        else:
            continue
        for lib in sorted(project):
            if by_library[lib] not in allowed(layers, folder, tests):
                faults.append(f"{target} links {lib}: {folder}/ may not use {by_library[lib]}/")
    return faults


def check_free_target(layers, by_library, target, project):
    kind, name = target.split("_", 1)
    found = glob.glob(f"{kind}/**/{name}.cpp", root_dir=ROOT, recursive=True)
    if len(found) != 1:
        return [f"{target}: no single source {kind}/**/{name}.cpp"]
    source = found[0]
    # Headers of the program's own folder count with what they include.
    used, queue, seen = set(), [source], set()
    while queue:
        path = queue.pop()
        seen.add(path)
        for _, inc in includes_of(path):
            into = locate(layers, inc)[0]
            if into is not None:
                used.add(into)
            elif os.path.exists(os.path.join(ROOT, inc)) and inc not in seen:
                queue.append(inc)
    return [f"{target} links {lib}, but {source} includes nothing of {by_library[lib]}/"
            for lib in sorted(project) if by_library[lib] not in used]


def main():
    global ROOT, TABLE
    args = sys.argv[1:]
    if args[:1] == ["--root"]:
        if len(args) < 2:
            sys.exit(__doc__)
        ROOT = os.path.abspath(args[1])
        TABLE = os.path.join(ROOT, "docs", "ARCHITECTURE.md")
        args = args[2:]
    if any(a.startswith("-") for a in args):
        sys.exit(__doc__)
    layers = read_table()
    faults = check_cycles(layers) + check_unit_types(layers) + check_includes(layers) + check_faces(layers)
    for build in args:
        faults += check_links(layers, os.path.abspath(build))
    for fault in faults:
        print(fault)
    if faults:
        print(f"{len(faults)} layering fault(s); the rule is the layer table of docs/ARCHITECTURE.md")
        return 1
    print("layering: every include and link goes downward")
    return 0


if __name__ == "__main__":
    sys.exit(main())
