/*
 * Holds one layout's strip keys, knob sets, bank offsets and state, tells listeners when asked
 * that it has changed, and reduces strip keys to the part used for matching.
 */
#include "surfaceapp/node/CKyLayoutInfo.h"

#include <utility>

namespace NKyLayout {

CKyLayoutInfo::CKyLayoutInfo()
    : stripKeys(kInitialEntries), knobSets(kInitialEntries), followsAttention(kInitialEntries, false)
{}

// Keeps the lists at their present sizes and raises no event; callers use FireChanged for that.
void CKyLayoutInfo::Clear()
{
    for (tString& key : stripKeys)
        key.clear();
    for (KnobSetLabel& label : knobSets)
        label = KnobSetLabel{};
    followsAttention.assign(followsAttention.size(), false);
    name.clear();
    mainBankOffset = 0;
    secondBankOffset = 0;
    defined = false;
    used = false;
}

void CKyLayoutInfo::FireChanged()
{
    changed_->Fire(CNodeEvent{});
}

CNodeEventConnection CKyLayoutInfo::ConnectChanged(std::function<void()> listener)
{
    if (!listener)
        return {};
    return changed_->Connect([listener = std::move(listener)](int32_t, int32_t, int32_t, int32_t) { listener(); });
}

// Drops what precedes the first slash: "ab/cd" gives "/cd".
tString MatchingKey(const tString& key)
{
    const size_t slash = key.find(u'/');
    return slash == tString::npos ? key : key.substr(slash);
}

}  // namespace NKyLayout
