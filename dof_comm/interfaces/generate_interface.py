#!/usr/bin/env python3
"""Writes the C++ header of one remote interface from its description.

    generate_interface.py <description.iface> <output header>

A description holds the interface's settings, then one line per method in
number order (a method may go on over several lines until its parameter list
closes). '#' starts a comment. See dof_comm/interfaces/README.md.
"""

import os
import re
import sys

# The repository root: an "extends" that names a folder is read from there.
ROOT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))

KINDS = {
    "one-way": "OneWay",
    "one-way-at-once": "OneWayAtOnce",
    "one-way-multi": "OneWayMulti",
    "two-way": "TwoWay",
    "two-way-status": "TwoWayStatus",
}
DIRECTIONS = {"in": "In", "out": "Out", "inout": "InOut"}
# The columns a method row may carry beyond number, name, kind and
# parameters, with the number of words each takes. A new column is one entry
# here and the code that emits what it means.
COLUMNS = {
    "operation": 1,         # the target operation the stub calls, when not the method's name
    "no-object": 1,         # the status answered when the leading handle names no object
    "shares-operation": 0,  # the operation is declared by an earlier row
    "extra": 3,             # type, name and value of a fixed last argument of the operation
    # The call redirector's columns (generate_redirector.py): what the node
    # does with a method whose handle names an object anywhere on the network.
    "local": 2,             # class and operation of the object found in this process
    "local-refused": 0,     # routed to the owning node, but refused when that is this one
    "unprovided": 1,        # not provided: the answer (0, 5, or rnid: 0 with the int as rnid)
    "constant": 1,          # a constant answer, nothing logged or looked up
    "batch-lock": 0,        # the local path holds the shared side of the remote-call lock
    "answers": 0,           # a one-way method whose member still answers a status
    "log": 1,               # the routing lines: plain, or the word naming the found object
    "lines": 2,             # the routing lines' local and remote forms, where they differ from log's
    "field": 2,             # a last field of both routing lines: its label and value
    "category": 1,          # the extra log category of the local line (7 higher remotely)
    "attribute-log": 0,     # log categories 33 and 40 in place of 31 and 38
    "exception": 1,         # a variant of the line written when the peer call raises
}
# Inputs of these types are taken by value, every other input by constant
# reference, outputs and in-out values by reference.
BY_VALUE = {
    "bool", "float", "double", "int8_t", "uint8_t", "int16_t", "uint16_t", "int32_t", "uint32_t", "int64_t",
    "uint64_t",
}
SETTINGS = {
    "interface", "proxy", "stub", "methods", "namespace", "id", "depth", "short-requests", "include", "using",
    "extends", "header", "columns", "forwarder", "level-forwarder", "doc",
}


class DescriptionError(Exception):
    pass


class Parameter:
    def __init__(self, direction, type_, name):
        self.direction = direction
        self.type = type_
        self.name = name

    def tag(self):
        return "%s<%s>" % (DIRECTIONS[self.direction], self.type)

    def declaration(self):
        if self.direction != "in":
            return "%s& %s" % (self.type, self.name)
        if self.type in BY_VALUE:
            return "%s %s" % (self.type, self.name)
        return "const %s& %s" % (self.type, self.name)


class Method:
    def __init__(self, number, name, kind, columns, parameters, line):
        self.number = number
        self.name = name
        self.kind = kind
        self.columns = columns
        self.parameters = parameters
        self.line = line

    @property
    def operation(self):
        return self.columns.get("operation", self.name)

    @property
    def extra(self):
        """(type, name, value) of a fixed last argument, or None."""
        return self.columns.get("extra")

    def result(self):
        return "int32_t" if self.kind == "two-way-status" else "void"

    def operation_parameters(self):
        """The target operation's parameter declarations."""
        params = [p.declaration() for p in self.parameters]
        if self.extra:
            params.append("%s %s" % (self.extra[0], self.extra[1]))
        return params

    def signature(self):
        """The operation's name and types, for telling overloads apart."""
        return (self.operation, tuple(d.rsplit(" ", 1)[0] for d in self.operation_parameters()))

    def member_pointer_type(self, target):
        types = [d.rsplit(" ", 1)[0] for d in self.operation_parameters()]
        return "%s (%s::*)(%s)" % (self.result(), target, ", ".join(types))


class Interface:
    def __init__(self, path):
        self.path = path
        self.settings = {"include": [], "using": [], "doc": []}
        self.methods = []
        self.base = None
        self._parse()

    def get(self, key, default=None):
        return self.settings.get(key, default)

    def _parse(self):
        with open(self.path, encoding="utf-8") as f:
            lines = f.read().split("\n")
        pending = ""
        pending_line = 0
        for number, raw in enumerate(lines, 1):
            if raw.lstrip().startswith("##"):
                self.settings["doc"].append(raw.lstrip()[2:].strip())
                continue
            text = raw.split("#", 1)[0].strip()
            if not text:
                continue
            if pending:
                pending += " " + text
            else:
                pending, pending_line = text, number
            opened = pending.count("(")
            if opened > pending.count(")") or (pending[0].isdigit() and opened == 0):
                continue
            self._line(pending, pending_line)
            pending = ""
        if pending:
            raise DescriptionError("%s:%d: parameter list not closed" % (self.path, pending_line))
        for expected, method in enumerate(self.methods):
            if method.number != expected:
                raise DescriptionError("%s:%d: method %d where %d was expected" %
                                       (self.path, method.line, method.number, expected))
        if "extends" in self.settings:
            # A bare name is a description beside this one; a path names one
            # in another folder of descriptions, from the repository root.
            extends = self.settings["extends"]
            folder = ROOT if "/" in extends else os.path.dirname(self.path)
            self.base = Interface(os.path.join(folder, extends + ".iface"))

    def _line(self, text, line):
        word = text.split()[0]
        if word in SETTINGS:
            value = text[len(word):].strip()
            if word in ("include", "using"):
                self.settings[word].append(value)
            else:
                self.settings[word] = value
            return
        if not word.isdigit():
            raise DescriptionError("%s:%d: unknown setting %r" % (self.path, line, word))
        self.methods.append(self._method(text, line))

    def _method(self, text, line):
        match = re.fullmatch(r"(\d+)\s+(\w+)\s+([\w-]+)(.*?)\((.*)\)", text)
        if not match:
            raise DescriptionError("%s:%d: a method is: number name kind [columns] (parameters)" % (self.path, line))
        number, name, kind, column_text, parameter_text = match.groups()
        if kind not in KINDS:
            raise DescriptionError("%s:%d: unknown kind %r" % (self.path, line, kind))
        columns = {}
        words = column_text.split()
        i = 0
        while i < len(words):
            key = words[i]
            if key not in COLUMNS or i + COLUMNS[key] >= len(words) + (1 if COLUMNS[key] == 0 else 0):
                raise DescriptionError("%s:%d: unknown or incomplete column %r" % (self.path, line, key))
            width = COLUMNS[key]
            values = words[i + 1:i + 1 + width]
            columns[key] = True if width == 0 else values[0] if width == 1 else tuple(values)
            i += 1 + width
        parameters = []
        for item in [p.strip() for p in parameter_text.split(",") if p.strip()]:
            parts = item.split()
            if len(parts) != 3 or parts[0] not in DIRECTIONS:
                raise DescriptionError("%s:%d: a parameter is: in|out|inout type name, not %r" %
                                       (self.path, line, item))
            parameters.append(Parameter(*parts))
        names = [p.name for p in parameters]
        if len(set(names)) != len(names):
            raise DescriptionError("%s:%d: parameter names repeat" % (self.path, line))
        return Method(int(number), name, kind, columns, parameters, line)

    # Names of the generated classes.
    @property
    def target(self):
        return self.settings["interface"]

    def qualified(self, name):
        ns = self.get("namespace")
        return "%s::%s" % (ns, name) if ns else "::" + name

    def chain(self):
        """The interfaces of the chain, the root first."""
        return (self.base.chain() if self.base else []) + [self]


def write_header(interface, out):
    ns = interface.get("namespace")
    methods_ns = interface.get("methods")
    target = interface.target
    proxy = interface.get("proxy")
    stub = interface.get("stub")
    base = interface.base
    has_lookup = "no-object" in interface.get("columns", "").split()

    w = out.append
    w("// Generated from %s by dof_comm/interfaces/generate_interface.py: edit the" %
      os.path.relpath(interface.path, ROOT))
    w("// description, not this file.")
    w("//")
    for line in interface.get("doc"):
        w(("// " + line).rstrip())
    w("#pragma once")
    w("")
    w("#include <cstdint>")
    w("#include <string>")
    w("#include <tuple>")
    w("#include <vector>")
    w("")
    w('#include "dof_comm/RemoteMethod.h"')
    if base:
        w('#include "%s"' % base.get("header"))
    for include in interface.get("include"):
        w('#include "%s"' % include)
    w("")
    if ns:
        w("namespace %s {" % ns)
        w("")
    for name in interface.get("using"):
        w("using namespace %s;" % name)
    if interface.get("using"):
        w("")

    # The target.
    base_target = base.qualified(base.target) if base else None
    w("// The local object that %s calls: one operation per method%s." %
      (stub, ", beside those of " + base.target if base else ""))
    # The base target is virtual, so that an object answering the chain can
    # take the answers of the base interfaces from a class of its own that
    # answers just those (a node object answers the attribute methods from
    # its attribute object).
    w("class %s%s {" % (target, " : public virtual " + base_target if base else ""))
    w("public:")
    if not base:
        w("    virtual ~%s() = default;" % target)
        w("")
    declared = set()
    for m in interface.methods:
        if m.columns.get("shares-operation") or m.signature() in declared:
            continue
        declared.add(m.signature())
        w("    virtual %s %s(%s) = 0;" % (m.result(), m.operation, ", ".join(m.operation_parameters())))
    w("};")
    w("")

    # The method descriptions.
    w("namespace %s {" % methods_ns)
    w("")
    w("using namespace KyDOF::MethodTerms;")
    w("")
    w("struct Description {")
    w("    static constexpr uint64_t kInterfaceId = %sull;  // 0x%X" %
      (interface.get("id"), int(interface.get("id"))))
    w("    static constexpr uint16_t kDispatcherIndex = %s;" % interface.get("depth"))
    w("    using Target = %s;" % target)
    w("    static Target* TargetOf(KyDOF::Stub& stub);")
    policy = {"refuse": "kRefuse", "read-as-far-as-they-go": "kReadAsFarAsItGoes"}[interface.get("short-requests")]
    w("    static constexpr KyDOF::tShortRequest kShortRequests = KyDOF::tShortRequest::%s;" % policy)
    w("};")
    w("")
    w("inline constexpr uint16_t kMethodCount = %d;" % len(interface.methods))
    w("")
    names = [m.name for m in interface.methods]
    method_types = []
    for m in interface.methods:
        tags = "".join(", " + p.tag() for p in m.parameters)
        overloaded = len({x.signature() for x in interface.methods if x.operation == m.operation}) > 1
        if m.extra:
            op = "&KyDOF::WithFixedLastArgument<&%s::%s, %s%s>::Call" % (
                target, m.operation, m.extra[2], "".join(", " + p.declaration().rsplit(" ", 1)[0]
                                                          for p in m.parameters))
        elif overloaded:
            op = "static_cast<%s>(&%s::%s)" % (m.member_pointer_type(target), target, m.operation)
        else:
            op = "&%s::%s" % (target, m.operation)
        type_name = m.name if names.count(m.name) == 1 else "%s%d" % (m.name, m.number)
        method_types.append(type_name)
        w("using %s = KyDOF::Method<Description, %d, KyDOF::%s, %s%s>;" % (type_name, m.number, KINDS[m.kind], op, tags))
    w("")
    w("using Dispatcher = KyDOF::InterfaceDispatcher<Description, %s>;" % ", ".join(method_types))
    w("")
    w("// Method N with the columns of its row.")
    w("template <uint16_t N>")
    w("struct MethodAt;")
    for m, type_name in zip(interface.methods, method_types):
        w("template <>")
        w("struct MethodAt<%d> : %s {" % (m.number, type_name))
        w('    static constexpr const char* kName = "%s";' % m.name)
        w('    static constexpr const char* kOperationName = "%s";' % m.operation)
        if has_lookup:
            w("    static constexpr int32_t kLookupStatus = %s;" % m.columns.get("no-object", "kNoLookup"))
        if m.extra:
            w("    static constexpr %s kExtra = %s;" % (m.extra[0], m.extra[2]))
        w("};")
    w("")
    w("}  // namespace %s" % methods_ns)
    w("")

    # The proxy.
    base_proxy = base.qualified(base.get("proxy")) if base else "KyDOF::Interface"
    w("// The client proxy: a two-way method with a status returns it, or -1 when the")
    w("// call was not made or got no complete reply; outputs change only when the")
    w("// call succeeded.")
    w("class %s : public %s {" % (proxy, base_proxy))
    w("public:")
    hidden = [m.name for m in (base.chain() if base else []) for m in m.methods]
    for name in sorted(set(hidden) & set(names)):
        owner = next(b for b in reversed(base.chain()) if name in [m.name for m in b.methods])
        w("    using %s::%s;" % (owner.qualified(owner.get("proxy")), name))
    done = set()
    for m, type_name in zip(interface.methods, method_types):
        params = [p.declaration() for p in m.parameters]
        args = ["*this"] + [p.name for p in m.parameters]
        if m.extra:
            if m.name in done:
                continue
            done.add(m.name)
            group = [(x, t) for x, t in zip(interface.methods, method_types) if x.name == m.name]
            params.append("%s %s" % (m.extra[0], m.extra[1]))
            w("    %s %s(%s)" % (m.result(), m.name, ", ".join(params)))
            w("    {")
            for x, t in group[:-1]:
                w("        if (%s == %s)" % (m.extra[1], x.extra[2]))
                w("            return %s::%s::Call(%s);" % (methods_ns, t, ", ".join(args)))
            w("        return %s::%s::Call(%s);" % (methods_ns, group[-1][1], ", ".join(args)))
            w("    }")
            continue
        w("    %s %s(%s)" % (m.result(), m.name, ", ".join(params)))
        w("    {")
        w("        return %s::%s::Call(%s);" % (methods_ns, type_name, ", ".join(args)))
        w("    }")
    w("};")
    w("")
    w("namespace %s {" % methods_ns)
    w("")
    w("// The proxy operation of method N, for code that walks the interface (a")
    w("// method with a fixed last argument is called with it).")
    w("template <uint16_t N>")
    w("struct ProxyOperationAt;")
    for m in interface.methods:
        args = "args..., %s" % m.extra[2] if m.extra else "args..."
        w("template <>")
        w("struct ProxyOperationAt<%d> {" % m.number)
        w("    template <class... A>")
        w("    static auto Call(%s& proxy, A&... args)" % proxy)
        w("    {")
        w("        return proxy.%s(%s);" % (m.name, args))
        w("    }")
        w("};")
    w("")
    w("}  // namespace %s" % methods_ns)
    w("")

    # The stub.
    chain = interface.chain()
    dispatcher_names = [(c.get("namespace") + "::" if c.get("namespace") else "::") + c.get("methods") + "::Dispatcher"
                        for c in chain]
    dispatchers = ", ".join("&%s::Dispatch" % name for name in dispatcher_names)
    replies = ", ".join("&%s::ExpectsReply" % name for name in dispatcher_names)
    base_stub = base.qualified(base.get("stub")) if base else "KyDOF::Stub"
    w("// The server stub: dispatcher entry k answers the methods of the interface at")
    w("// depth k of the chain, all for the one target.")
    w("class %s : public KyDOF::ChainStub<%s, %s> {" % (stub, target, base_stub))
    w("public:")
    w("    using Table = KyDOF::DispatcherTable<%s>;" % dispatchers)
    w("    using Replies = KyDOF::ReplyTable<%s>;" % replies)
    w("")
    w("    explicit %s(%s* target = nullptr) : ChainStub(target) {}" % (stub, target))
    w("")
    w("    uint64_t GetInterfaceID() override { return %s::Description::kInterfaceId; }" % methods_ns)
    w("    int32_t Dispatch(KyDOF::RPCPacket& packet) override { return Table::Dispatch(*this, packet); }")
    w("    bool ExpectsReply(const KyDOF::RPCPacket& packet) override { return Replies::ExpectsReply(packet); }")
    w("};")
    w("")
    w("inline %s* %s::Description::TargetOf(KyDOF::Stub& stub)" % (target, methods_ns))
    w("{")
    w("    return static_cast<%s&>(stub).GetTarget();" % stub)
    w("}")
    w("")

    forwarder = interface.get("forwarder")
    if forwarder:
        write_forwarder(interface, forwarder, w, interface.chain())
    level_forwarder = interface.get("level-forwarder")
    if level_forwarder:
        write_forwarder(interface, level_forwarder, w, [interface])

    if ns:
        w("}  // namespace %s" % ns)


def write_forwarder(interface, name, w, levels):
    """A target that answers every operation of the given levels of the
    chain (but those with a fixed last argument) through
    Impl::Answer<M>(values...)."""
    what = "the chain" if len(levels) > 1 else "this interface alone"
    w("// A %s that hands every operation of %s" % (interface.target, what))
    w("// (but those with a fixed last argument) to Impl::Answer<M>(values...),")
    w("// M the method's MethodAt.")
    w("template <class Impl>")
    w("class %s : public %s%s {" % (name, "virtual " if len(levels) == 1 and interface.get("extends") else "",
                                   interface.target))
    w("public:")
    for level in levels:
        seen = set()
        prefix = (level.get("namespace") + "::" if level.get("namespace") else "::") + level.get("methods")
        for m in level.methods:
            if m.extra or m.columns.get("shares-operation") or m.signature() in seen:
                continue
            seen.add(m.signature())
            params = ", ".join(p.declaration() for p in m.parameters)
            args = ", ".join(p.name for p in m.parameters)
            w("    %s %s(%s) override" % (m.result(), m.operation, params))
            w("    {")
            w("        return static_cast<Impl*>(this)->template Answer<%s::MethodAt<%d>>(%s);" %
              (prefix, m.number, args))
            w("    }")
    w("};")
    w("")


def main():
    if len(sys.argv) != 3:
        sys.stderr.write(__doc__)
        return 2
    try:
        interface = Interface(sys.argv[1])
        out = []
        write_header(interface, out)
    except DescriptionError as error:
        sys.stderr.write("%s\n" % error)
        return 1
    text = "\n".join(out) + "\n"
    os.makedirs(os.path.dirname(os.path.abspath(sys.argv[2])), exist_ok=True)
    with open(sys.argv[2], "w", encoding="utf-8") as f:
        f.write(text)
    return 0


if __name__ == "__main__":
    sys.exit(main())
