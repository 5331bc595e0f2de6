// The output-only control kinds: an LED (on, dim, blink), a meter (a level
// in decibels) and a two-line text display. Each sends its state to the
// hardware adapter when flushed.
#pragma once

#include <cstdint>
#include <string>

#include "surfaceapp/controls/CQVSurfaceControl.h"

class CQVSurfaceControlLed : public CQVSurfaceControl {
public:
    CQVSurfaceControlLed(const char* name, CQVSurfaceControl* parent, int32_t hookCount = 0, uint32_t flags = 0)
        : CQVSurfaceControl(name, parent, hookCount, flags)
    {}
    int GetType() const override { return kTypeLed; }
    // Offered to the interceptors first; then stored and sent. The adapter's
    // status, 0 when an interceptor took it.
    int Output(bool on, bool dim, int32_t blink);
    void FlushOutput() override;

    bool IsOn() const { return on_; }
    bool IsDim() const { return dim_; }
    int32_t GetBlink() const { return blink_; }

private:
    bool on_ = false;
    bool dim_ = false;
    int32_t blink_ = 0;
};

class CQVSurfaceControlMeter : public CQVSurfaceControl {
public:
    CQVSurfaceControlMeter(const char* name, CQVSurfaceControl* parent, int32_t hookCount = 0, uint32_t flags = 0)
        : CQVSurfaceControl(name, parent, hookCount, flags)
    {}
    int GetType() const override { return kTypeMeter; }
    void FlushOutput() override;

    void SetLevel(float decibels) { level_ = decibels; }
    float GetLevel() const { return level_; }

private:
    float level_ = -120.0f;
};

class CQVSurfaceControlText : public CQVSurfaceControl {
public:
    explicit CQVSurfaceControlText(CQVSurfaceControl* parent) : CQVSurfaceControl("Text", parent, 1, 0) {}
    int GetType() const override { return kTypeText; }
    // Sends each line that changed since the last flush.
    void FlushOutput() override;

    void SetLine1(const std::u16string& line);
    void SetLine2(const std::u16string& line);
    const std::u16string& GetLine1() const { return line1_; }
    const std::u16string& GetLine2() const { return line2_; }

private:
    std::u16string line1_;
    bool line1Changed_ = false;
    std::u16string line2_;
    bool line2Changed_ = false;
};
