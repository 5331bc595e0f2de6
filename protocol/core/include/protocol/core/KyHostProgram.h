// KyHostProgram: the program this library runs inside, as the library's
// initialisation noted it: the host kind (3, 5 or 6 for the known hosts, 0
// for another) and the host's file version. Zero before the first note, and
// kept across a destroy.
#pragma once

#include <cstdint>

struct KyHostVersion {
    uint32_t major = 0, minor = 0, build = 0, revision = 0;
};

int32_t KyHostKind();
KyHostVersion KyHostFileVersion();
void KyNoteHostProgram(int32_t kind, const KyHostVersion& version);
