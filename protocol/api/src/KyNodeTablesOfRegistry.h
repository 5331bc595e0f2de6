// KyNodeTablesOfRegistry: the value tables the nodes reach (KyNodeTables) as
// the process-wide table registry of the table manager's instance, made on
// first use; a received table becomes a client table object of the registry.
#pragma once

#include "protocol/nodes/KyNodeTables.h"

class KyNodeTablesOfRegistry final : public KyNodeTables {
public:
    uint64_t TableCount() override;
    KyPrimitiveTableRecord* TableAt(uint64_t index, bool& system) override;
    int32_t AddReceivedTable(std::unique_ptr<KyPrimitiveTableRecord> record, const tString& tuid,
                             const tString& owner) override;
    void RemoveTablesFromSource(const tString& owner) override;

    // The process's one object, which the library installs as it loads.
    static KyNodeTablesOfRegistry& Instance();
};
