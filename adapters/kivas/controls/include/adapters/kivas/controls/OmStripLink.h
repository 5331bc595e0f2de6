// OmStripLink: what the controls need of the channel strip that owns
// them: its plug-in focus and its name.
#pragma once

#include <cstdint>
#include <string>

class OmStripLink {
public:
    // Gives the focus to a plug-in parameter; `fromStripKey` tells how.
    virtual void FocusParameter(int32_t parameterId, bool fromStripKey) = 0;
    virtual void ReleaseFocus() = 0;
    // A host name text of the strip's gain.
    virtual void OnNameText(const std::u16string& text) = 0;

protected:
    ~OmStripLink() = default;
};
