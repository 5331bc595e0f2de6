// The control browser's exported calls that do more than one thing: handing
// out one contained control with its kind, the three listings as parallel
// client arrays, the assigns from client handles, the not-provided peer and
// child answers, and the primitive-attribute questions whose key the client
// hands over by value.
#pragma once

#include <cstdint>
#include <span>

#include "platform/KyStringBuffer.h"
#include "protocol/api/KyControlBrowserLegacy.h"

// One client array and the bytes it is to hold.
struct KyClientArrayContent {
    KyStringBuffer* client = nullptr;
    const void* data = nullptr;
    uint64_t size = 0;
};

// Writes every array through the functions its record carries. All or
// nothing: when one write fails the arrays written before it get their old
// contents back and false comes back.
bool KyWriteClientArrays(std::span<const KyClientArrayContent> arrays);

// GetOneContainedControl: browser is the new browser or null; kind its
// GetBrowserKind, 0x100 when there is none; clientWrapper null.
int32_t KyControlBrowserGetOneContainedControlOut(KyControlBrowserLegacy& browser, int32_t index, void*& clientWrapper,
                                                  void*& control, int32_t& kind);

// The listings. On 0 every array holds one element per entry and the client
// owns the browsers and texts; on any other status the arrays stay as they
// were and every browser made is destroyed. 6 for a null array, 28 when the
// client's allocator fails.
int32_t KyControlBrowserGetAllContainedControlsInto(KyControlBrowserLegacy& browser, KyStringBuffer* wrappers,
                                                    KyStringBuffer* controlIds, KyStringBuffer* memberControlIds,
                                                    KyStringBuffer* controlTypes, KyStringBuffer* isArrays,
                                                    KyStringBuffer* browsers, KyStringBuffer* kinds);
int32_t KyControlBrowserGetInfoForAllContainedControlsInto(KyControlBrowserLegacy& browser, KyStringBuffer* texts,
                                                           KyStringBuffer* controlIds, KyStringBuffer* memberControlIds,
                                                           KyStringBuffer* controlTypes, KyStringBuffer* unfilled,
                                                           KyStringBuffer* hasPeerIds, KyStringBuffer* isPeerIds,
                                                           KyStringBuffer* isArrays, KyStringBuffer* isPeers,
                                                           KyStringBuffer* hasPeers, KyStringBuffer* hasChildren);
int32_t KyControlBrowserGetAllContainedPrimitiveControlsInto(KyControlBrowserLegacy& browser, KyStringBuffer* wrappers,
                                                             KyStringBuffer* attribute15s, KyStringBuffer* attribute14s,
                                                             KyStringBuffer* texts, KyStringBuffer* browsers,
                                                             KyStringBuffer* kinds);

// The assigns with the client's handles (a null control gives 29).
int32_t KyControlBrowserAssignToControlHandle(KyControlBrowserLegacy& browser, void* control);
int32_t KyControlBrowserAssignToBrowserHandle(KyControlBrowserLegacy& browser, void* other);

// Peer knob cell and child knob-cell array: null and 5.
int32_t KyControlBrowserGetPeerKnobCellOut(KyControlBrowserLegacy& browser, void*& peer, uint32_t& id);
int32_t KyControlBrowserGetChildKnobCellArrayOut(KyControlBrowserLegacy& browser, void*& child);

// The questions by text key; key is the client's record handed over by
// value: its text is released with the record's own free function before
// the answer (20) comes back.
int32_t KyControlBrowserPrimitiveAttributeByKey(KyControlBrowserLegacy& browser, int32_t index, KyStringBuffer key,
                                                tString& value);
int32_t KyControlBrowserPrimitiveAttributeByKey(KyControlBrowserLegacy& browser, int32_t index, KyStringBuffer key,
                                                int32_t& value);
