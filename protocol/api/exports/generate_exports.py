#!/usr/bin/env python3
"""Writes everything that follows from the protocol library's export table.

    generate_exports.py <output folder> <table>...
    generate_exports.py --list <table>...

The table is one file per family (*.exports in this folder). Each export is a
block: a line "export Name", then indented lines of "column value". '#'
starts a comment; '##' lines at the top of a file describe the family and go
into the public header. README.md beside this script describes the columns.

Written into the output folder:
  protocol/api/public/Razev2.h         the public C header (C and C++)
  protocol/api/exports/RazevExportBodies.cpp  the extern "C" bodies and aliases
  protocol/api/exports/RazevExportBodies.h    their C++ declarations (library
                                       types), for the bodies and the tests
  protocol/api/exports/Razev2.map      the version script
  protocol/api/exports/Razev2.names    every exported name, one a line, sorted
  protocol/api/exports/Razev2.functions one line per function of the library:
                                       the function, then every name it has
  client/RazevExports.h, .cpp          the client's callers, their caches and
                                       their typed binders
  client/RazevWrappers<Family>.cpp     the wrapper methods of each family's
                                       rows that name one (column wrapper)
  client/RazevWrapperMethods.h         their declarations: a macro per
                                       wrapper class, used in its body
  protocol/api/exports/RazevLegacyMethods.h  the declarations of the library
                                       methods the rows with a declare column
                                       call: a macro per class
"""

import os
import re
import shlex
import textwrap
import sys

OUTPUTS = [
    "protocol/api/public/Razev2.h",
    "protocol/api/exports/RazevExportBodies.cpp",
    "protocol/api/exports/RazevExportBodies.h",
    "protocol/api/exports/Razev2.map",
    "protocol/api/exports/Razev2.names",
    "protocol/api/exports/Razev2.functions",
    "client/RazevExports.h",
    "client/RazevExports.cpp",
    "client/RazevWrapperMethods.h",
    "protocol/api/exports/RazevLegacyMethods.h",
]

# Argument roles: how the C argument reaches the target expression.
#   self T name     the object: void* in C, T& name in the target; a handle
#                   that names no live T is refused (41, or the zero of the
#                   result) and the object is held against a destroy by
#                   another thread until the body ends
#   object T name   another object the call needs: as self
#   optional T name another object or null: void* in C, T* in the target;
#                   a handle that is not null and names no live T is refused
#   in T name       by value
#   out T name      T* in C; the target gets a T initialised from the
#                   client's variable and written back after the call (the
#                   pointer is checked for null)
#   text name       const tKyString* in C; the target gets its text (tString)
#   textout name    tKyString* in C; the target fills a tString, which is
#                   written into the client's record after the call
#   record T name   T* in C (tKyString or tKyArray), passed on as it is
#   ignored T name  in the header only: the body does not read it
ROLES = {"self": 2, "object": 2, "optional": 2, "in": 2, "out": 2, "text": 1, "textout": 1, "record": 2, "ignored": 2}
SHAPES = {"call", "not-provided", "destructor", "constant"}
# What a caller does when its export cannot be bound.
CLIENT_RULES = {
    "status": "the binding status (46 library missing, 47 export missing)",
    "zero": "0, false, null or nothing",
    "45": "45, the out-parameters untouched",
}
COLUMNS = {"also", "result", "args", "shape", "target", "log", "client", "wrapper", "declare"}
# What a declare column may say of the method its target calls.
DECLARE_WORDS = ("virtual", "override", "const")
STATUS_TYPE = "tERR"
# What a body answers when an exception reaches it.
STATUS_ON_EXCEPTION = 28
# Bodies shared by many names: the body's name and its one C signature.
# What a body answers when a handle names no live object of its kind.
STATUS_ON_BAD_HANDLE = 41
HANDLE_ROLES = ("self", "object", "optional")
SHARED_BODIES = {
    "not-provided": ("KyApiNotProvided", "tERR", "void"),
    "destructor": ("KyApiDestroyObject", "void", "void* object"),
}


class TableError(Exception):
    pass


class Argument:
    def __init__(self, role, type_, name):
        self.role = role
        self.type = type_
        self.name = name

    def c_type(self):
        """The argument's type in the public C header."""
        if self.role in HANDLE_ROLES:
            return "void*"
        if self.role == "out":
            return self.type + "*"
        if self.role == "text":
            return "const tKyString*"
        if self.role == "textout":
            return "tKyString*"
        if self.role == "record":
            return self.type + "*"
        return self.type

    def c_declaration(self):
        return "%s %s" % (self.c_type(), self.name)


class Name:
    """One exported name: the row's first name or a second name, which may
    take further arguments that the body ignores."""

    def __init__(self, name, extra):
        self.name = name
        self.extra = extra


class Export:
    def __init__(self, family, name, line):
        self.family = family
        self.name = name
        self.line = line
        self.also = []
        self.result = None
        self.args = []
        self.shape = None
        self.constant = None
        self.target = None
        self.log = None
        self.client = None
        self.client_all = False
        self.wrappers = []
        self.declare = None  # the declare column's words, when it has one
        self.doc = []

    def where(self):
        return "%s:%d" % (self.family.path, self.line)

    def names(self):
        return [Name(self.name, [])] + self.also

    def is_status(self):
        return self.result == STATUS_TYPE

    def client_names(self):
        """The names the client binds: every name, or the V21 name when
        there is one, else the first."""
        if self.client_all:
            return self.names()
        for n in self.also:
            if n.name.endswith("V21"):
                return [n]
        return [self.names()[0]]

    def arguments_of(self, name):
        return self.args + name.extra


class Family:
    def __init__(self, path):
        self.path = path
        self.name = os.path.splitext(os.path.basename(path))[0]
        self.doc = []
        self.includes = []
        self.wrapper_includes = []
        self.exports = []


def parse_arguments(text, where):
    """role type name, the type of one or more words; text and textout take
    a name alone."""
    arguments = []
    for item in [a.strip() for a in text.split(",") if a.strip()]:
        words = item.replace("*", "* ").split()
        role = words[0] if words else None
        if role not in ROLES or (ROLES[role] == 1 and len(words) != 2) or (ROLES[role] == 2 and len(words) < 3):
            raise TableError("%s: an argument is: self|object|optional|in|out|record|ignored type name, or text|textout"
                             " name,"
                             " not %r" % (where, item))
        if ROLES[role] == 1:
            arguments.append(Argument(role, None, words[1]))
        else:
            type_ = " ".join(words[1:-1]).replace(" *", "*")
            arguments.append(Argument(role, type_, words[-1]))
    return arguments


def parse_family(path):
    family = Family(path)
    current = None
    with open(path, encoding="utf-8") as f:
        lines = f.read().split("\n")
    comment = []  # the comment lines right above an export describe it
    for number, raw in enumerate(lines, 1):
        if raw.startswith("##"):
            family.doc.append(raw[2:].strip())
            continue
        if raw.startswith("#"):
            comment.append(raw[1:].strip())
            continue
        text = strip_comment_outside_quotes(raw).rstrip()
        if not text.strip():
            comment = []
            continue
        where = "%s:%d" % (path, number)
        if not text[0].isspace():
            word, _, value = text.partition(" ")
            if word == "include":
                family.includes.append(value.strip())
            elif word == "wrapper-include":
                family.wrapper_includes.append(value.strip())
            elif word == "export":
                if not re.fullmatch(r"\w+", value.strip()):
                    raise TableError("%s: an export is: export Name" % where)
                current = Export(family, value.strip(), number)
                current.doc = comment
                family.exports.append(current)
            else:
                raise TableError("%s: unknown line %r" % (where, word))
            comment = []
            continue
        if current is None:
            raise TableError("%s: a column before the first export" % where)
        column, _, value = text.strip().partition(" ")
        value = value.strip()
        if column not in COLUMNS:
            raise TableError("%s: unknown column %r" % (where, column))
        parse_column(current, column, value, where)
    for export in family.exports:
        check_export(export)
        check_wrappers(export)
    return family


def strip_comment_outside_quotes(text):
    quoted = False
    for i, c in enumerate(text):
        if c == '"' and (i == 0 or text[i - 1] != "\\"):
            quoted = not quoted
        elif c == "#" and not quoted:
            return text[:i]
    return text


def parse_column(export, column, value, where):
    if column == "also":
        match = re.fullmatch(r"(\w+)\s*(?:\((.*)\))?", value)
        if not match:
            raise TableError("%s: a second name is: also Name [(extra ignored arguments)]" % where)
        extra = parse_arguments(match.group(2) or "", where)
        if any(a.role != "ignored" for a in extra):
            raise TableError("%s: a second name's further arguments are all 'ignored'" % where)
        export.also.append(Name(match.group(1), extra))
    elif column == "result":
        export.result = value
    elif column == "args":
        export.args = parse_arguments(value, where)
    elif column == "shape":
        words = value.split()
        if not words or words[0] not in SHAPES:
            raise TableError("%s: shape is one of %s" % (where, ", ".join(sorted(SHAPES))))
        export.shape = words[0]
        if words[0] == "constant":
            if len(words) != 2:
                raise TableError("%s: shape constant VALUE" % where)
            export.constant = words[1]
    elif column == "target":
        export.target = value
    elif column == "log":
        export.log = parse_log(value, where)
    elif column == "client":
        words = value.split()
        if not words or words[0] not in CLIENT_RULES or words[1:] not in ([], ["all"]):
            raise TableError("%s: client is one of %s, optionally followed by 'all'" %
                             (where, ", ".join(CLIENT_RULES)))
        export.client = words[0]
        export.client_all = words[1:] == ["all"]
    elif column == "declare":
        words = value.split()
        if any(word not in DECLARE_WORDS for word in words) or len(set(words)) != len(words) or \
                {"virtual", "override"} <= set(words):
            raise TableError("%s: declare is: declare [virtual|override] [const]" % where)
        export.declare = words
    elif column == "wrapper":
        export.wrappers.append(parse_wrapper(value, where))


class Wrapper:
    """A wrapper method whose body follows from its row: Class::Method, an
    optional 'static' (a static method; the object's handle becomes the first
    parameter where the row has one), 'virtual' or 'override' (how the
    method is declared), and per argument a form: Class& or Class* (an in handle taken from a wrapper),
    local or local:Type (an out value through a zeroed local copied to the
    caller after the call), ptr (an out pointer passed on as the caller's),
    drop (an out value the method does not hand on), values (an array the
    export fills, handed to the caller as its 8-byte values whatever the
    status)."""

    def __init__(self, owner, method, static, forms, specifier=None):
        self.owner = owner
        self.method = method
        self.static = static
        self.forms = forms
        self.specifier = specifier  # None, "virtual" or "override"


def parse_wrapper(value, where):
    words = value.split()
    match = re.fullmatch(r"(\w+)::(\w+)", words[0]) if words else None
    if not match:
        raise TableError("%s: wrapper is: Class::Method [static|virtual|override] [argument=form ...]" % where)
    static = False
    specifier = None
    forms = {}
    for word in words[1:]:
        if word in ("static", "virtual", "override"):
            if static or specifier:
                raise TableError("%s: a wrapper method is one of static, virtual and override at most" % where)
            if word == "static":
                static = True
            else:
                specifier = word
            continue
        name, eq, form = word.partition("=")
        if not eq or not re.fullmatch(r"\w+", name) or not form:
            raise TableError("%s: a wrapper argument form is name=form, not %r" % (where, word))
        forms[name] = form
    return Wrapper(match.group(1), match.group(2), static, forms, specifier)


def parse_log(value, where):
    """'none', or: "signature" format "fmt" tags N... [with arg...]"""
    if value == "none":
        return "none"
    try:
        words = shlex.split(value, posix=True)
    except ValueError as error:
        raise TableError("%s: %s" % (where, error))
    if len(words) < 5 or words[1] != "format" or words[3] != "tags":
        raise TableError('%s: log is none, or "signature" format "fmt" tags N... [with name...]' % where)
    signature, fmt = words[0], words[2]
    rest = words[4:]
    tags, with_ = rest, []
    if "with" in rest:
        i = rest.index("with")
        tags, with_ = rest[:i], rest[i + 1:]
    if not tags or not all(t.isdigit() and int(t) < 256 for t in tags):
        raise TableError("%s: log tags are numbers below 256" % where)
    return {"signature": signature, "format": fmt, "tags": [int(t) for t in tags], "with": with_}


def declared_call(e):
    """The method the row's target calls on its self argument with the row's
    arguments in their order (the ignored ones left out): (self argument,
    method name), or None for any other target."""
    selves = [a for a in e.args if a.role == "self"]
    if e.shape != "call" or not selves:
        return None
    match = re.fullmatch(r"%s\.(\w+)\((.*)\)" % selves[0].name, e.target.strip())
    if not match:
        return None
    passed = [a.strip() for a in match.group(2).split(",") if a.strip()]
    if passed != [a.name for a in e.args if a.role not in ("self", "ignored")]:
        return None
    return selves[0], match.group(1)


def method_parameter(a):
    """An argument as the method the target calls takes it."""
    if a.role in ("object", "out"):
        return "%s& %s" % (cxx_type(a.type), a.name)
    if a.role == "optional":
        return "%s* %s" % (a.type, a.name)
    if a.role == "text":
        return "const tString& %s" % a.name
    if a.role == "textout":
        return "tString& %s" % a.name
    return "%s %s" % (cxx_type(a.c_type()), a.name)


def declared_methods(families):
    """(export, class, method, declaration) of every row with a declare
    column, in table order."""
    for family in families:
        for e in family.exports:
            if e.declare is not None:
                yield (e,) + method_declaration(e)


def method_declaration(e):
    """(class, method, declaration) of the method a declare row calls."""
    self_, method = declared_call(e)
    params = [method_parameter(a) for a in e.args if a.role not in ("self", "ignored")]
    result = "int32_t" if e.is_status() else cxx_type(e.result)
    words = e.declare
    text = "%s%s %s(%s)%s%s" % ("virtual " if "virtual" in words else "", result, method, ", ".join(params),
                               " const" if "const" in words else "", " override" if "override" in words else "")
    return self_.type, method, text


def check_export(e):
    where = e.where()
    if e.declare is not None and declared_call(e) is None:
        raise TableError("%s: %s: declare needs a target that calls a method of the self argument with the row's"
                         " arguments in their order" % (where, e.name))
    for column, value in (("result", e.result), ("shape", e.shape), ("log", e.log), ("client", e.client)):
        if value is None:
            raise TableError("%s: %s has no %s" % (where, e.name, column))
    if e.shape == "call" and not e.target:
        raise TableError("%s: %s: shape call needs a target" % (where, e.name))
    if e.shape != "call" and e.target:
        raise TableError("%s: %s: only shape call has a target" % (where, e.name))
    if e.shape in SHARED_BODIES:
        if e.log != "none":
            raise TableError("%s: %s: a shared body logs nothing of its own" % (where, e.name))
        body_result = SHARED_BODIES[e.shape][1]
        if e.result != body_result:
            raise TableError("%s: %s: shape %s answers %s" % (where, e.name, e.shape, body_result))
    if e.shape == "not-provided" and any(a.role != "ignored" for a in e.args):
        raise TableError("%s: %s: a not-provided export's arguments are all 'ignored'" % (where, e.name))
    if e.shape == "destructor" and [a.role for a in e.args] != ["self"]:
        raise TableError("%s: %s: a destructor takes its object alone" % (where, e.name))
    names = [a.name for a in e.args]
    if len(set(names)) != len(names):
        raise TableError("%s: %s: argument names repeat" % (where, e.name))
    if sum(a.role == "self" for a in e.args) > 1:
        raise TableError("%s: %s: one self argument at most" % (where, e.name))
    if e.log != "none":
        for name in e.log["with"]:
            if name not in names:
                raise TableError("%s: %s: the log names %r, which is no argument" % (where, e.name, name))
    if e.client == "45" and not e.is_status():
        raise TableError("%s: %s: rule 45 belongs to status exports" % (where, e.name))
    if e.client == "status" and not e.is_status():
        raise TableError("%s: %s: rule status belongs to status exports (else zero)" % (where, e.name))


def check_wrappers(e):
    where = e.where()
    names = {a.name: a for a in e.args}
    for wr in e.wrappers:
        if e.shape != "call" and e.shape != "not-provided" and e.shape != "destructor":
            raise TableError("%s: %s: a wrapper needs a callable export" % (where, e.name))
        if not wr.static and not any(a.role == "self" for a in e.args):
            raise TableError("%s: %s: a wrapper of an export without self is static" % (where, e.name))
        for a in e.args:
            if a.role == "record" and wr.forms.get(a.name) != "values":
                raise TableError("%s: %s: a record argument is converted by hand, or is a list of values"
                                 " (values), not by a wrapper row" % (where, e.name))
        for name, form in wr.forms.items():
            if name not in names:
                raise TableError("%s: %s: the wrapper forms %r, which is no argument" % (where, e.name, name))
            role = names[name].role
            # A local form may name a pointer type (local:KyControl*): test it first.
            if form == "local" or form.startswith("local:") or form in ("ptr", "drop"):
                ok = role == "out"
            elif form.startswith("as:"):
                ok = role == "in" and re.fullmatch(r"\w+", form[len("as:"):]) is not None
            elif form == "values":
                ok = role == "record" or (role == "ignored" and names[name].type == "tKyArray*")
            elif form.endswith("&") or form.endswith("*"):
                ok = role in ("in", "ignored", "object", "optional")
            else:
                ok = False
            if not ok:
                raise TableError("%s: %s: form %r does not fit the %s argument %s" %
                                 (where, e.name, form, role, name))


def check_table(families):
    seen = {}
    for family in families:
        for e in family.exports:
            for n in e.names():
                if n.name in seen:
                    raise TableError("%s: %s is named already at %s" % (e.where(), n.name, seen[n.name]))
                seen[n.name] = e.where()
    # A method of the library that rows declare is declared once: rows that
    # call it alike declare it alike.
    methods = {}
    for e, owner, method, text in declared_methods(families):
        key = (owner, method, tuple(parameter_type(method_parameter(a)) for a in e.args
                                    if a.role not in ("self", "ignored")))
        if key in methods and methods[key][0] != text:
            raise TableError("%s: %s: %s::%s is declared otherwise at %s" %
                             (e.where(), e.name, owner, method, methods[key][1]))
        methods.setdefault(key, (text, e.where()))
    # A wrapper method is declared once: two rows that give a class the same
    # method with the same parameter types would declare it twice.
    declared = {}
    for e, wr in wrapper_methods(families):
        _, params = wrapper_signature(e, wr)
        key = (wr.owner, wr.method, tuple(parameter_type(p) for p in params))
        if key in declared:
            raise TableError("%s: %s: %s::%s with these parameters is declared already at %s" %
                             (e.where(), e.name, wr.owner, wr.method, declared[key]))
        declared[key] = e.where()


# ---------------------------------------------------------------------------
# Types: the C header spells the C records; C++ code of the library and the
# client spells them as the platform's KyStringBuffer.

def cxx_type(c_type):
    """A C type of the table as C++ code beside KyStringBuffer spells it."""
    t = re.sub(r"\b(tKyString|tKyArray)\b", "KyStringBuffer", c_type)
    t = re.sub(r"\btERR\b", "int32_t", t)
    t = re.sub(r"\btThreadPriority\b", "int32_t", t)
    return t


def cxx_declaration(argument, prefix=""):
    return "%s %s%s" % (cxx_type(argument.c_type()), prefix, argument.name)


def zero_of(result):
    if result == "void":
        return ""
    if "*" in result or result.endswith("Callback"):
        return "nullptr"
    return "0"


# ---------------------------------------------------------------------------
# The public header.

def write_public_header(families, out):
    w = out.append
    w("/* Razev2.h: the exported functions of the protocol library Razev2.")
    w(" * Generated from the export table (protocol/api/exports, a file per family)")
    w(" * by generate_exports.py: edit the table, not this file. Plain C, usable from")
    w(" * C and C++. Texts are UTF-16 (char16_t) in tKyString records; a")
    w(" * client's record is written through the heap functions it carries. */")
    w("#ifndef RAZEV2_H")
    w("#define RAZEV2_H")
    w("")
    w('#include "Razev2Types.h"')
    w("#ifndef __cplusplus")
    w("#include <stdbool.h>")
    w("#endif")
    w("")
    w("#ifdef __cplusplus")
    w('extern "C" {')
    w("#endif")
    for family in families:
        w("")
        block_comment(w, [family.name + ":"] + family.doc, "")
        for e in family.exports:
            w("")
            block_comment(w, describe(e), "")
            for n in e.names():
                params = ", ".join(a.c_declaration() for a in e.arguments_of(n)) or "void"
                w("%s %s(%s);" % (e.result, n.name, params))
    w("")
    w("#ifdef __cplusplus")
    w("}")
    w("#endif")
    w("")
    w("#endif /* RAZEV2_H */")


def block_comment(w, lines, indent):
    lines = [line for line in lines if line is not None]
    if not lines:
        return
    if len(lines) == 1:
        w("%s/* %s */" % (indent, lines[0]))
        return
    w("%s/* %s" % (indent, lines[0]))
    for line in lines[1:]:
        w(("%s * %s" % (indent, line)).rstrip())
    w("%s */" % indent)


def describe(e):
    """The export's comment in the public header: the table's comment above
    the row, what a shared body does, and what a client's caller answers
    when the export cannot be bound."""
    lines = list(e.doc)
    if e.shape == "not-provided":
        lines.append("Not provided: answers 5 and touches nothing.")
    elif e.shape == "destructor":
        lines.append("Deletes the object; a handle that names no live object of its kind (null, never")
        lines.append("valid, already destroyed) does nothing.")
    elif e.shape == "constant":
        lines.append("Answers %s and does nothing." % e.constant)
    lines.append("Unbound in a client: %s." % CLIENT_RULES[e.client])
    return lines




# ---------------------------------------------------------------------------
# The library's bodies.

def c_string(text):
    return '"%s"' % text.replace("\\", "\\\\").replace('"', '\\"')


def body_parameters(e, name, prefix):
    return ", ".join(cxx_declaration(a, prefix) for a in e.arguments_of(name))


def write_bodies(families, out):
    w = out.append
    w("// The extern \"C\" bodies of the protocol library's exports. Generated from")
    w("// the export table (protocol/api/exports/*.exports) by generate_exports.py:")
    w("// edit the table, not this file. Each body converts its arguments, logs its")
    w("// call, calls its target and lets no exception out; second names are")
    w("// aliases of the same function.")
    w("#include <cstdint>")
    w("#include <cstring>")
    w("")
    w('#include "platform/KyStringBuffer.h"')
    w('#include "platform/TString.h"')
    w('#include "protocol/api/KyApiCall.h"')
    w('#include "protocol/api/KyApiHandle.h"')
    w('#include "protocol/api/KyApiText.h"')
    w('#include "protocol/api/exports/RazevExportBodies.h"')
    w('#include "protocol/api/public/Razev2Types.h"')
    includes = []
    for family in families:
        for inc in family.includes:
            if inc not in includes:
                includes.append(inc)
    for inc in includes:
        w('#include "%s"' % inc)
    w("")
    # A second name that takes more arguments than its body is an alias of
    # another C type: the arguments the body does not read are ignored.
    w("#if defined(__GNUC__) && !defined(__clang__)")
    w('#pragma GCC diagnostic ignored "-Wattribute-alias"')
    w("#endif")
    w("")
    w("// The shared bodies: hidden; every name that uses them is an alias.")
    w('extern "C" int32_t KyApiNotProvided(void)')
    w("{")
    w("    return 5;")
    w("}")
    w("")
    w('extern "C" void KyApiDestroyObject(void* object)')
    w("{")
    w('    KyApiDestroy<KyClientObject>(object, "KyApiDestroyObject");')
    w("}")
    for family in families:
        w("")
        w("// " + family.name)
        for e in family.exports:
            w("")
            write_body(e, w)


def write_body_declarations(families, out):
    w = out.append
    w("// The protocol library's exports as C++ sees them beside the platform's")
    w("// KyStringBuffer: texts and arrays as KyStringBuffer*. Generated from the")
    w("// export table by generate_exports.py.")
    w("#pragma once")
    w("")
    w("#include <cstddef>")
    w("#include <cstdint>")
    w("")
    w('#include "platform/KyStringBuffer.h"')
    w('#include "protocol/api/public/Razev2Types.h"')
    w("")
    w('#define RAZEV_EXPORT __attribute__((visibility("default")))')
    w("")
    w('extern "C" {')
    for family in families:
        w("")
        w("// " + family.name)
        for e in family.exports:
            for n in e.names():
                w("RAZEV_EXPORT %s %s(%s);" % (cxx_type(e.result), n.name, body_parameters(e, n, "")))
    w("")
    w('}  // extern "C"')


def write_alias(e, name, target_name, w):
    params = body_parameters(e, name, "")
    result = cxx_type(e.result)
    w('extern "C" RAZEV_EXPORT %s %s(%s) __attribute__((alias(%s)));' %
      (result, name.name, params, c_string(target_name)))


def uses_shared_body(e):
    """A destructor of one kind has a body of its own; of any object, the
    shared one."""
    if e.shape == "destructor":
        return e.args[0].type == "KyClientObject"
    return e.shape in SHARED_BODIES


def write_body(e, w):
    result = cxx_type(e.result)
    first = e.names()[0]
    if uses_shared_body(e):
        for n in e.names():
            write_alias(e, n, SHARED_BODIES[e.shape][0], w)
        return
    params = body_parameters(e, first, "a_")
    w('extern "C" %s %s(%s)' % (result, e.name, params))
    w("{")
    if e.shape == "destructor":
        w("    KyApiDestroy<%s>(a_%s, %s);" % (e.args[0].type, e.args[0].name, c_string(e.name)))
        w("}")
    elif e.shape == "constant":
        for a in e.args:
            w("    (void)a_%s;" % a.name)
        w("    return %s;" % e.constant)
        w("}")
    else:
        w("    try {")
        # Conversions first, so that the log line can show the texts.
        after = []
        refused = "return;" if e.result == "void" else "return %s;" % (
            STATUS_ON_BAD_HANDLE if e.is_status() else zero_of(e.result))
        for a in e.args:
            if a.role in HANDLE_ROLES:
                w("        const KyApiRef<%s> razevRef_%s(a_%s);" % (a.type, a.name, a.name))
                if a.role == "optional":
                    w("        if (a_%s != nullptr && !razevRef_%s)" % (a.name, a.name))
                    w("            " + refused)
                    w("        %s* const %s = razevRef_%s.get();" % (a.type, a.name, a.name))
                else:
                    w("        if (!razevRef_%s)" % a.name)
                    w("            " + refused)
                    w("        %s& %s = *razevRef_%s;" % (a.type, a.name, a.name))
            elif a.role == "in" or a.role == "record":
                w("        %s %s = a_%s;" % (cxx_type(a.c_type()), a.name, a.name))
            elif a.role == "ignored":
                w("        (void)a_%s;" % a.name)
            elif a.role == "out":
                t = cxx_type(a.type)
                w("        %s %s{};" % (t, a.name))
                w("        if (a_%s != nullptr)" % a.name)
                w("            %s = *a_%s;" % (a.name, a.name))
                after.append("        if (a_%s != nullptr)" % a.name)
                after.append("            *a_%s = %s;" % (a.name, a.name))
            elif a.role == "text":
                w("        const tString %s = KyApiTextIn(a_%s);" % (a.name, a.name))
            elif a.role == "textout":
                w("        tString %s;" % a.name)
                after.append("        KyApiTextOut(a_%s, %s);" % (a.name, a.name))
        if e.log != "none":
            log = e.log
            tags = "QLS::kTags<%s>" % ", ".join(str(t) for t in log["tags"])
            values = [c_string(log["signature"])]
            for name in log["with"]:
                arg = next(a for a in e.args if a.name == name)
                values.append(("a_" + name) if arg.role in HANDLE_ROLES else name)
            w("        KyApiCall call(%s, %s, %s);" % (tags, c_string(log["format"]), ", ".join(values)))
        if e.result == "void":
            w("        %s;" % e.target)
            for line in after:
                w(line)
        else:
            w("        %s result = %s;" % (result, e.target))
            for line in after:
                w(line)
            w("        return result;")
        w("    } catch (...) {")
        w("        KyApiCaught(%s);" % c_string(e.name))
        if e.result != "void":
            w("        return %s;" % (STATUS_ON_EXCEPTION if e.is_status() else zero_of(e.result)))
        w("    }")
        w("}")
    for n in e.also:
        write_alias(e, n, e.name, w)


def write_version_script(families, out):
    w = out.append
    w("/* The names the protocol library exports; everything else stays inside.")
    w("   Generated from the export table by generate_exports.py. */")
    w("{")
    w("  global:")
    for name in all_names(families):
        w("    %s;" % name)
    w("  local:")
    w("    *;")
    w("};")


def write_functions(families, out):
    """One line per function: its name (a shared body's own name) and then
    every exported name that is that function."""
    functions = {}
    for f in families:
        for e in f.exports:
            body = SHARED_BODIES[e.shape][0] if uses_shared_body(e) else e.name
            functions.setdefault(body, []).extend(n.name for n in e.names())
    for body in sorted(functions):
        out.append(" ".join([body] + functions[body]))


def all_names(families):
    return sorted(n.name for f in families for e in f.exports for n in e.names())


# ---------------------------------------------------------------------------
# The client's callers.

def client_callers(families):
    """(export, name) of every caller the client has, in table order."""
    for family in families:
        for e in family.exports:
            for n in e.client_names():
                yield e, n


def write_client_header(families, out):
    w = out.append
    w("// The client's callers of the protocol library's exports: one function per")
    w("// export the client binds, with its cache. Generated from the export table")
    w("// (protocol/api/exports/*.exports) by generate_exports.py: edit the table,")
    w("// not this file. A caller binds its export on first use and on every call")
    w("// until the binding succeeds; when it cannot bind, it answers by its row's")
    w("// rule: the binding status (46, 47), 45, or 0 / null / nothing.")
    w("#pragma once")
    w("")
    w("#include <atomic>")
    w("#include <cstddef>")
    w("#include <cstdint>")
    w("")
    w('#include "platform/KyStringBuffer.h"')
    w('#include "protocol/api/public/Razev2Types.h"')
    w("")
    w("namespace RazevExportCache {")
    for _, n in client_callers(families):
        w("extern std::atomic<void*> %s;" % n.name)
    w("}  // namespace RazevExportCache")
    w("")
    w("// The type of each export as the client calls it.")
    w("namespace RazevExportFn {")
    for e, n in client_callers(families):
        w("using %s = %s (*)(%s);" % (n.name, cxx_type(e.result),
                                      ", ".join(cxx_type(a.c_type()) for a in e.arguments_of(n))))
    w("}  // namespace RazevExportFn")
    w("")
    w("// The export through its cache, or null with *status set to 46 or 47.")
    w("namespace RazevExportBind {")
    for _, n in client_callers(families):
        w("RazevExportFn::%s %s(int32_t* status);" % (n.name, n.name))
    w("}  // namespace RazevExportBind")
    w("")
    w("namespace RazevExports {")
    for family in families:
        w("")
        w("// " + family.name)
        for e in family.exports:
            for n in e.client_names():
                w("// When unbound: %s." % CLIENT_RULES[e.client])
                w("%s %s(%s);" % (cxx_type(e.result), n.name,
                                  ", ".join(cxx_declaration(a) for a in e.arguments_of(n))))
    w("")
    w("}  // namespace RazevExports")


def write_client_source(families, out):
    w = out.append
    w("// Generated from the export table by generate_exports.py: edit the table.")
    w('#include "client/RazevExports.h"')
    w("")
    w('#include "client/RazevExportBinding.h"')
    w("")
    w("namespace RazevExportCache {")
    for _, n in client_callers(families):
        w("std::atomic<void*> %s{nullptr};" % n.name)
    w("}  // namespace RazevExportCache")
    w("")
    w("namespace RazevExportBind {")
    for _, n in client_callers(families):
        w("RazevExportFn::%s %s(int32_t* status)" % (n.name, n.name))
        w("{")
        w("    return RazevBindExport<RazevExportFn::%s>(RazevExportCache::%s, %s, status);" %
          (n.name, n.name, c_string(n.name)))
        w("}")
    w("}  // namespace RazevExportBind")
    w("")
    w("namespace RazevExports {")
    for e, n in client_callers(families):
        w("")
        args = e.arguments_of(n)
        result = cxx_type(e.result)
        params = ", ".join(cxx_declaration(a) for a in args)
        w("%s %s(%s)" % (result, n.name, params))
        w("{")
        # The locals carry a prefix no argument of the table uses, so that
        # an argument named like them is not shadowed.
        w("    int32_t razevStatus = kRazevBindNoResult;")
        w("    const auto razevExport = RazevExportBind::%s(&razevStatus);" % n.name)
        w("    if (razevExport == nullptr)")
        if e.client == "status":
            w("        return razevStatus;")
        elif e.client == "45":
            w("        return kRazevBindNoResult;")
        else:
            if result == "void":
                w("        return;")
            else:
                w("        return %s;" % zero_of(e.result))
        call = "razevExport(%s)" % ", ".join(a.name for a in args)
        w("    return %s;" % call)
        w("}")
    w("")
    w("}  // namespace RazevExports")


# ---------------------------------------------------------------------------
# The wrapper methods whose bodies follow from their rows.

def wrapper_file(family):
    return "client/RazevWrappers%s.cpp" % family.name


def conversion_form(form):
    """The form as the body converts the argument: a form that only names
    the parameter's type (as:Type) converts as none."""
    return None if form is not None and form.startswith("as:") else form


def wrapper_parameter(a, form):
    t = cxx_type(a.type) if a.type else None
    if form is not None and form.startswith("as:"):
        # Another name of the same type, as the class spells it.
        return "%s %s" % (form[len("as:"):], a.name)
    if form == "values":
        return "std::vector<void*>& %s" % a.name
    if a.role == "text":
        return "const tString& %s" % a.name
    if a.role == "textout":
        return "tString& %s" % a.name
    if a.role == "out":
        if form == "drop":
            return None
        if form == "ptr":
            return "%s* %s" % (t, a.name)
        if form and form.startswith("local:"):
            return "%s& %s" % (form[len("local:"):], a.name)
        return "%s& %s" % (t, a.name)
    if form:
        return "%s %s" % (form, a.name)
    return "%s %s" % (t, a.name)


def wrapper_argument(a, form):
    if a.role == "self":
        return "razevObject"
    if form == "values":
        return "razevList_%s.record()" % a.name
    if a.role == "text":
        return "razevText_%s.record()" % a.name
    if a.role == "textout":
        return "razevResult_%s.record()" % a.name
    if a.role == "out":
        if form == "ptr":
            return a.name
        if form is None:
            return "&" + a.name
        return "&razevLocal_%s" % a.name
    if form and form.endswith("&"):
        return "%s.Handle()" % a.name
    if form and form.endswith("*"):
        return "(%s != nullptr ? %s->Handle() : nullptr)" % (a.name, a.name)
    return a.name


def wrapper_signature(e, wr):
    """The method's result type and its parameters, as its declaration and
    its body spell them."""
    params = []
    for a in e.arguments_of(e.client_names()[0]):
        if a.role == "self":
            if wr.static:
                params.append("void* razevObject")
            continue
        p = wrapper_parameter(a, wr.forms.get(a.name))
        if p:
            params.append(p)
    return ("tERR" if e.is_status() else cxx_type(e.result)), params


def parameter_type(parameter):
    """A parameter without its name."""
    return re.sub(r"\s*\w+$", "", parameter)


def wrapper_methods(families):
    """(export, wrapper) of every wrapper method, in table order."""
    for family in families:
        for e in family.exports:
            for wr in e.wrappers:
                yield e, wr


def wrapper_macro(owner):
    return "RAZEV_WRAPPER_METHODS_" + owner


def write_wrapper_declarations(families, out):
    """A macro per wrapper class that declares the methods whose bodies
    follow from the table; the class uses it in its body, with the
    semicolon of its last declaration after it:
        RAZEV_WRAPPER_METHODS(KyProcessor);"""
    w = out.append
    w("// The declarations of the wrapper methods whose bodies follow from the")
    w("// export table (client/RazevWrappers<Family>.cpp): generated by")
    w("// generate_exports.py, edit the table. One macro per wrapper class; the")
    w("// class declares these methods with RAZEV_WRAPPER_METHODS(Class); among")
    w("// its public members, where the types they name are known.")
    w("#pragma once")
    w("")
    w("#define RAZEV_WRAPPER_METHODS(Class) RAZEV_WRAPPER_METHODS_##Class")
    classes = {}
    for e, wr in wrapper_methods(families):
        classes.setdefault(wr.owner, []).append((e, wr))
    for owner in sorted(classes):
        declarations = []
        for e, wr in classes[owner]:
            result, params = wrapper_signature(e, wr)
            prefix = "static " if wr.static else "virtual " if wr.specifier == "virtual" else ""
            suffix = " override" if wr.specifier == "override" else ""
            declarations.append((wr.method, "%s%s %s(%s)%s" % (prefix, result, wr.method, ", ".join(params), suffix)))
        write_declaration_macro(w, wrapper_macro(owner), owner, declarations)


def write_declaration_macro(w, macro, owner, methods):
    """A macro that declares the methods, (name, declaration) each, of a
    class: every declaration but the last with its semicolon."""
    w("")
    for line in textwrap.wrap("%s: %s" % (owner, ", ".join(name for name, _ in methods)), 77):
        w("// " + line)
    w("#define %s \\" % macro)
    for _, text in methods[:-1]:
        w("    %s; \\" % text)
    w("    %s" % methods[-1][1])


def write_legacy_declarations(families, out):
    """A macro per library class that declares the methods the rows with a
    declare column call; the class uses it among its public members, with
    the semicolon of its last declaration after it:
        RAZEV_LEGACY_METHODS(KyProcessorLegacy);"""
    w = out.append
    w("// The declarations of the library's methods that the exports call, for")
    w("// the rows of the export table with a declare column: generated by")
    w("// generate_exports.py, edit the table. One macro per class; the class")
    w("// declares these methods with RAZEV_LEGACY_METHODS(Class); among its")
    w("// public members, where the types they name are known.")
    w("#pragma once")
    w("")
    w("#define RAZEV_LEGACY_METHODS(Class) RAZEV_LEGACY_METHODS_##Class")
    classes = {}
    for _, owner, method, text in declared_methods(families):
        declared = classes.setdefault(owner, [])
        if (method, text) not in declared:
            declared.append((method, text))
    for owner in sorted(classes):
        write_declaration_macro(w, "RAZEV_LEGACY_METHODS_" + owner, owner, classes[owner])


def write_wrapper_source(family, out):
    w = out.append
    w("// The wrapper methods of the %s family whose bodies follow from the export" % family.name)
    w("// table: generated by generate_exports.py, edit the table. Each binds its")
    w("// export first (46 or 47 when it cannot, or the row's rule), then refuses a")
    w("// wrapper without a library object (41, or 0 / false / nothing), then")
    w("// converts its arguments and calls the export.")
    rows = [e for e in family.exports if e.wrappers]
    if not rows:
        return
    for include in family.wrapper_includes:
        w('#include "%s"' % include)
    w("")
    w('#include "client/KyClientText.h"')
    w('#include "client/RazevExportBinding.h"')
    w('#include "client/RazevExports.h"')
    for e in rows:
        n = e.client_names()[0]
        args = e.arguments_of(n)
        for wr in e.wrappers:
            result = cxx_type(e.result)
            declared_result, params = wrapper_signature(e, wr)
            w("")
            w("%s %s::%s(%s)" % (declared_result, wr.owner, wr.method, ", ".join(params)))
            w("{")
            w("    int32_t razevStatus = kRazevBindNoResult;")
            w("    const auto razevExport = RazevExportBind::%s(&razevStatus);" % n.name)
            zero = "return;" if result == "void" else "return %s;" % (zero_of(e.result) or "0")
            if e.client == "status":
                unbound = "return razevStatus;"
            elif e.client == "45":
                unbound = "return kRazevBindNoResult;"
            else:
                unbound = zero
            w("    if (razevExport == nullptr)")
            w("        " + unbound)
            if any(a.role == "self" for a in args):
                if not wr.static:
                    w("    void* const razevObject = Handle();")
                w("    if (razevObject == nullptr)")
                w("        " + ("return kRazevWrapperNoObject;" if e.is_status() else zero))
            for a in args:
                form = conversion_form(wr.forms.get(a.name))
                if a.role == "text":
                    w("    KyTextArgument razevText_%s(%s);" % (a.name, a.name))
                elif a.role == "textout":
                    w("    KyTextResult razevResult_%s;" % a.name)
                elif form == "values":
                    w("    KyListResult razevList_%s;" % a.name)
                elif a.role == "out" and form is not None and form != "ptr":
                    w("    %s razevLocal_%s{};" % (cxx_type(a.type), a.name))
            call = "razevExport(%s)" % ", ".join(
                wrapper_argument(a, conversion_form(wr.forms.get(a.name))) for a in args)
            if result == "void":
                w("    %s;" % call)
            else:
                w("    %s const razevResult = %s;" % (result, call))
            for a in args:
                form = conversion_form(wr.forms.get(a.name))
                if form == "values":
                    w("    %s = razevList_%s.Values();" % (a.name, a.name))
                elif a.role == "textout":
                    w("    razevResult_%s.Deliver(%s, %s);" % (a.name, "razevResult" if e.is_status() else "0", a.name))
                elif a.role == "out" and form is not None and form not in ("ptr", "drop"):
                    if form.startswith("local:"):
                        w("    %s = static_cast<%s>(razevLocal_%s);" % (a.name, form[len("local:"):], a.name))
                    else:
                        w("    %s = razevLocal_%s;" % (a.name, a.name))
            if result != "void":
                w("    return razevResult;")
            w("}")


# ---------------------------------------------------------------------------

def write(path, text):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w", encoding="utf-8") as f:
        f.write(text)


def main(argv):
    if len(argv) >= 2 and argv[1] == "--list":
        families = [os.path.splitext(os.path.basename(t))[0] for t in sorted(argv[2:])]
        print("\n".join(OUTPUTS + ["client/RazevWrappers%s.cpp" % f for f in families]))
        return 0
    if len(argv) < 3:
        sys.stderr.write(__doc__)
        return 2
    folder, tables = argv[1], sorted(argv[2:])
    try:
        families = [parse_family(path) for path in tables]
        check_table(families)
        outputs = {}
        for path, writer in (
            ("protocol/api/public/Razev2.h", lambda out: write_public_header(families, out)),
            ("protocol/api/exports/RazevExportBodies.cpp", lambda out: write_bodies(families, out)),
            ("protocol/api/exports/RazevExportBodies.h", lambda out: write_body_declarations(families, out)),
            ("protocol/api/exports/Razev2.map", lambda out: write_version_script(families, out)),
            ("protocol/api/exports/Razev2.names", lambda out: out.extend(all_names(families))),
            ("protocol/api/exports/Razev2.functions", lambda out: write_functions(families, out)),
            ("client/RazevExports.h", lambda out: write_client_header(families, out)),
            ("client/RazevExports.cpp", lambda out: write_client_source(families, out)),
            ("client/RazevWrapperMethods.h", lambda out: write_wrapper_declarations(families, out)),
            ("protocol/api/exports/RazevLegacyMethods.h", lambda out: write_legacy_declarations(families, out)),
        ):
            assert path in OUTPUTS
            out = []
            writer(out)
            outputs[path] = "\n".join(line for line in out if line is not None) + "\n"
        for family in families:
            out = []
            write_wrapper_source(family, out)
            outputs[wrapper_file(family)] = "\n".join(out) + "\n"
    except TableError as error:
        sys.stderr.write("%s\n" % error)
        return 1
    for path, text in outputs.items():
        write(os.path.join(folder, path), text)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
