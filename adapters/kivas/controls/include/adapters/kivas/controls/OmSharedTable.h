// RegisterSharedTable: makes one of the adapter's shared value tables and
// registers it with the library's table manager under its name.
#pragma once

#include <memory>

#include "client/KyPrimitiveTable.h"

// Unless the manager already has a table under `name`: a new table, filled
// by `load`, registered and kept in `holder` (the library keeps its
// address, so it stays put until the process ends or a later start
// registers a new one). A table that cannot be loaded or registered is not
// kept. Nothing without the library.
void RegisterSharedTable(const char16_t* name, std::unique_ptr<KyPrimitiveTable>& holder,
                         bool (*load)(KyPrimitiveTable&));
