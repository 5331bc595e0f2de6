// The knob-cell-array browser's exported calls that do more than one thing:
// handing out the browsers of a peer knob cell or a child array with their
// kind and client wrapper, writing the page breaks into a client's array,
// and reading the client's local array and index array for an assignment.
#pragma once

#include <cstdint>

#include "platform/KyStringBuffer.h"
#include "protocol/api/KyControlKnobCellArrayBrowserLegacy.h"

// The page breaks (configPages: the configuration page breaks) written into
// the client's array as unsigned 32-bit values, whatever the browser
// answered (empty on failure); the browser's status, 6 for a null array, 28
// when the client's allocator fails.
int32_t KyKnobCellArrayBrowserGetPagesInto(KyControlKnobCellArrayBrowserLegacy& browser, KyStringBuffer* pages,
                                           bool configPages);
// GetPeerKnobCell: peer is the new browser (null when none), kind its own
// kind (0x100 when there is none), clientWrapper null.
int32_t KyKnobCellArrayBrowserGetPeerKnobCellOut(KyControlKnobCellArrayBrowserLegacy& browser, uint32_t cellId,
                                                 void*& clientWrapper, void*& peer, int32_t& kind);
// GetChild and EngageChildIfOneExists: child is the new browser (null when
// none), kind 0x120 and clientWrapper null in every case.
int32_t KyKnobCellArrayBrowserGetChildOut(KyControlKnobCellArrayBrowserLegacy& browser, uint32_t cellId,
                                          void*& clientWrapper, void*& child, int32_t& kind);
int32_t KyKnobCellArrayBrowserEngageChildOut(KyControlKnobCellArrayBrowserLegacy& browser, uint32_t cellId,
                                             bool& engaged, void*& clientWrapper, void*& child, int32_t& kind);
// The assignments of the client's knob-cell array (a control handle, may be
// null).
int32_t KyKnobCellArrayBrowserAssignToPage(KyControlKnobCellArrayBrowserLegacy& browser, void* localArray, int32_t page,
                                           int32_t pageType);
int32_t KyKnobCellArrayBrowserAssignToTheseIndices(KyControlKnobCellArrayBrowserLegacy& browser, void* localArray,
                                                   const KyStringBuffer* indices);
int32_t KyKnobCellArrayBrowserAssignToTheseIDs(KyControlKnobCellArrayBrowserLegacy& browser, void* localArray,
                                               const KyStringBuffer* ids);
