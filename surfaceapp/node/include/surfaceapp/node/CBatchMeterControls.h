// CBatchMeterControls: what the batched meter window and the node do with
// the meter stream: the meter-stream command to the focused application,
// the steps of the meters read at once and of the strips shown, and the
// visibility changes the application reports.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "client/KyCallbackArgForms.h"
#include "protocol/api/public/Razev2Types.h"
#include "surfaceapp/node/CBatchMeterState.h"

class CBatchMeterControls {
public:
    // Node command 21 with the code and the value to the focused node; its
    // status, nothing when no node has the focus.
    static std::optional<tERR> SendMeterStreamCommand(uint32_t code, uint32_t value);

    // The steps keep the counts on multiples of 4 below 41 (12, 8, 4, 1 and
    // back) and never go below 1 nor, going up, beyond the meters listed or
    // the strip count. A step of the meters per read wakes the readers; one
    // of the strips shown applies the visibility and redraws the view.
    static void IncreaseMetersPerRead();
    static void DecreaseMetersPerRead();
    static void IncreaseShownStrips();
    static void DecreaseShownStrips();

    // The next counts themselves.
    static uint32_t MetersPerReadUp(uint32_t current, size_t entries);
    static uint32_t MetersPerReadDown(uint32_t current);
    static uint32_t ShownStripsUp(uint32_t current, int32_t stripCount);
    static uint32_t ShownStripsDown(uint32_t current);

    // The meters that stop and start being visible, as the application
    // reports them, with the stream identifier of its datagrams: the
    // state's requests follow and the readers are woken with it.
    static void ChangeVisibility(const KyControlInfoList* hidden, const KyControlInfoList* shown, int32_t streamId);
};
