// What the unit model tests look at in the control model: a control's
// hardware address, a section's children, and a recorder of what reaches
// the controls' input hooks.
#pragma once

#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "surfaceapp/controls/CQVSurfaceControl.h"

namespace UnitModelTest {

// The address a control was given, or none.
inline std::optional<tControlAddress> AddressOf(const CQVSurfaceControl* control)
{
    tControlAddress address;
    if (control == nullptr || !control->GetHardwareAddress(address))
        return std::nullopt;
    return address;
}

inline std::vector<std::string> ChildNames(const CQVSurfaceControl& parent)
{
    std::vector<std::string> names;
    for (int i = 0; i < parent.GetChildCount(); ++i)
        names.push_back(parent.GetChild(i)->GetName());
    return names;
}

// Every watched control records (control, hook slot, value, hook context)
// through its hooks 0 and 1.
class HookRecorder {
public:
    struct Entry {
        const CQVSurfaceControl* control;
        int slot;
        int32_t value;
        int32_t context;
        bool operator==(const Entry&) const = default;
    };

    // A null control is left alone.
    void Watch(CQVSurfaceControl* control)
    {
        if (control == nullptr)
            return;
        for (int slot : {0, 1})
            control->SetHook(slot, [this, control, slot](int32_t value, int32_t context) {
                std::lock_guard<std::mutex> guard(mutex_);
                entries_.push_back({control, slot, value, context});
                return true;
            });
    }
    std::vector<Entry> Entries()
    {
        std::lock_guard<std::mutex> guard(mutex_);
        return entries_;
    }
    size_t Count() { return Entries().size(); }

private:
    std::mutex mutex_;
    std::vector<Entry> entries_;
};

}  // namespace UnitModelTest
