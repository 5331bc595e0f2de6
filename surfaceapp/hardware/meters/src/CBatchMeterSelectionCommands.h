// CBatchMeterSelectionCommands: the meter window's actions as they reach
// the process's meter selection, the focused application and the window's
// reader thread.
#pragma once

#include "surfaceapp/hardware/meters/CBatchMeterPresenter.h"

class CKyMeterReadThread;

class CBatchMeterSelectionCommands : public CBatchMeterCommands {
public:
    explicit CBatchMeterSelectionCommands(CKyMeterReadThread& reader) : reader_(reader) {}

    void SendMeterStreamCommand(uint32_t code, uint32_t value) override;
    void StepDrawCount(bool up) override;
    void StepVisibleCount(bool up) override;
    void MoveFirstVisible(int32_t by) override;
    // Subscribes the reader to the selection and starts it.
    void StartReader() override;

private:
    CKyMeterReadThread& reader_;
};
