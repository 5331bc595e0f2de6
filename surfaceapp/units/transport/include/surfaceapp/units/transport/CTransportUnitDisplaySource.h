// CTransportUnitDisplaySource: what the transport unit's display reads of
// the transport unit personality, which implements it: the display mode,
// the show flag, the key whose function it shows and a copy of that key's
// label, and the jog wheel's function.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

class CTransportUnitDisplaySource {
public:
    // Of DisplayMode.
    static constexpr int32_t kDisplayNormal = 0;
    static constexpr int32_t kDisplayAssignableKnob = 1;
    static constexpr int32_t kDisplayMonitor = 2;
    static constexpr int32_t kDisplayShow = 3;
    // Of JogFunction: the jog carries none.
    static constexpr int32_t kNoJogFunction = -1;

    // The shown key's label as the display uses it, copied.
    struct tShownLabel {
        std::u16string name;
        // CQV_LCDLabel's layout: 0 text, 1 text over icon, 2 text under
        // icon, 3 icon.
        int32_t type = 0;
        std::u16string icon;
        std::u16string font;
        float fontSize = 0;
    };

    // Empty when the jog carries no function or none is remembered.
    virtual std::u16string GetRememberedFunctionName() const = 0;
    virtual int32_t DisplayMode() const = 0;
    virtual bool IsShowing() const = 0;
    virtual int32_t JogFunction() const = 0;
    // The last key operated: its section kind and index.
    virtual std::pair<int32_t, int32_t> ShownKey() const = 0;
    // A copy of the shown key's label, taken under the application lock
    // (a set applied again frees the label); none without a shown key.
    virtual std::optional<tShownLabel> CopyShownLabel() const = 0;

protected:
    ~CTransportUnitDisplaySource() = default;
};
