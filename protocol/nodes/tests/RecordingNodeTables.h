// RecordingNodeTables: a KyNodeTables that lists the records a test gives it
// (with their system marks), keeps the received tables it takes or answers
// a refusal, and records the owners whose tables are given up;
// InstalledNodeTables installs one (or none) for a scope and puts back what
// was installed before.
#pragma once

#include <memory>
#include <utility>
#include <vector>

#include "protocol/core/KyPrimitiveTableRecord.h"
#include "protocol/nodes/KyNodeTables.h"
#include "protocol/nodes/tests/ScopedInstalled.h"

class RecordingNodeTables final : public KyNodeTables {
public:
    struct Received {
        std::unique_ptr<KyPrimitiveTableRecord> record;
        tString tuid;
        tString owner;
    };

    // The registry's list: a record (null for a place that holds none) and
    // whether it is a system table.
    std::vector<std::pair<KyPrimitiveTableRecord*, bool>> listed;
    // What AddReceivedTable answers; a refused record is dropped.
    int32_t refusal = 0;
    std::vector<Received> received;
    std::vector<tString> removedSources;

    uint64_t TableCount() override { return listed.size(); }
    KyPrimitiveTableRecord* TableAt(uint64_t index, bool& system) override
    {
        system = index < listed.size() && listed[index].second;
        return index < listed.size() ? listed[index].first : nullptr;
    }
    int32_t AddReceivedTable(std::unique_ptr<KyPrimitiveTableRecord> record, const tString& tuid,
                             const tString& owner) override
    {
        if (refusal == 0)
            received.push_back({std::move(record), tuid, owner});
        return refusal;
    }
    void RemoveTablesFromSource(const tString& owner) override { removedSources.push_back(owner); }
};

using InstalledNodeTables = ScopedInstalled<KyNodeTables>;
