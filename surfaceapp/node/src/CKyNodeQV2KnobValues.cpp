// The knob values of the node's channel strips: the record of the cell each
// strip's knob shows, and a knob value sent on as the node's strip notice.
#include "surfaceapp/node/CKyNodeQV2.h"
#include "surfaceapp/node/CStripAttention.h"

std::optional<CKyNodeQV2::KnobRecord> CKyNodeQV2::GetKnobRecord(int32_t q) const
{
    if (q < 0 || size_t(q) >= visibleStrips_.size() || visibleStrips_[size_t(q)] == nullptr)
        return std::nullopt;
    return visibleStrips_[size_t(q)]->knobRecord;
}

void CKyNodeQV2::SendKnobValue(int32_t q, int32_t control, int32_t value, int32_t extra)
{
    if (q < 0 || size_t(q) >= visibleStrips_.size())
        return;
    attention_->FireStripSignal(q, control, value, extra);
}
