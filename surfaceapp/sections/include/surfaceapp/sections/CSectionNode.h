// CSectionNode: what a section surface asks of the protocol node that made
// it and owns it. The node implements it; a section holds it for its whole
// life (the node outlives its sections). "Worker" below is the thread of
// work queue 0 ("QV Worker Thread"), "app lock" the global application lock
// ("QV Remap Lock").
#pragma once

#include <cstdint>

#include "client/KySurface.h"
#include "client/KyText.h"

class CSectionNode {
public:
    virtual ~CSectionNode() = default;

    // Registers the section with the node's library node (KyNode::RegisterSurface);
    // the library's status. Called by a channel strip's constructor, on the thread
    // that makes the strip (the worker, app lock held); no section lock held.
    virtual tERR RegisterSection(KySurface& section) = 0;
    // Raises the strip event (strip index, item, a, b) on the node manager's
    // strip-event signal. Worker, app lock held; no section lock held.
    virtual void NotifyStrip(int32_t stripIndex, int32_t item, int32_t a, int32_t b) = 0;
    // Whether the application has frozen the node. Worker, app lock held; no section lock held.
    virtual bool IsNodeFrozen() const = 0;
    // Marks the strip made for that processor (its "Full Persistence ID") stale, so that the
    // node's next processor walk replaces it. Worker, app lock held; no section lock held.
    virtual void MarkStripStale(const tString& processorId) = 0;
    // Sets bits in the node's resync-flags word (8: the application changed a strip's hidden
    // flag). A library callback thread, under the calling section's lock: it must take no
    // lock that is ever held while a section lock is taken (an atomic or of the word).
    virtual void AddResyncFlags(uint32_t bits) = 0;
};
