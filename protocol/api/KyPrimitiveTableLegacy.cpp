/*
 * Gives each client table a record of its own that points back to it, and makes new tables on
 * request.
 */
#include "protocol/api/KyPrimitiveTableLegacy.h"

KyPrimitiveTableLegacy::KyPrimitiveTableLegacy() : record_(std::make_unique<KyPrimitiveTableRecord>())
{
    record_->SetOwner(this);
}

KyPrimitiveTableLegacy::~KyPrimitiveTableLegacy() = default;

std::unique_ptr<KyPrimitiveTableLegacy> NewReceivedTable()
{
    return std::make_unique<KyPrimitiveTableLegacy>();
}
