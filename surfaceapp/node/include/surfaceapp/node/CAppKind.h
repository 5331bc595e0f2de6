// CAppKind: the family of workstation application a protocol node serves,
// read when the node attaches; some sections and unit personalities behave
// differently for some families.
#pragma once

#include <cstdint>

#include "surfaceapp/service/include/CAppInfo.h"

struct CAppKind {
    enum class Family : int32_t { Other, Lumenar, Brenica, Reruraz, Framewright };
    Family family = Family::Other;
    // A Lumenar application's version: 1 for version 8 or 9.0.0, 2 for any
    // other version 9, 0 otherwise (and for the other families).
    int32_t versionClass = 0;
};

// The family from the kind text of the application's node (its attribute 4),
// or from the application's name for a Framewright application; a Lumenar
// application's version from the identity's instance text.
CAppKind ClassifyApplication(const tString& kindText, const CAppInfo& identity);
