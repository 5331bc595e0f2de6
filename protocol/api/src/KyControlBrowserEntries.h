// OneKyControlBrowserEntryWLegacy: one control found in a remote processor or
// control, with the browser made for it; and the two steps every listing of
// controls shares: making the entry from the record the remote node sent,
// and handing a list of entries to the client as seven parallel arrays.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "dof_comm/ControlRecords.h"
#include "platform/KyStringBuffer.h"
#include "protocol/api/KyControlBrowserLegacy.h"

struct OneKyControlBrowserEntryWLegacy {
    // Owned until the export hands it to the client; a browser never handed
    // out goes with the entry.
    std::unique_ptr<KyControlBrowserLegacy> browser;
    int32_t controlId = 0;
    int32_t memberControlId = 0;
    int32_t controlType = 0;
    bool isArray = false;
};

// Makes the browser for one listed control (its handle from the record's
// node id and two object numbers) through the proxy and fills entry from the
// record. The factory's status; entry untouched when it is not 0.
int32_t MakeControlBrowserEntry(const std::shared_ptr<KyDOF::Node::IDOF_KyNode>& proxy,
                                const DOF_RAZEV_Types::OneKyControlEntryW_WN& listed,
                                OneKyControlBrowserEntryWLegacy& entry);

// Sizes the seven client arrays to one element per entry and fills element i
// of each from entry i: client wrapper (null), control id, member control id,
// control type, is array (0 or 1), the browser (handed to the client: the
// entry lets go of it) and the browser's kind. All or nothing: when a
// client's allocator fails, every array stays as it was, the entries keep
// their browsers, and false comes back.
bool WriteControlBrowserEntries(std::vector<OneKyControlBrowserEntryWLegacy>& entries, KyStringBuffer* wrappers,
                                KyStringBuffer* controlIds, KyStringBuffer* memberControlIds,
                                KyStringBuffer* controlTypes, KyStringBuffer* isArrays, KyStringBuffer* browsers,
                                KyStringBuffer* kinds);
