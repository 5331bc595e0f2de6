#!/usr/bin/env python3
"""Prints figures of the protocol library's shape, to compare before and after
a change to its folders.

  - includes between the folders of protocol/ (library code, tests left
    out), counted by (from, to) pair; protocol/api/public/ and
    protocol/api/exports/ count as folders of their own;
  - upward includes: those that go against the order core, nodes, model, api
    (the folders beneath each other from the bottom);
  - the widest classes of protocol/: methods, data members and named
    constants declared in their class body, and the number of files that
    define their methods.

The class figures come from a plain reading of the headers (comments,
strings and preprocessor lines dropped, the class body split into
declarations), not from a compiler: good for comparing, not exact.

Usage: protocol_figures.py [--classes N]
"""
import argparse
import collections
import os
import re
import subprocess

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
ORDER = ["core", "nodes", "model", "api"]
INCLUDE = re.compile(r'^\s*#\s*include\s+"(protocol/[^"]+)"', re.M)


def tracked(prefix):
    out = subprocess.run(["git", "-C", ROOT, "ls-files", prefix], check=True, capture_output=True, text=True)
    return [p for p in out.stdout.split() if p.endswith((".h", ".cpp"))]


def folder_of(path):
    """The folder of protocol/ a path (source or include) belongs to."""
    parts = path.split("/")
    if len(parts) < 3 or parts[0] != "protocol":
        return None
    if parts[1] == "api" and len(parts) > 3 and parts[2] in ("public", "exports"):
        return "api/" + parts[2]
    return parts[1]


def include_figures():
    pairs = collections.Counter()
    for path in tracked("protocol"):
        if "/tests/" in path:
            continue
        here = folder_of(path)
        with open(os.path.join(ROOT, path), encoding="utf-8", errors="replace") as f:
            text = f.read()
        for target in INCLUDE.findall(text):
            there = folder_of(target)
            if there and there != here:
                pairs[(here, there)] += 1
    return pairs


def strip_code(text):
    text = re.sub(r"//[^\n]*|/\*.*?\*/", " ", text, flags=re.S)
    text = re.sub(r'"(\\.|[^"\\])*"|\'(\\.|[^\'\\])*\'', '""', text)
    return re.sub(r"^\s*#[^\n]*", " ", text, flags=re.M)


CLASS = re.compile(r"\b(class|struct)\s+(\w+)\s*(final\s*)?(:[^;{]*)?\{")


def block_end(text, start):
    """Index after the brace block opening at text[start]."""
    depth = 0
    for i in range(start, len(text)):
        if text[i] == "{":
            depth += 1
        elif text[i] == "}":
            depth -= 1
            if depth == 0:
                return i + 1
    return len(text)


def declarations(body):
    """The declarations at the top level of a class body."""
    out, start, i = [], 0, 0
    while i < len(body):
        c = body[i]
        if c == ";":
            out.append(body[start:i])
            start = i + 1
        elif c == "{":
            end = block_end(body, i)
            head = body[start:i]
            if "(" in head and not re.match(r"\s*(enum|class|struct|union)\b", head):
                out.append(head)  # a method defined in the class
                start = end
            i = end
            continue
        i += 1
    return out


def classify(decl):
    decl = re.sub(r"\b(public|private|protected)\s*:", " ", decl).strip()
    if not decl or re.match(r"(using|friend|typedef|static_assert|enum|class|struct|union|template\s*<[^>]*>\s*(class|struct))\b", decl):
        return None
    depth, paren = 0, -1
    for i, c in enumerate(decl):
        if c == "<":
            depth += 1
        elif c == ">":
            depth = max(0, depth - 1)
        elif c == "(" and depth == 0:
            paren = i
            break
    equals = decl.find("=")
    if paren >= 0 and (equals < 0 or equals > paren or "operator" in decl[:paren]):
        return "methods"
    if re.match(r"static\s+(constexpr|const)\b|(constexpr|inline\s+constexpr)\b", decl):
        return "constants"
    return "fields"


def class_figures():
    classes = {}
    sources = tracked("protocol")
    for path in sources:
        if not path.endswith(".h") or "/tests/" in path:
            continue
        with open(os.path.join(ROOT, path), encoding="utf-8", errors="replace") as f:
            text = strip_code(f.read())
        for m in CLASS.finditer(text):
            body = text[m.end() : block_end(text, m.end() - 1) - 1]
            counts = collections.Counter(filter(None, map(classify, declarations(body))))
            classes[m.group(2)] = {"header": path, **counts}
    defined = collections.defaultdict(set)
    qualified = re.compile(r"\b(\w+)::~?\w+\s*\(")
    for path in sources:
        if path.endswith(".cpp") and "/tests/" not in path:
            with open(os.path.join(ROOT, path), encoding="utf-8", errors="replace") as f:
                for name in set(qualified.findall(strip_code(f.read()))):
                    if name in classes:
                        defined[name].add(path)
    for name, figures in classes.items():
        figures["files"] = len(defined[name] | {figures["header"]})
    return classes


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--classes", type=int, default=10, help="how many of the widest classes to list")
    args = parser.parse_args()

    pairs = include_figures()
    print("includes between the folders of protocol/ (from -> to: count)")
    for (here, there), n in sorted(pairs.items()):
        print(f"  {here} -> {there}: {n}")
    print(f"includes between folders: {sum(pairs.values())}")
    rank = {name: i for i, name in enumerate(ORDER)}
    up = sum(n for (here, there), n in pairs.items() if here in rank and there in rank and rank[there] > rank[here])
    print(f"upward includes (order {' < '.join(ORDER)}): {up}")

    classes = class_figures()
    widest = sorted(classes.items(), key=lambda kv: -(kv[1].get("methods", 0) + kv[1].get("fields", 0)))
    print("widest classes (methods, data members, constants, files)")
    for name, c in widest[: args.classes]:
        print(f"  {name}: {c.get('methods', 0)} methods, {c.get('fields', 0)} fields, "
              f"{c.get('constants', 0)} constants, {c['files']} files ({c['header']})")
    return 0


if __name__ == "__main__":
    raise SystemExit(main())
