// CQVCommandSetSmartSwitch: the switch set of a smart switch, with a subtype
// ("OneShot", "MomentaryLatch", "MultiState") kept for the AppSet file; it
// writes and reads itself as a "CommandSet" element.
#pragma once

#include <cstdint>

#include "surfaceapp/controls/CQVCommandSet.h"

class CQVCommandSetSmartSwitch : public CQVSwitchCommandSet {
public:
    static constexpr int32_t kSubtypeCount = 3;

    explicit CQVCommandSetSmartSwitch(CQVSurfaceControl* control) : CQVSwitchCommandSet(control) {}

    int32_t GetSubtype() const { return subtype_; }
    void SetSubtype(int32_t subtype) { subtype_ = subtype; }
    // The name of a subtype, empty outside the table.
    static const char16_t* SubtypeName(int32_t subtype);

    // "CommandSet" with "SUBTYPE" (none for a subtype outside the table),
    // holding each slot's command in slot order. 0.
    int Serialize(CFileFormat& writer) override;
    // From the element under the cursor, named "CommandSet" (as written) or
    // "Control": its "SUBTYPE" when it has one, a name not in the table
    // reading as 0. 0.
    int Deserialize(CFileFormat& reader) override;

private:
    int32_t subtype_ = 0;
};
