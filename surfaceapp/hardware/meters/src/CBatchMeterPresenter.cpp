/*
 * Maps button identifiers to commands and keeps one piece of state, whether the reader has been
 * started. The format toggles send nothing by themselves: their states come in with each press and
 * are read when the change-format button sends them as a mask.
 */
#include "surfaceapp/hardware/meters/CBatchMeterPresenter.h"

namespace {

// The meter-stream codes of the five test buttons, by identifier 0 to 4.
constexpr uint32_t kStreamCodes[] = {500, 501, 503, 504, 505};
constexpr int32_t kBankStep = 4;

}  // namespace

// Level, clip and master peak together give 0x1 + 0x8 + 0x1000 = 0x1009.
// CBatchMeterSubView::ApplyFormat tests the same bits.
uint32_t CBatchMeterPresenter::FormatMask(const CBatchMeterToggles& toggles)
{
    uint32_t mask = 0;
    mask |= toggles.level ? 0x1u : 0u;
    mask |= toggles.peak ? 0x2u : 0u;
    mask |= toggles.rms ? 0x4u : 0u;
    mask |= toggles.clip ? 0x8u : 0u;
    mask |= toggles.masterPeak ? 0x1000u : 0u;
    mask |= toggles.masterClip ? 0x2000u : 0u;
    return mask;
}

void CBatchMeterPresenter::OnButton(int32_t id, const CBatchMeterToggles& toggles)
{
    switch (id) {
        case kPlay:
        case kStop:
        case kHoppers:
        case kLegCountUp:
        case kLegCountDown:
            // The identifier is itself the index, so these five cases must stay within 0 to 4;
            // identifier 2 sends 503.
            commands_.SendMeterStreamCommand(kStreamCodes[id], 0);
            break;
        case kBankDown:
            commands_.MoveFirstVisible(-kBankStep);
            break;
        case kBankUp:
            commands_.MoveFirstVisible(kBankStep);
            break;
        case kNudgeDown:
            commands_.MoveFirstVisible(-1);
            break;
        case kNudgeUp:
            commands_.MoveFirstVisible(1);
            break;
        case kDrawUp:
        case kDrawDown:
            commands_.StepDrawCount(id == kDrawUp);
            break;
        case kVisibleUp:
        case kVisibleDown:
            commands_.StepVisibleCount(id == kVisibleUp);
            break;
        case kStartReader:
            if (!readerStarted_) {
                readerStarted_ = true;
                commands_.StartReader();
            }
            break;
        case kChangeFormat:
            // With no toggle on, the mask is 0 and no command goes out.
            if (const uint32_t mask = FormatMask(toggles); mask != 0)
                commands_.SendMeterStreamCommand(kFormatCommand, mask);
            break;
        default:
            break;
    }
}
