#!/usr/bin/env python3
"""Lays the batches of the unity build (RAZEV_UNITY, cmake/RazevBuildSpeed.cmake).

Reads a list of targets, one a line: "<target>\t<batch size>\t<folder>\t<source>;<source>...",
the sources every target compiles ("<folder>\t<source>;<source>..."), and the
top of the tree; writes a batch file for each batch, which includes its
sources, and a CMake file that compiles each target's batches in place of
their sources (razev_unity_batch).

A batch is one compiler run, so every file-scope name of its files is one
name in one translation unit. Two files that declare the same file-scope name
(a constant, a helper function, a test fixture, each in its own anonymous
namespace) never share a batch, so that neither a clash nor an overload that
one file's call would pick from the other can arise. A file whose file-scope
`using namespace` or macros would reach the files after it closes its batch,
so that they reach none; files whose only leak is the same set of
`using namespace` directives may share a batch, as each would have written
those directives for itself.
"""
import itertools
import os
import re
import sys

# A leak that no other file shares.
UNSHARED = itertools.count()

# A declaration at file scope starts in the first column (the code is
# formatted without namespace indentation).
SKIPPED_STARTS = ("#", "//", "/*", "*", "}", "{", ")", "namespace", "TEST", "TYPED_TEST", "INSTANTIATE", "extern \"C\" {",
                  "using namespace", "template", "public:", "private:", "protected:", "friend ", "return", "static_assert")
TYPE_DECLARATION = re.compile(r"^(?:class|struct|union|enum(?:\s+class|\s+struct)?)\s+(?:\[\[[^\]]*\]\]\s*)?(\w+)")
ALIAS = re.compile(r"^using\s+(\w+)\s*=")
USING_DECLARATION = re.compile(r"^using\s+[\w:]*::(\w+)\s*;")
# A function or variable: the declared name is the last unqualified word
# before "(", "=", "{", "[" or ";" that is not preceded by "::".
FUNCTION = re.compile(r"^[^=(]*?(?<![:\w])(\w+)\s*\(")
VARIABLE = re.compile(r"^[^=(]*?(?<![:\w])(\w+)\s*(?:=|\{|\[|;)")
KEYWORDS = {"operator", "if", "for", "while", "switch", "return", "sizeof", "decltype", "alignas", "noexcept",
            "static_cast", "reinterpret_cast", "const_cast", "dynamic_cast", "int", "main"}


def file_names(text):
    """The file-scope names a source declares: those of its own (in an
    anonymous namespace or static) and the others; and what it leaks into
    the files after it: None, the set of its file-scope using-directives, or
    a key of its own for macros or a directive it cannot read."""
    local, other, usings = set(), set(), set()
    defines = len(re.findall(r"^#\s*define\s", text, re.M))
    undefines = len(re.findall(r"^#\s*undef\s", text, re.M))
    directives = frozenset(re.findall(r"^using namespace\s+([\w:]+)\s*;", text, re.M))
    if defines > undefines or len(directives) < len(re.findall(r"^using namespace\s", text, re.M)):
        leaks = ("alone", next(UNSHARED))
    else:
        leaks = directives or None
    namespaces = []
    enumerators = None
    for line in text.splitlines():
        # The enumerators of an enumeration without class are file-scope
        # names too.
        if enumerators is not None:
            if line.startswith("}"):
                for name in enumerators:
                    (local if any(namespaces) else other).add(name)
                enumerators = None
            else:
                match = re.match(r"^\s+(\w+)\s*(?:=|,|$)", line)
                if match:
                    enumerators.append(match.group(1))
            continue
        if re.match(r"^(?:typedef\s+)?enum\s+(?!class\b|struct\b)\w*[^;]*$", line):
            enumerators = []
        if re.match(r"^namespace\s*\{", line):
            namespaces.append(True)
            continue
        if re.match(r"^(?:inline\s+)?namespace\s+[\w:]+\s*\{", line):
            namespaces.append(False)
            continue
        if re.match(r"^\}\s*//\s*namespace", line) and namespaces:
            namespaces.pop()
            continue
        if not line or line[0].isspace() or line.startswith(SKIPPED_STARTS):
            continue
        name = None
        for pattern in (TYPE_DECLARATION, ALIAS, USING_DECLARATION):
            match = pattern.match(line)
            if match:
                name = match.group(1)
                if pattern is USING_DECLARATION:
                    usings.add(name)
                break
        else:
            match = FUNCTION.match(line)
            # NAME(...) in capitals is a macro's use, not a declaration.
            if match and re.fullmatch(r"[A-Z0-9_]+", match.group(1)):
                continue
            match = match or VARIABLE.match(line)
            if match and match.group(1) not in KEYWORDS:
                # A member defined out of its class (Class::Name) is no
                # file-scope name; the regular expressions skip those.
                name = match.group(1)
        if name:
            if any(namespaces) or line.startswith("static "):
                local.add(name)
            else:
                other.add(name)
    return local, other, usings, leaks


INCLUDE = re.compile(r'^#\s*include\s+"([^"]+)"', re.M)
headers_seen = {}


def header_names(path, root):
    """The file-scope names of a project header and of the project headers
    it includes."""
    if path in headers_seen:
        return headers_seen[path]
    headers_seen[path] = set()
    with open(path, encoding="utf-8", errors="replace") as f:
        text = f.read()
    local, other, _, _ = file_names(text)
    names = local | other
    for included in included_headers(path, text, root):
        names |= header_names(included, root)
    headers_seen[path] = names
    return names


def included_headers(path, text, root):
    folder = os.path.dirname(path)
    found = []
    for name in INCLUDE.findall(text):
        for base in (folder, root, os.path.join(os.path.dirname(folder), "src")):
            candidate = os.path.normpath(os.path.join(base, name))
            if os.path.isfile(candidate):
                found.append(candidate)
                break
    return found


def batches_of(sources, size, root):
    scanned = []
    for source in sources:
        with open(source, encoding="utf-8", errors="replace") as f:
            text = f.read()
        local, other, usings, leaks = file_names(text)
        seen = set()
        for included in included_headers(source, text, root):
            seen |= header_names(included, root)
        # A name outside an anonymous namespace that the file's headers
        # declare too is theirs, defined here; so is a name a using-declaration
        # takes from them, even in an anonymous namespace: every file that
        # takes it names the same thing.
        scanned.append((source, (local - (usings & seen)) | (other - seen), seen, leaks))
    count = max(1, -(-len(scanned) // size))

    def batch():
        return {"files": [], "own": set(), "included": set(), "leaks": None}

    batches = [batch() for _ in range(count)]

    # A file's own names clash with the own names of another file of the
    # batch and with the names of the headers another file includes. After
    # a leaking file only files with the same leak follow.
    def fits(b, own, included, leaks):
        return ((b["leaks"] is None or b["leaks"] == leaks) and len(b["files"]) < size and not (b["own"] & own) and
                not (b["own"] & included) and not (b["included"] & own))

    # Plain files first, each into the least filled batch it fits; then the
    # leaking files, after which a batch takes only their like.
    for source, own, included, leaks in sorted(scanned, key=lambda s: s[3] is not None):
        candidates = [b for b in batches if fits(b, own, included, leaks)]
        if candidates:
            chosen = min(candidates, key=lambda b: len(b["files"]))
        else:
            chosen = batch()
            batches.append(chosen)
        chosen["files"].append(source)
        chosen["own"] |= own
        chosen["included"] |= included
        chosen["leaks"] = chosen["leaks"] or leaks
    return [b["files"] for b in batches if b["files"]]


def write_if_changed(path, text):
    """Writes a file only when its text changes, so that configuring again
    recompiles nothing."""
    try:
        with open(path, encoding="utf-8") as f:
            if f.read() == text:
                return
    except OSError:
        pass
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w", encoding="utf-8") as f:
        f.write(text)


def shared_sources(compiled):
    """The sources that two targets of one folder compile: a batch hides its
    sources from the compiler in the whole folder, so these stay alone."""
    seen, shared = set(), set()
    with open(compiled, encoding="utf-8") as f:
        for row in f:
            row = row.rstrip("\n")
            if not row:
                continue
            folder, sources = row.split("\t")
            for source in set(sources.split(";")):
                key = (folder, source)
                if key in seen:
                    shared.add(key)
                seen.add(key)
    return shared


def main():
    listing, compiled, output, root = sys.argv[1:5]
    unity = os.path.join(os.path.dirname(output))
    shared = shared_sources(compiled)
    lines = ["# Generated by cmake/unity_batches.py: the batches of the unity build."]
    with open(listing, encoding="utf-8") as f:
        for row in f:
            row = row.rstrip("\n")
            if not row:
                continue
            target, size, folder, sources = row.split("\t")
            alone = [s for s in sources.split(";") if (folder, s) not in shared]
            for number, files in enumerate(batches_of(alone, int(size), root)):
                # A batch of one is compiled as the plain file.
                if len(files) < 2:
                    continue
                batch = os.path.join(unity, target, f"batch_{number}.cpp")
                # Each source by its path from the batch file, the same in
                # every clone that builds in the same place within its tree.
                included = "".join(f'#include "{os.path.relpath(path, os.path.dirname(batch))}"\n' for path in files)
                write_if_changed(batch, f"// Generated by cmake/unity_batches.py: batch {number} of {target}.\n{included}")
                quoted = " ".join(f'"{path}"' for path in files)
                lines.append(f'razev_unity_batch({target} "{batch}" {quoted})')
    write_if_changed(output, "\n".join(lines) + "\n")


if __name__ == "__main__":
    main()
