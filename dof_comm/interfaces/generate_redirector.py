#!/usr/bin/env python3
"""Writes the node call redirector and the operations it asks of local
objects from the node interface's description.

    generate_redirector.py <Node.iface> <output root>    writes the files
    generate_redirector.py --list <Node.iface>           names them, one a line

The redirector's columns of a method row (see COLUMNS in generate_interface.py
and dof_comm/interfaces/README.md) decide, for every node method that names an
object by a handle, the local class and operation, the not-found status (the
row's no-object column), the routing lines, the log categories, the batch lock
and the answers of the methods not provided. Out of them come:

- protocol/nodes/<Class>Operations.h for each local class but ImplKyObject:
  the abstract operations that the implementation class derives from;
- protocol/nodes/DOF_NodeCallRedirector.h and .cpp: the redirector, one member
  per method, and KyRedirectorMemberAt<N>, the member of node method N.
"""

import os
import re
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from generate_interface import DescriptionError, Interface  # noqa: E402

REDIRECTOR = "DOF_NodeCallRedirector"
ROUTE_HEADER = "protocol/nodes/KyNodeCallRoute.h"
# Where the operations of a local class are written, beside the redirector
# that asks them: the implementation classes above derive from them.
OPERATIONS_HEADER = "protocol/nodes/%s.h"
# The local classes whose objects the redirector finds by kind: the lookup
# class (whose operations class the found object must derive from) and, for
# a control kind, the kind's own operations class checked afterwards.
KIND_OF_CONTROL = {"ImplKyControlMultiMeter", "ImplKyControlSwitch", "ImplKyControlDualJoystick"}
OBJECT_CLASS = "ImplKyObject"
NOT_FOUND = {"kNoControl": "KyDOF::Node::kNoControl", "kNoProcessor": "KyDOF::Node::kNoProcessor",
             "kNoSurface": "KyDOF::Node::kNoSurface"}
CATEGORY = {"local": 31, "remote": 38, "attribute-local": 33, "attribute-remote": 40}
TAG_NOT_IMPLEMENTED = 50
TAG_ERROR = 5
TAG_INFO = 3
REDIRECTOR_COLUMNS = ("local", "local-refused", "unprovided", "constant")
BUILTIN = {"bool", "float", "double", "int8_t", "uint8_t", "int16_t", "uint16_t", "int32_t", "uint32_t", "int64_t",
           "uint64_t", "std", "string", "vector", "size_t"}
# Short type names in the member signature printed in the routing lines.
SIGNATURE_TYPES = {"Handle": "tRemoteHandleSpec", "int32_t": "int", "Text": "tString", "Narrow": "std::string",
                   "Bytes": "std::vector<uint8_t>", "Ints": "std::vector<int>",
                   "Handles": "std::vector<tRemoteHandleSpec>"}


def qualify(declaration):
    """A parameter declaration of the description with its type names
    qualified for code outside the interface's namespace."""
    return re.sub(r"\b([A-Za-z_]\w*)\b(?=[\s<>&,*]|$)",
                  lambda m: m.group(1) if m.group(1) in BUILTIN or m.group(1) == "const" else
                  "KyDOF::Node::" + m.group(1), declaration.rsplit(" ", 1)[0]) + " " + declaration.rsplit(" ", 1)[1]


def signature_type(declaration):
    text = declaration.rsplit(" ", 1)[0]
    text = re.sub(r"\bSeq<(\w+)>", r"std::vector<\1>", text)
    return re.sub(r"\b(\w+)\b", lambda m: SIGNATURE_TYPES.get(m.group(1), m.group(1)), text)


class Row:
    """One node method as the redirector sees it."""

    def __init__(self, method):
        self.m = method
        c = method.columns
        self.member = method.operation
        self.local = c.get("local")
        self.local_class = self.local[0] if self.local else None
        self.local_operation = self.local[1] if self.local else None
        self.refused = bool(c.get("local-refused"))
        self.unprovided = c.get("unprovided")
        self.constant = c.get("constant")
        self.batch_lock = bool(c.get("batch-lock"))
        self.answers = method.kind == "two-way-status" or bool(c.get("answers"))
        self.attribute = bool(c.get("attribute-log"))
        self.category = int(c["category"]) if "category" in c else None
        self.field = c.get("field")
        self.exception = c.get("exception")
        self.not_found = NOT_FOUND.get(c.get("no-object", ""), None)
        if sum(1 for k in REDIRECTOR_COLUMNS if k in c) != 1:
            raise DescriptionError("method %d: exactly one of %s" % (method.number, ", ".join(REDIRECTOR_COLUMNS)))
        if (self.local or self.refused) and self.not_found is None:
            raise DescriptionError("method %d: a routed method needs its no-object status" % method.number)
        if self.local or self.refused:
            if "lines" in c:
                self.local_form, self.remote_form = c["lines"]
            elif c.get("log") == "plain":
                self.local_form, self.remote_form = "plain", "plain"
            elif "log" in c:
                self.local_form, self.remote_form = "rx:" + c["log"], "tx"
            else:
                raise DescriptionError("method %d: a routed method needs log or lines" % method.number)

    @property
    def result(self):
        return "int32_t" if self.answers else "void"

    def member_parameters(self):
        params = [p.declaration() for p in self.m.parameters]
        if self.m.extra:
            params.append("%s %s" % (self.m.extra[0], self.m.extra[1]))
        return params

    def operation_parameters(self):
        return [p.declaration() for p in self.m.parameters[1:]]

    def argument_names(self):
        return [p.name for p in self.m.parameters[1:]]

    def signature_text(self):
        types = [signature_type(d) for d in self.member_parameters()]
        return "%s %s::%s(%s)" % ("int" if self.answers else "void", REDIRECTOR, self.member, ", ".join(types))

    def lookup_class(self):
        return "ImplKyControl" if self.local_class in KIND_OF_CONTROL else self.local_class


def members(rows):
    """The rows of distinct members, in row order (72 and 73 share one)."""
    seen = set()
    for r in rows:
        if r.member not in seen:
            seen.add(r.member)
            yield r


def ops_class(local_class):
    return local_class + "Operations"


def line_format(form, side, field):
    """The format of a routing line from its form word (see README.md)."""
    base = "node = 0x%x, tnid: 0x%x, found: %d"
    prefix, _, word = form.partition(":")
    lead = {"plain": "%s ", "node": "%s ", "rx": "%s rx ", "rx,": "%s rx, ", "srx": "%srx ", "tx": "%s tx ",
            "tx,": "%s tx, ", "stx": "%stx "}
    if prefix not in lead:
        raise DescriptionError("unknown line form %r" % form)
    text = lead[prefix] + base
    if word:
        text += ", %s: 0x%%x" % word
    if field:
        text += ", %s: %%d" % field[0]
    return text


def tags(*values):
    values = [v for v in values if v is not None]
    return "QLS::kTags<%s>" % ", ".join(str(v) for v in values)


def c_string(text):
    return '"%s"' % text.replace("\\", "\\\\").replace('"', '\\"').replace("\n", "\\n")


def write_operations(rows, local_class, out_path, description):
    cls = ops_class(local_class)
    lines = []
    w = lines.append
    w("// Generated from %s by dof_comm/interfaces/generate_redirector.py: edit the" % description)
    w("// description, not this file.")
    w("//")
    w("// %s: the operations that the node call redirector asks of an" % cls)
    w("// %s of this process when a node method names it by its handle," % local_class)
    w("// one per node method (arguments after the handle, in order). %s" % local_class)
    w("// derives from it; the redirector finds the object in the handle table and")
    w("// calls it under a call lease, so a class deriving from it calls")
    w("// ImplKyObject::CloseToCalls() first in its destructor.")
    w("#pragma once")
    w("")
    w("#include <cstdint>")
    w("")
    w('#include "dof_comm/NodeTypes.h"')
    w("")
    w("class %s {" % cls)
    w("public:")
    w("    virtual ~%s() = default;" % cls)
    seen = set()
    for r in rows:
        if r.local_class != local_class or r.local_operation in seen:
            continue
        seen.add(r.local_operation)
        methods = [x.m.number for x in rows if x.local_class == local_class and x.local_operation == r.local_operation]
        w("")
        w("    // Node method%s %s (%s)." % ("s" if len(methods) > 1 else "", " and ".join(str(n) for n in methods),
                                          r.member))
        w("    virtual %s %s(%s) = 0;" % (r.result, r.local_operation,
                                         ", ".join(qualify(d) for d in r.operation_parameters())))
    w("};")
    w("")
    w("// A %s that hands every operation to Impl::Answer<N, R>(arguments...)," % cls)
    w("// N the first node method of the operation and R its result type, for an")
    w("// object that answers them in one place.")
    w("template <class Impl>")
    w("class %sForwarder : public %s {" % (cls, cls))
    w("public:")
    seen = set()
    for r in rows:
        if r.local_class != local_class or r.local_operation in seen:
            continue
        seen.add(r.local_operation)
        w("    %s %s(%s) override" % (r.result, r.local_operation,
                                     ", ".join(qualify(d) for d in r.operation_parameters())))
        w("    {")
        w("        return static_cast<Impl*>(this)->template Answer<%d, %s>(%s);" %
          (r.m.number, r.result, ", ".join(r.argument_names())))
        w("    }")
    w("};")
    write_file(out_path, lines)


def write_file(path, lines):
    os.makedirs(os.path.dirname(os.path.abspath(path)), exist_ok=True)
    text = "\n".join(lines) + "\n"
    with open(path, "w", encoding="utf-8") as f:
        f.write(text)


def write_header(rows, out_path, description):
    lines = []
    w = lines.append
    w("// Generated from %s by dof_comm/interfaces/generate_redirector.py: edit the" % description)
    w("// description, not this file.")
    w("//")
    w("// %s: carries out a node's object operations, node methods 12 to" % REDIRECTOR)
    w("// 136 but 14 and 119, one member per method. A member finds the object of")
    w("// the handle in this process and calls its operation, or the proxy of the")
    w("// node that owns it and makes the same call there (KyNodeCallRoute).")
    w("#pragma once")
    w("")
    w("#include <cstdint>")
    w("")
    w('#include "dof_comm/NodeInterface.h"')
    w('#include "%s"' % ROUTE_HEADER)
    w("")
    w("class %s : public KyNodeCallRoute {" % REDIRECTOR)
    w("public:")
    w("    using KyNodeCallRoute::KyNodeCallRoute;")
    w("")
    for r in members(rows):
        w("    // Node method%s %s." % ("s" if r.m.extra else "",
                                     " and ".join(str(x.m.number) for x in rows if x.member == r.member)))
        w("    %s %s(%s);" % (r.result, r.member, ", ".join(qualify(d) for d in r.member_parameters())))
    w("};")
    w("")
    w("// The member of node method N (a method that does not pass through the")
    w("// redirector has none), with its name and whether it holds the batch lock.")
    w("template <uint16_t N>")
    w("struct KyRedirectorMemberAt {")
    w("    static constexpr bool kRedirected = false;")
    w("};")
    for r in rows:
        w("template <>")
        w("struct KyRedirectorMemberAt<%d> {" % r.m.number)
        w("    static constexpr bool kRedirected = true;")
        w("    static constexpr auto kMember = &%s::%s;" % (REDIRECTOR, r.member))
        w('    static constexpr const char* kName = "%s";' % r.member)
        w('    static constexpr const char* kLocalOperation = %s;' %
          (c_string(r.local_class + "::" + r.local_operation) if r.local else "nullptr"))
        w("    static constexpr bool kBatchLock = %s;" % ("true" if r.batch_lock else "false"))
        w("    // Whether a found object's own operation answers (not its attribute store).")
        w("    static constexpr bool kCallsOperation = %s;" %
          ("true" if r.local and r.local_class != OBJECT_CLASS else "false"))
        w("};")
    write_file(out_path, lines)


def local_call(r):
    args = ", ".join(r.argument_names())
    if r.local_class == OBJECT_CLASS:
        return "KyLocalObjectReads::%s(*local.Object()%s)" % (r.local_operation, ", " + args if args else "")
    if r.local_class in KIND_OF_CONTROL:
        return "kind->%s(%s)" % (r.local_operation, args)
    return "local->%s(%s)" % (r.local_operation, args)


def proxy_call(r):
    args = [p.name for p in r.m.parameters]
    if r.m.extra:
        args.append(r.m.extra[1])
    return "remoteProxy.%s(%s)" % (r.m.name, ", ".join(args))


def write_member(w, r):
    params = ", ".join(qualify(d) for d in r.member_parameters())
    w("%s %s::%s(%s)" % (r.result, REDIRECTOR, r.member, params))
    w("{")
    sig = c_string(r.signature_text())
    ret = "return " if r.answers else "return"
    if r.constant is not None:
        for p in r.m.parameters:
            w("    static_cast<void>(%s);" % p.name)
        w("    return %s;" % r.constant)
        w("}")
        return
    if r.unprovided is not None:
        names = [p.name for p in r.m.parameters]
        if r.unprovided == "rnid":
            rnid = [p.name for p in r.m.parameters if p.type == "int32_t" and p.direction == "in"][0]
            w("    QLS::Log(%s, \"%%s node = 0x%%x, rnid: 0x%%x\", %s, OwnerWord(), %s);" %
              (tags(0, 31, 35, TAG_NOT_IMPLEMENTED), sig, rnid))
            names.remove(rnid)
            answer = "0"
        else:
            blanks = "  " if r.unprovided == "5" else " "
            w("    QLS::Log(%s, \"%%s node = 0x%%x%sNOT IMPLEMENTED\", %s, OwnerWord());" %
              (tags(0, TAG_NOT_IMPLEMENTED), blanks, sig))
            answer = r.unprovided
        for name in names:
            w("    static_cast<void>(%s);" % name)
        w("    %s;" % ("return " + answer if r.answers else "return"))
        w("}")
        return

    local_category = CATEGORY["attribute-local" if r.attribute else "local"]
    remote_category = CATEGORY["attribute-remote" if r.attribute else "remote"]
    field_value = ", " + r.field[1] if r.field else ""
    if r.m.extra:
        # The flag picks the node method on the remote path; the local path
        # ignores it.
        pass
    w("    if (IsLocal(handle)) {")
    if r.refused:
        w("        QLS::Log(%s, \"%%s node = 0x%%x, tnid: 0x%%x NOT IMPLEMENTED\", %s, OwnerWord(),"
          " handle.nodeId);" % (tags(0, local_category, TAG_NOT_IMPLEMENTED), sig))
        for name in r.argument_names():
            w("        static_cast<void>(%s);" % name)
        w("        return %s;" % r.not_found)
    else:
        if r.batch_lock:
            w("        KyRemoteCallSharedSide batchLock;")
        lookup = OBJECT_CLASS if r.local_class == OBJECT_CLASS else ops_class(r.lookup_class())
        w("        KyLeasedLocalObject<%s> local(handle);" % lookup)
        fmt = line_format(r.local_form, "local", r.field)
        word = ", local.Address()" if ":" in r.local_form else ""
        w("        QLS::Log(%s, %s, %s, OwnerWord(), handle.nodeId, local.Found()%s%s);" %
          (tags(0, local_category, r.category), c_string(fmt), sig, word, field_value))
        w("        KyLogCallDepthGuard scope;")
        w("        if (!local.Found())")
        w("            %s;" % ("return " + r.not_found if r.answers else "return"))
        if r.local_class in KIND_OF_CONTROL:
            w("        auto* kind = local.As<%s>();" % ops_class(r.local_class))
            w("        if (kind == nullptr)")
            w("            return %s;" % r.not_found)
        if r.local_class == OBJECT_CLASS or r.answers:
            w("        %s%s;" % ("return " if r.answers else "", local_call(r)))
        else:
            w("        %s;" % local_call(r))
        if not r.answers:
            w("        return;")
    w("    }")
    fmt = line_format(r.remote_form, "remote", r.field)
    w("    std::shared_ptr<KyDOF::Node::IDOF_KyNode> remoteNode;")
    w("    const bool remoteFound = FindPeer(handle.nodeId, remoteNode);")
    w("    QLS::Log(%s, %s, %s, OwnerWord(), handle.nodeId, remoteFound ? 1 : 0%s);" %
      (tags(0, remote_category, r.category + 7 if r.category else None), c_string(fmt), sig, field_value))
    w("    KyLogCallDepthGuard scope;")
    w("    if (!remoteFound)")
    w("        %s;" % ("return " + r.not_found if r.answers else "return"))
    exception_line = "Exception occurred during %s::%s" % (REDIRECTOR, r.member)
    note = None
    if r.exception == "full-stop":
        exception_line += ".\n"
    elif r.exception == "razev-prefix":
        exception_line = "RAZEV: " + exception_line
    elif r.exception == "failed-note::":
        note = "RAZEV:: FAILED " + r.member
    elif r.exception == "failed-note:":
        note = "RAZEV: FAILED " + r.member
    elif r.exception is not None:
        raise DescriptionError("method %d: unknown exception variant %r" % (r.m.number, r.exception))
    w("    static constexpr KyPeerCallFailure kFailure{%s, %s, \"%s\"};" %
      (c_string(note) if note else "nullptr", c_string(exception_line), r.member))
    w("    try {")
    w("        KyDOF::Node::IDOF_KyNode& remoteProxy = PeerToCall(handle.nodeId, *remoteNode);")
    if r.m.kind == "two-way-status":
        w("        return %s;" % proxy_call(r))
    else:
        w("        %s;" % proxy_call(r))
        if r.answers:
            w("        return 0;")
    w("    } catch (...) {")
    w("        PeerCallRaised(handle.nodeId, kFailure);")
    if r.answers:
        w("        return KyStatus::kNotInThisState;")
    w("    }")
    w("}")


def write_source(rows, out_path, description):
    lines = []
    w = lines.append
    w("// Generated from %s by dof_comm/interfaces/generate_redirector.py: edit the" % description)
    w("// description, not this file.")
    w('#include "protocol/nodes/%s.h"' % REDIRECTOR)
    w("")
    w("#include <memory>")
    w("")
    w('#include "platform/QLSLog.h"')
    w('#include "protocol/core/KyStatus.h"')
    for cls in sorted({ops_class(r.lookup_class()) for r in rows if r.local and r.local_class != OBJECT_CLASS} |
                      {ops_class(r.local_class) for r in rows if r.local_class in KIND_OF_CONTROL}):
        w('#include "%s"' % (OPERATIONS_HEADER % cls))
    w('#include "protocol/core/ImplKyObject.h"')
    for r in members(rows):
        w("")
        write_member(w, r)
    write_file(out_path, lines)


def outputs(rows):
    files = ["protocol/nodes/%s.h" % REDIRECTOR, "protocol/nodes/%s.cpp" % REDIRECTOR]
    for cls in sorted({r.local_class for r in rows if r.local and r.local_class != OBJECT_CLASS}):
        files.append(OPERATIONS_HEADER % ops_class(cls))
    return files


def rows_of(interface):
    return [Row(m) for m in interface.methods if any(k in m.columns for k in REDIRECTOR_COLUMNS)]


def main():
    args = sys.argv[1:]
    listing = args[:1] == ["--list"]
    if listing:
        args = args[1:]
    if len(args) != (1 if listing else 2):
        sys.stderr.write(__doc__)
        return 2
    try:
        interface = Interface(args[0])
        rows = rows_of(interface)
        if listing:
            print("\n".join(outputs(rows)))
            return 0
        root = args[1]
        description = os.path.relpath(args[0], os.path.join(os.path.dirname(__file__), "..", ".."))
        write_header(rows, os.path.join(root, "protocol/nodes/%s.h" % REDIRECTOR), description)
        write_source(rows, os.path.join(root, "protocol/nodes/%s.cpp" % REDIRECTOR), description)
        for cls in sorted({r.local_class for r in rows if r.local and r.local_class != OBJECT_CLASS}):
            write_operations(rows, cls, os.path.join(root, OPERATIONS_HEADER % ops_class(cls)), description)
    except DescriptionError as error:
        sys.stderr.write("%s\n" % error)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
