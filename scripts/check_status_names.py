#!/usr/bin/env python3
"""Fails when the library, the client classes, the demonstrations or the
surface application give a status a name or a number of their own instead
of KyStatus's.

Statuses are named once, in protocol/core/include/protocol/core/KyStatus.h
(the public numbers in protocol/api/public/Razev2Constants.h). Outside those
two headers and the tests, in protocol/, client/, demos/ and surfaceapp/, it
reports:

  - a constant or enumerator that copies a KyStatus name (or one of the
    names this code has given statuses before) with a number of its own,
    `static constexpr int32_t kNotFound = 20;`;
  - a constant or enumerator that renames a status,
    `constexpr int32_t kNoBrowser = KyStatus::kBadBrowser;`.

Names that hold a number of another kind (a message code, an attribute key)
do not look like status names and pass. Tests may compare with numbers.

Usage: check_status_names.py [ROOT]   (exit status 1 on a finding)
"""
import os
import re
import subprocess
import sys

FOLDERS = ("protocol", "client", "demos", "surfaceapp")
ENUM_HEADER = "protocol/core/include/protocol/core/KyStatus.h"
PUBLIC_HEADER = "protocol/api/public/Razev2Constants.h"

# Names this code has given statuses beside KyStatus's own; a constant of
# one of these names with a number is a status under another name again.
FORMER_NAMES = """
kAbsent kAlgorithmicShared kAlreadyInitialised kAlreadyThere kAppSetClassUnknown kAppSetNotOpened
kAssignmentRaised kBadArrays kBadDimensions kBadIndex kBadSwitchMode kBadValueType
kDead kEmptyList kExceptionOfAttach kExceptionOfCount kExceptionOfData kExceptionOfSurfaceCount
kExceptionOfUnassign kExists kFormFactorRefused kFullStateShared kHandleNotLive kImplementationGone
kListFailed kListMissing kListNoMemory kMalformed kMissingArgument kNoAttributeStore kNoAttributeView
kNoBrowser kNodeBusy kNodeRegistrationFailed kNoHandle kNoIdentity kNoImplementation kNoMatch kNoMemory
kNoNodeId kNoOwner kNoPeer kNoProxy kNoSuchId kNoSuchPeer kNoSurface kNoTable kNotAlgorithmic
kNotAssigned kNotAvailable kNotDone kNotFoundStatus kNotHandled kNotHeld kNothingToDestroy kNotImplemented
kNotInitialised kNotMade kNotPossible kNotProcessorSide kNotRegistered kNoType kObjectDestroyed
kOtherKind kOutOfMemory kPathNotFound kPeerCallRaised kRefused kRemoteException kRequestUnanswered
kServiceNotOnline kSharedTableMissing kTableRefused kUnsupported kValueOnAlgorithmic kWrongType
kWrongValueType
""".split()
# Prefixed families of status names that enums of this code have used.
FORMER_PREFIXES = re.compile(r"^k(ATR|TBL|APS|REG)_(OK|NotFound|KeyIsString|ValueIsString|NullOwner|NotInitialized|"
                             r"AlreadyInitialized|BadRange|WrongType|EqualEnds|Shared|Algorithmic|OneEntryTwoEnds|"
                             r"NoAppSetUID|NotLoaded|CannotOpen|ReadFailed|BadIndex|NameTaken)$")

# `NAME = value` as a constant (constexpr/const of an integer type) or as an
# enumerator; comments and strings are removed first.
CONSTANT = re.compile(r"\b(?:constexpr|const)\s+(?:(?:static|inline|unsigned|signed|std::)\s*)*"
                      r"(?:u?int\d+_t|int|long|short|tERR|auto)\s+(k\w+)\s*=\s*([^;,{}]+?)\s*[;,]")
ENUMERATOR = re.compile(r"(?:[{,]\s*)(k\w+)\s*=\s*([^,{}]+?)\s*(?=[,}])")
LITERAL = re.compile(r"^-?\s*\d+[uUlL]*$")  # statuses are decimal; bit masks are written in hex
ALIAS = re.compile(r"^(?:\w+\s*\(\s*)?KyStatus::k\w+\s*\)?$")


def strip(text):
    text = re.sub(r"//[^\n]*|/\*.*?\*/", lambda m: re.sub(r"[^\n]", " ", m.group(0)), text, flags=re.S)
    return re.sub(r'"(\\.|[^"\\\n])*"', '""', text)


def status_names(root):
    names = set(FORMER_NAMES)
    with open(os.path.join(root, ENUM_HEADER), encoding="utf-8") as f:
        names.update(re.findall(r"^\s*(k\w+)\s*=", f.read(), re.M))
    with open(os.path.join(root, PUBLIC_HEADER), encoding="utf-8") as f:
        names.update("k" + n for n in re.findall(r"\bkERR_(\w+)\s*=", f.read()))
    return names


def sources(root):
    out = subprocess.run(["git", "-C", root, "ls-files", *FOLDERS], check=True, capture_output=True, text=True)
    for path in out.stdout.split():
        if path.endswith((".h", ".cpp")) and "/tests/" not in path and path not in (ENUM_HEADER, PUBLIC_HEADER):
            yield path


def findings(root):
    names = status_names(root)
    for path in sources(root):
        with open(os.path.join(root, path), encoding="utf-8", errors="replace") as f:
            text = strip(f.read())
        seen = set()
        for pattern in (CONSTANT, ENUMERATOR):
            for m in pattern.finditer(text):
                name, value = m.group(1), m.group(2).strip()
                line = text.count("\n", 0, m.start(1)) + 1
                if (line, name) in seen:
                    continue
                seen.add((line, name))
                if ALIAS.match(value):
                    yield f"{path}:{line}: {name} renames {value}: use the KyStatus name"
                elif LITERAL.match(value) and (name in names or FORMER_PREFIXES.match(name)):
                    yield f"{path}:{line}: {name} = {value} is a status of its own: use the KyStatus name"


def main():
    root = sys.argv[1] if len(sys.argv) > 1 else os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    found = list(findings(root))
    for line in found:
        print(line, file=sys.stderr)
    if found:
        print(f"{len(found)} status names outside KyStatus ({ENUM_HEADER})", file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    raise SystemExit(main())
