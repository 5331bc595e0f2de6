/*
 * Keeps the last state of LEDs, meters and text lines and passes it to the current hardware
 * adapter. An LED is sent at once and can be sent again by a flush; text waits for the flush,
 * which sends only the lines set since the last one.
 */
#include "surfaceapp/controls/CQVSurfaceControlOutputs.h"

#include "surfaceapp/controls/CControlInterceptor.h"
#include "surfaceapp/controls/CSurfaceHWAdapter.h"

int CQVSurfaceControlLed::Output(bool on, bool dim, int32_t blink)
{
    // An output taken by an interceptor leaves the stored state as it was, so a later flush
    // repeats the state before it.
    if (CControlInterceptors::Offer([&](CControlInterceptor& i) { return i.OnLedOutput(this, on, dim, blink); }))
        return 0;
    on_ = on;
    dim_ = dim;
    blink_ = blink;
    return CSurfaceHWAdapter::Current().SetLed(this, on, dim, blink);
}

void CQVSurfaceControlLed::FlushOutput()
{
    CSurfaceHWAdapter::Current().SetLed(this, on_, dim_, blink_);
}

void CQVSurfaceControlMeter::FlushOutput()
{
    CSurfaceHWAdapter::Current().SetMeterLevel(this, level_);
}

void CQVSurfaceControlText::SetLine1(const std::u16string& line)
{
    line1_ = line;
    line1Changed_ = true;
}

void CQVSurfaceControlText::SetLine2(const std::u16string& line)
{
    line2_ = line;
    line2Changed_ = true;
}

void CQVSurfaceControlText::FlushOutput()
{
    CSurfaceHWAdapter& adapter = CSurfaceHWAdapter::Current();
    if (line1Changed_) {
        adapter.SetTextLine1(this, line1_);
        line1Changed_ = false;
    }
    if (line2Changed_) {
        adapter.SetTextLine2(this, line2_);
        line2Changed_ = false;
    }
}
