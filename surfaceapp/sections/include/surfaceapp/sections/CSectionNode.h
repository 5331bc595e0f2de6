// CSectionNode: what a section surface asks of the protocol node that made
// it and owns it. The node implements it and outlives its sections. Threads:
// "worker" is the thread of work queue 0 ("QV Worker Thread"); "app lock" the
// global application lock ("QV Remap Lock"). No section lock is held in any
// call but AddResyncFlags.
#pragma once

#include <cstdint>

#include "client/KySurface.h"
#include "client/KyText.h"

class CSectionNode {
public:
    virtual ~CSectionNode() = default;

    // Registers a section with the node's library node (KyNode::RegisterSurface), its status; worker, app lock.
    virtual tERR RegisterSection(KySurface& section) = 0;
    // Raises strip event (strip index, item, a, b) on the node manager's strip-event signal; worker, app lock.
    virtual void NotifyStrip(int32_t stripIndex, int32_t item, int32_t a, int32_t b) = 0;
    // Whether the application has frozen the node; worker, app lock.
    virtual bool IsNodeFrozen() const = 0;
    // Marks the strip of that processor ("Full Persistence ID") stale for the next processor walk; worker, app lock.
    virtual void MarkStripStale(const tString& processorId) = 0;
    // ORs bits into the node's resync-flags word (8: a strip's hidden flag); library thread, section lock: atomic.
    virtual void AddResyncFlags(uint32_t bits) = 0;
    // A meter's new level; any thread, posted, one waiting report per meter (the last level).
    virtual void PostMeterLevel(int32_t strip, int32_t meter, int32_t level) = 0;
};
