// NKyLayout::CKyLayoutInfo: one strip-layout slot of a protocol node: per
// channel the key of the strip it showed, its knob set and page, and
// whether it followed the attention strip, with the two bank offsets, the
// slot's name and its changed signal.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "client/KyText.h"
#include "surfaceapp/node/CNodeEventSignal.h"

namespace NKyLayout {

// The knob set a channel's strip context showed: its path (UTF-8) and page.
struct KnobSetLabel {
    std::string path;
    uint8_t page = 0;
    bool operator==(const KnobSetLabel&) const = default;
};

// The strip key that stands for a blank channel.
inline constexpr char16_t kBlankStrip[] = u"::::BLANK STRIP::::";

class CKyLayoutInfo {
public:
    // Entries of a slot that was never stored into.
    static constexpr size_t kInitialEntries = 33;

    CKyLayoutInfo();

    // Empties every entry (the vectors keep their length), the name and the
    // offsets, and marks the slot undefined and unused; the signal is not
    // fired.
    void Clear();

    // Fired whenever the slot changes or stops or starts being current.
    void FireChanged();
    CNodeEventConnection ConnectChanged(std::function<void()> listener);

    tString name;
    std::vector<tString> stripKeys;
    std::vector<KnobSetLabel> knobSets;
    std::vector<bool> followsAttention;
    int32_t mainBankOffset = 0;
    int32_t secondBankOffset = 0;
    bool defined = false;
    // Applied to the strips since it was stored.
    bool used = false;

private:
    // Shared so that a copy of the slot keeps no listener of the original.
    std::shared_ptr<CNodeEventSignal> changed_ = std::make_shared<CNodeEventSignal>();
};

using CKyLayoutPtr = std::shared_ptr<CKyLayoutInfo>;
using CKyLayoutSlots = std::vector<CKyLayoutPtr>;

// A strip key's matching key: from its first "/" (included) to its end; a
// key without "/" is its own.
tString MatchingKey(const tString& key);

}  // namespace NKyLayout
