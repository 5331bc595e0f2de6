// The application's notices of its knob cells to the mix units: the
// faders, displays and cell LEDs of the strips that show a changed cell
// follow it, and a sub-level the application opens brings channel mode.
#include "MixUnitPersonality.h"
#include "surfaceapp/node/CNodeBanking.h"
#include "surfaceapp/node/CStripAttention.h"
#include "surfaceapp/sections/CKySurfaceQV2ChanStrip.h"
#include "surfaceapp/units/base/StripKnobSets.h"

namespace {

// Fields of a cell notice.
constexpr size_t kNoticeStrip = 0;
constexpr size_t kNoticeCell = 1;
constexpr size_t kNoticeItem = 4;
constexpr size_t kNoticeFlags = 6;
// The attention flags of a strip the application's sub-level selects.
constexpr uint32_t kSelectFlags = 3;

}  // namespace

void MixUnitPersonality::OnStripValueChanged(CKyNodeQV2* node, const CStripUpdate& values)
{
    const QV2SurfaceList* list = environment_.units ? environment_.units() : nullptr;
    if (node == nullptr || list == nullptr || GetUnitCount() == 0)
        return;
    const int32_t q = values[kNoticeStrip];
    const CNodeBanking::StripPtr strip = node->Banking().GetChanStrip(q);
    if (strip == nullptr)
        return;
    const int32_t c = values[kNoticeCell];
    const int32_t item = values[kNoticeItem];
    const bool valueOnly = (uint32_t(values[kNoticeFlags]) & kCellNoticeValueOnly) != 0;
    const bool ledItem =
        !valueOnly && (item == kCellItemTopLed || item == kCellItemBottomLed || item == kDisplayKnobCell);
    const bool selected = strip == GetSelectedStrip();
    const std::string key = GetStripContext(q)->key;
    // A key below a mode's own ("/3/1"): the application opened a sub-level.
    const size_t lastSlash = key.rfind('/');
    const bool subLevel = lastSlash != std::string::npos && lastSlash >= 2;
    if (selected && !channelMode_ && subLevel)
        ToggleChannelMode();

    if (!channelMode_) {
        if (subLevel) {
            // The application opened a sub-level of another strip: it
            // becomes the selected strip, shown on every knob.
            node->Attention().SetAttentionStrip(q, kSelectFlags);
            ToggleChannelMode();
            return;
        }
        for (const int32_t g : node->GetChanStripIds(q)) {
            if (list->GlobalToLocalStrip(g, kUnitType) < 0)
                continue;
            CKyKnobSetManager* manager = StripKnobSets::Of(StripSection(node, g, true));
            if (manager == nullptr)
                continue;
            const int32_t mapped = MapCellIndex(manager, *context_, c, true);
            if (mapped != PageOfCurrentMode())
                continue;
            RefreshStripFader(g, c, !ledItem);
            if (!valueOnly)
                UpdateKnobCellLeds(g, *manager, *context_, mapped);
        }
        return;
    }
    if (!selected)
        return;
    CKyKnobSetManager* manager = StripKnobSets::Of(SelectedSection());
    if (manager == nullptr)
        return;
    const int32_t mapped = MapCellIndex(manager, *context_, c, true);
    const int32_t g = list->LocalToGlobalStrip(kUnitType, mapped - channelOffset_);
    if (g < 0)
        return;
    if (ledItem)
        UpdateKnobCellLeds(g, *manager, *context_, mapped);
    RefreshStripFader(g, mapped - channelOffset_, !ledItem);
}
