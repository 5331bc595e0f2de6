// What the browser lists hand back per contained control or primitive of a
// remote processor or control: its browser wrapper (owned by the caller, who
// ends it with KyBrowser::Destroy) and the values the library reported.
#pragma once

#include <array>
#include <cstdint>

#include "client/KyText.h"

class KyControlBrowser;
class KyPrimitiveControlBrowser;

// One control of a remote processor or control.
struct OneKyControlBrowserEntryW {
    // Null when the library gave neither a wrapper nor a browser, or a type
    // code of no browser class.
    KyControlBrowser* browser = nullptr;
    int32_t controlId = 0;
    // The member id inside its control array; -1 for a control that is none.
    int32_t memberControlId = 0;
    int32_t controlType = 0;
    // True when the library reported exactly 1.
    bool isControlArray = false;
};

// One primitive of a remote control.
struct OneKyPrimitiveControlBrowserEntryW {
    KyPrimitiveControlBrowser* browser = nullptr;
    int32_t objectId = 0;
    int32_t specificObjectType = 0;
    tString fullPersistenceId;
};

// What a control browser reports of each contained control: its name, six
// values and four flags in the library's order (control id, member control
// id, control type, an unfilled value, has-peer id, is-peer id; is array,
// is peer, has peer, has child).
struct KyControlBrowserInfo {
    tString name;
    std::array<int32_t, 6> values{};
    std::array<bool, 4> flags{};
};
