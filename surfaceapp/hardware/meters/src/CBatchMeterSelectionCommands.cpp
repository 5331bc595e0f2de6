/*
 * Forwards the window's commands to the static meter controls, the shared selection state and the
 * reader thread.
 */
#include "CBatchMeterSelectionCommands.h"

#include <algorithm>

#include "surfaceapp/hardware/meters/CKyMeterReadThread.h"
#include "surfaceapp/node/CBatchMeterControls.h"

void CBatchMeterSelectionCommands::SendMeterStreamCommand(uint32_t code, uint32_t value)
{
    CBatchMeterControls::SendMeterStreamCommand(code, value);
}

void CBatchMeterSelectionCommands::StepDrawCount(bool up)
{
    if (up)
        CBatchMeterControls::IncreaseMetersPerRead();
    else
        CBatchMeterControls::DecreaseMetersPerRead();
}

void CBatchMeterSelectionCommands::StepVisibleCount(bool up)
{
    if (up)
        CBatchMeterControls::IncreaseShownStrips();
    else
        CBatchMeterControls::DecreaseShownStrips();
}

void CBatchMeterSelectionCommands::MoveFirstVisible(int32_t by)
{
    CBatchMeterState& state = CBatchMeterState::Get();
    // The sum is made in 64 bits so it cannot overflow, then held at 0 or above: 2 moved by -4
    // gives 0.
    const int64_t next = std::clamp<int64_t>(int64_t(state.firstVisible.load()) + by, 0, INT32_MAX);
    state.firstVisible.store(int32_t(next));
    state.ApplyVisibility();
}

void CBatchMeterSelectionCommands::StartReader()
{
    // Subscribed first, so the reader is connected to the selection before its thread runs.
    reader_.Subscribe();
    reader_.Start();
}
