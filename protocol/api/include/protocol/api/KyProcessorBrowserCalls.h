// The processor browser's exported calls that do more than one thing:
// handing out one control browser with its kind and client wrapper, a found
// control as its browser and numbers, every control as seven parallel
// arrays, and the assignment to a client's surface.
#pragma once

#include <cstdint>

#include "platform/KyStringBuffer.h"
#include "protocol/api/KyProcessorBrowserLegacy.h"

// GetOneContainedControl: control is the new browser (null on failure),
// kind that browser's kind (0x100 when there is none) and clientWrapper
// null in every case.
int32_t KyProcessorBrowserGetOneContainedControlOut(KyProcessorBrowserLegacy& browser, int32_t index,
                                                    void*& clientWrapper, void*& control, int32_t& kind);
// The lookups by control type and by layout name: on 0 the client wrapper
// (null), the control's numbers, its array flag, its browser and that
// browser's kind; on any other status nothing is written.
int32_t KyProcessorBrowserGetByControlTypeOut(KyProcessorBrowserLegacy& browser, int32_t type, void*& clientWrapper,
                                              int32_t& controlId, int32_t& memberControlId, int32_t& controlType,
                                              bool& isArray, void*& control, int32_t& kind);
int32_t KyProcessorBrowserGetByLayoutNameOut(KyProcessorBrowserLegacy& browser, int32_t layoutName,
                                             void*& clientWrapper, int32_t& controlId, int32_t& memberControlId,
                                             int32_t& controlType, bool& isArray, void*& control, int32_t& kind);
// Every control: on 0 element i of each array describes control i (the
// client owns the browsers); on any other status the arrays stay as they
// were and no browser is left behind. 6 for a null array record, 28 when a
// client's allocator fails.
int32_t KyProcessorBrowserGetAllContainedControlsInto(KyProcessorBrowserLegacy& browser, KyStringBuffer* wrappers,
                                                      KyStringBuffer* controlIds, KyStringBuffer* memberControlIds,
                                                      KyStringBuffer* controlTypes, KyStringBuffer* isArrays,
                                                      KyStringBuffer* browsers, KyStringBuffer* kinds);
// The one-shot assignment of the browsed processor to the client's surface
// (a surface handle); 6 for a null surface.
int32_t KyProcessorBrowserAssignToSurfaceOf(KyProcessorBrowserLegacy& browser, void* surface, uint32_t flags);
