// KyNodeTables: the process's registry of shared value tables as a node
// reaches it: a processor node sends the registered tables to a surface node
// (node method 7), a surface node registers the tables it receives under the
// processor node's persistence ID and gives them up when it goes. The client
// side installs its registry as the library loads (KyInstallNodeTables);
// without one a node sends no table and drops what it receives.
#pragma once

#include <cstdint>
#include <memory>

#include "platform/TString.h"

class KyPrimitiveTableRecord;

class KyNodeTables {
public:
    // The count of registered tables, the client's and the received ones.
    virtual uint64_t TableCount() = 0;
    // The record of the registered table at index, null when there is none;
    // system: whether it is one of the process's system tables. The record
    // is not held for the caller.
    virtual KyPrimitiveTableRecord* TableAt(uint64_t index, bool& system) = 0;
    // Registers a table received from owner under its TUID, the record
    // marked shared: 0, or the registry's refusal (the record goes with it).
    virtual int32_t AddReceivedTable(std::unique_ptr<KyPrimitiveTableRecord> record, const tString& tuid,
                                     const tString& owner) = 0;
    // Gives up every table received from owner.
    virtual void RemoveTablesFromSource(const tString& owner) = 0;

protected:
    ~KyNodeTables() = default;
};

// Installs the process's registry (not owned; it outlives every node); the
// last one installed is the one asked, and null leaves the nodes without.
void KyInstallNodeTables(KyNodeTables* tables);
// The installed registry; null before the first install.
KyNodeTables* KyInstalledNodeTables();
