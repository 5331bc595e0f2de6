#include "protocol/core/KyHostProgram.h"

namespace {

// Written by the library's initialisation, before the threads that read it.
int32_t g_hostKind = 0;
KyHostVersion g_hostVersion;

}  // namespace

int32_t KyHostKind()
{
    return g_hostKind;
}

KyHostVersion KyHostFileVersion()
{
    return g_hostVersion;
}

void KyNoteHostProgram(int32_t kind, const KyHostVersion& version)
{
    g_hostKind = kind;
    g_hostVersion = version;
}
