/*
 * Sweeps the faders of a section's strips together. Begin counts the strips and switches their
 * state output on, each Step sends one position to them and moves the level on, and End switches
 * the output off. Step returns false once kRounds positions have been sent, so Begin has to come
 * first and End last.
 */
#include "surfaceapp/model/CFaderSweep.h"

#include <utility>

#include "surfaceapp/controls/CSurfaceHWAdapter.h"
#include "surfaceapp/model/CQV2SurfaceSectionFader.h"
#include "surfaceapp/runtime/KyAppLock.h"

CFaderSweep::CFaderSweep(std::shared_ptr<CQV2SurfaceSectionFader> faders) : faders_(std::move(faders)) {}

template <typename Each>
void CFaderSweep::ForEachStrip(Each each)
{
    if (!faders_)
        return;
    // Units may come and go between steps: each strip is looked up again,
    // under the lock their builder holds.
    KyScopedLock held(KyGlobalAppLock());
    // Bounded by Begin's count: a strip that has gone is skipped, and one added at the end since
    // then is not reached.
    for (int i = 0; i < strips_; ++i)
        if (CQVSurfaceControlFaderStrip* strip = faders_->GetStrip(i))
            each(*strip);
}

void CFaderSweep::Begin()
{
    if (!faders_)
        return;
    {
        KyScopedLock held(KyGlobalAppLock());
        strips_ = 0;
        while (faders_->GetStrip(strips_) != nullptr)
            ++strips_;
    }
    ForEachStrip([](CQVSurfaceControlFaderStrip& strip) { strip.OutputState(true); });
}

bool CFaderSweep::Step()
{
    if (rounds_ >= kRounds)
        return false;
    const auto position = static_cast<uint16_t>(CSurfaceHWAdapter::Current().DbToPosition(level_));
    ForEachStrip([position](CQVSurfaceControlFaderStrip& strip) { strip.GetFader()->OutputPosition(position); });
    // The position sent above is from before this move. When the level reaches 0.0 the step turns
    // to -1.0, so the next calls send 0.0, then -1.0.
    level_ += step_;
    if (level_ >= 0.0)
        step_ = -1.0;
    ++rounds_;
    return true;
}

void CFaderSweep::End()
{
    ForEachStrip([](CQVSurfaceControlFaderStrip& strip) { strip.OutputState(false); });
}
