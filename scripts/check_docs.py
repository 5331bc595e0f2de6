#!/usr/bin/env python3
"""Checks the project's pages: docs/*.md, the README.md at the top and the
README.md of every library folder under MAPPED.

Checked:
  - every path in backticks exists: a backticked word with a slash, or a
    file name with one of the extensions below, is looked up from the
    repository's top, from the page's own folder, and as the end of a
    tracked path (a header by its include path, a pair of files by their
    name without the extension); a file the build makes counts when its
    name is in a build rule or a generator; a path with a wildcard or a
    placeholder (`<...>`, `*`, `$VAR`, an upper-case first part such as
    `PREFIX/lib/`) or under `build/` (made by the scripts) is not looked up;
  - no sentence runs over MAX_WORDS words: the text outside code blocks, cut
    at sentence ends (. ! ? followed by a space or the line's end), at blank
    lines, headings, list items and table cells.

Usage: check_docs.py [ROOT]   (default: this script's repository)
"""
import os
import re
import subprocess
import sys

MAX_WORDS = 60
# Besides docs/ and the top README.md: the README.md of every library here.
MAPPED = ("surfaceapp/", "protocol/")
EXTENSIONS = (".h", ".cpp", ".md", ".py", ".sh", ".txt", ".cmake", ".json", ".xml", ".png", ".options", ".supp")
BACKTICKED = re.compile(r"`([^`\n]+)`")
PATHLIKE = re.compile(r"^[\w.+-]+(/[\w.+-]*)*$")
SENTENCE_END = re.compile(r"(?<=[.!?])\s+(?=\S)")
BLOCK_START = re.compile(r"^\s*(#+\s|[-*+]\s|\d+\.\s|\|)")


def pages(root):
    out = subprocess.run(["git", "-C", root, "ls-files", "*.md"], check=True, capture_output=True, text=True)
    return [p for p in out.stdout.split()
            if p.startswith("docs/") or p == "README.md" or
            (p.startswith(MAPPED) and os.path.basename(p) == "README.md")]


def path_of(token):
    """The repository path a backticked token names, or None."""
    token = token.strip()
    if any(c in token for c in "*<>…$") or " " in token:
        return None
    if not PATHLIKE.match(token) or token.startswith(("http", "-", "build/")):
        return None  # a build tree is made by the scripts, not kept
    first = token.split("/")[0]
    if "/" in token and first.isupper():
        return None  # a placeholder such as PREFIX/lib/
    if "/" in token:
        # A namespace or a unit such as `km/h` is no path: a path's first
        # part is a folder or file of the tree, checked by the caller.
        return token
    if token.endswith(EXTENSIONS) and not token.startswith("."):
        return token
    return None


def broken_paths(root, page, lines):
    faults = []
    here = os.path.dirname(os.path.join(root, page))
    fenced = False
    for number, line in enumerate(lines, 1):
        if line.lstrip().startswith("```"):
            fenced = not fenced
            continue
        if fenced:
            continue
        for token in BACKTICKED.findall(line):
            path = path_of(token)
            if path is None:
                continue
            bare = path.rstrip("/")
            if os.path.exists(os.path.join(root, bare)) or os.path.exists(os.path.join(here, bare)):
                continue
            if find_anywhere(root, bare) or generated(root, bare):
                continue
            faults.append(f"{page}:{number}: `{token}` names no file or folder")
    return faults


_tracked = None


def find_anywhere(root, path):
    """Whether a tracked file or folder ends in path: a header by its
    include path (`surfaceapp/units/UnitTypes.h`), a file alone by its name,
    a source and header pair by its name without the extension."""
    global _tracked
    if _tracked is None:
        out = subprocess.run(["git", "-C", root, "ls-files"], check=True, capture_output=True, text=True)
        _tracked = set()
        for p in out.stdout.split():
            parts = p.split("/")
            for n in range(len(parts)):
                tail = "/".join(parts[n:])
                _tracked.add(tail)
                _tracked.add(os.path.splitext(tail)[0])
                if n < len(parts) - 1:
                    _tracked.add("/".join(parts[n:-1]))
    return path in _tracked


_rules = None


def generated(root, path):
    """Whether the build makes path: its file name is named in a build rule
    or a generator (a tracked CMakeLists.txt, *.cmake or *.py)."""
    global _rules
    if _rules is None:
        out = subprocess.run(["git", "-C", root, "ls-files", "CMakeLists.txt", "*/CMakeLists.txt", "*.cmake", "*.py"],
                             check=True, capture_output=True, text=True)
        texts = []
        for p in out.stdout.split():
            with open(os.path.join(root, p), encoding="utf-8", errors="replace") as f:
                texts.append(f.read())
        _rules = "\n".join(texts)
    name = os.path.basename(path)
    return "." in name and re.search(r"(?<![\w.])" + re.escape(name) + r"(?![\w])", _rules) is not None


def chunks(lines):
    """(first line number, text) of each stretch of prose between breaks."""
    fenced, start, text = False, 0, []
    for number, line in enumerate(lines, 1):
        stripped = line.strip()
        if stripped.startswith("```"):
            fenced = not fenced
            if text:
                yield start, " ".join(text)
            text = []
            continue
        if fenced:
            continue
        if not stripped or BLOCK_START.match(line):
            if text:
                yield start, " ".join(text)
            text = []
            if stripped.startswith("|"):
                for cell in stripped.strip("|").split("|"):
                    yield number, cell
                continue
            if not stripped:
                continue
            stripped = re.sub(r"^(#+|[-*+]|\d+\.)\s+", "", stripped)
        if not text:
            start = number
        text.append(stripped)
    if text:
        yield start, " ".join(text)


def long_sentences(page, lines):
    faults = []
    for number, text in chunks(lines):
        for sentence in SENTENCE_END.split(text):
            words = len(sentence.split())
            if words > MAX_WORDS:
                faults.append(f"{page}:{number}: a sentence of {words} words (at most {MAX_WORDS}): "
                              f"\"{' '.join(sentence.split()[:8])} ...\"")
    return faults


def main():
    root = os.path.abspath(sys.argv[1]) if len(sys.argv) > 1 else os.path.dirname(
        os.path.dirname(os.path.abspath(__file__)))
    faults = []
    for page in pages(root):
        with open(os.path.join(root, page), encoding="utf-8") as f:
            lines = f.read().split("\n")
        faults += broken_paths(root, page, lines) + long_sentences(page, lines)
    for fault in faults:
        print(fault)
    if faults:
        print(f"{len(faults)} fault(s) in the pages")
        return 1
    print("pages: every backticked path exists, no sentence over %d words" % MAX_WORDS)
    return 0


if __name__ == "__main__":
    sys.exit(main())
