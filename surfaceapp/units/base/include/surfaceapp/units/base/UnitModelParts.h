// What the unit models share in building and reaching their controls: the
// address a log line names an object by, the log line of their screen
// set-up, a bounded look-up, a key pressed or released by an event's value,
// and the channel strips they build into the root's shared fader section,
// each used only while the section still holds it at the place it was
// built.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "platform/QLSLog.h"
#include "surfaceapp/controls/CQVSurfaceControlFader.h"
#include "surfaceapp/controls/CQVSurfaceControlSwitch.h"
#include "surfaceapp/hardware/SurfaceInfo.h"

namespace UnitModelParts {

inline unsigned Address(const void* object)
{
    return unsigned(reinterpret_cast<uintptr_t>(object));
}

// The lifecycle line of a unit model's allocGUIResources (`function` its
// signature).
inline void LogAllocGUIResources(const uint8_t* tags, const char* function, const SurfaceInfo& unit, int stripOffset)
{
    QLS::Log(tags, "%s %s, strip offset: %d, name (%s, %s), MAC: %s", function,
             unit.IsConnected() ? "already connected" : "not connected", stripOffset, unit.GetName().c_str(),
             unit.GetLabel().c_str(), unit.GetMACAddress().c_str());
}

// Entry i of the list; null outside it.
template <typename T, size_t N>
T* At(const std::array<T*, N>& list, int i)
{
    return i >= 0 && size_t(i) < N ? list[size_t(i)] : nullptr;
}

// The child's place among the parent's children; -1 when it is none.
inline int ChildPlace(const CQVSurfaceControl& parent, const CQVSurfaceControl* child)
{
    for (int i = parent.GetChildCount() - 1; i >= 0; --i)
        if (parent.GetChild(i) == child)
            return i;
    return -1;
}

// Pressed for a value other than 0, released for 0; nothing for no key.
inline void PressOrRelease(CQVSurfaceControlSwitch* key, int32_t value)
{
    if (key == nullptr)
        return;
    if (value != 0)
        key->OnPress();
    else
        key->OnRelease();
}

// A unit's channel strips in a shared fader section.
template <size_t N>
class Strips {
public:
    // Strip s is "<prefix><s>_ChanStrip", its fader at (s, 0, 0) and the
    // LEDs of its switches at (s, 1 to 4, 1) on the link.
    void Build(CQVSurfaceControl& section, const std::shared_ptr<DeravuHWConnection>& link, const std::string& prefix)
    {
        section_ = &section;
        for (size_t s = 0; s < N; ++s) {
            const std::string name = prefix + std::to_string(s) + "_ChanStrip";
            auto* strip = new CQVSurfaceControlFaderStrip(name.c_str(), &section);
            strips_[s] = strip;
            places_[s] = ChildPlace(section, strip);
            SurfaceInfo::SetHardwareAddress(strip->GetFader(), link, int(s), 0, 0, 0);
            for (int control = 1; control <= 4; ++control)
                SurfaceInfo::SetHardwareAddress(strip->GetSwitch(kSwitchOfControl[control])->GetLed(), link, int(s),
                                                control, 1, 0);
        }
    }
    // Keeps no strip (the section may be gone).
    void Forget()
    {
        strips_.fill(nullptr);
        section_ = nullptr;
    }
    // The section must still be alive while a strip is built: the unit
    // holds it.
    CQVSurfaceControlFaderStrip* Get(int strip) const
    {
        CQVSurfaceControlFaderStrip* found = At(strips_, strip);
        if (found == nullptr || section_ == nullptr || section_->GetChild(places_[size_t(strip)]) != found)
            return nullptr;
        return found;
    }
    CQVSurfaceControlFader* Fader(int strip) const
    {
        CQVSurfaceControlFaderStrip* found = Get(strip);
        return found != nullptr ? found->GetFader() : nullptr;
    }
    CQVSurfaceControlSwitch* Switch(int strip, int k) const
    {
        CQVSurfaceControlFaderStrip* found = Get(strip);
        return found != nullptr ? found->GetSwitch(k) : nullptr;
    }
    CQVSurfaceControlLed* Led(int strip, int number) const
    {
        CQVSurfaceControlFaderStrip* found = Get(strip);
        return found != nullptr ? found->GetLed(number) : nullptr;
    }
    // A strip event: control 0 the fader (primitive 0 its position, 1 its
    // touch, others nothing), 1 to 4 the strip's switches. False for
    // another control.
    bool Route(int strip, uint32_t control, uint32_t primitive, int32_t value) const
    {
        if (control == 0) {
            if (CQVSurfaceControlFader* fader = Fader(strip)) {
                if (primitive == 0)
                    fader->OnPosition(static_cast<uint16_t>(value));
                else if (primitive == 1)
                    fader->OnTouch(value != 0);
            }
            return true;
        }
        if (control >= std::size(kSwitchOfControl))
            return false;
        PressOrRelease(Switch(strip, kSwitchOfControl[control]), value);
        return true;
    }

private:
    // Strip hardware controls 1 to 4: the strip switch each drives.
    static constexpr int kSwitchOfControl[] = {-1, 1, 0, 2, 4};

    CQVSurfaceControl* section_ = nullptr;
    std::array<CQVSurfaceControlFaderStrip*, N> strips_{};
    std::array<int, N> places_{};
};

}  // namespace UnitModelParts
