/*
 * Sends LED and fader output from the surface's controls to the hardware links, and converts
 * between fader positions and decibels. A control supplies its hardware address, and Send looks up
 * the link by the connection number in it and writes if that link is connected. Fader output can
 * be held; releasing the hold sends the strip faders' current positions again. The attached root,
 * the unit list and the hold flag are atomics.
 */
#include "surfaceapp/hardware/CQV2HWAdapter.h"

#include "CQV2FaderTaper.h"
#include "QV2LinkRegistry.h"
#include "platform/KyOptionalLock.h"
#include "surfaceapp/controls/CQVSurfaceControlFader.h"
#include "surfaceapp/controls/CQVSurfaceControlOutputs.h"
#include "surfaceapp/controls/CQVSurfaceControlSmartSwitch.h"
#include "surfaceapp/hardware/QV2HardwareConnection.h"
#include "surfaceapp/hardware/QV2SurfaceList.h"
#include "surfaceapp/runtime/KyAppLock.h"

#include <algorithm>
#include <cmath>

namespace {

// Gives the smart switch that is the LED's direct parent, or null for any other LED. The LED
// itself must not be null; the callers test that first.
const CQVSurfaceControlSmartSwitch* SmartSwitchAbove(const CQVSurfaceControl* led)
{
    const CQVSurfaceControl* parent = led->GetParent();
    if (parent == nullptr || parent->GetType() != CQVSurfaceControl::kTypeSmartSwitch)
        return nullptr;
    return dynamic_cast<const CQVSurfaceControlSmartSwitch*>(parent);
}

CQVSurfaceControlFader* FaderOf(CQVSurfaceControl* strip)
{
    // The cast of a null strip gives null, so a missing child ends up as "no fader".
    auto* faderStrip = dynamic_cast<CQVSurfaceControlFaderStrip*>(strip);
    return faderStrip != nullptr ? faderStrip->GetFader() : nullptr;
}

}  // namespace

std::unique_ptr<CSurfaceHWAdapter> CQV2HWAdapter::CFactory::Create()
{
    return std::make_unique<CQV2HWAdapter>();
}

CQV2HWAdapter::CQV2HWAdapter()
{
    // Called on the base class by name, because this class's own SetAdapterId ignores its argument
    // and would leave the id unset.
    CSurfaceHWAdapter::SetAdapterId(-1);
}

bool CQV2HWAdapter::Init()
{
    faderOutputHeld_.store(false);
    return true;
}

void CQV2HWAdapter::SetAdapterId(int32_t /*id*/) {}

int CQV2HWAdapter::AttachSurface(CQVSurfaceControl* root)
{
    root_.store(root);
    return 0;
}

int CQV2HWAdapter::DetachSurface(CQVSurfaceControl* root)
{
    // Clears the root only if it is still the one being detached, so a late detach does not drop a
    // surface attached since.
    root_.compare_exchange_strong(root, nullptr);
    return 0;
}

void CQV2HWAdapter::SetUnitList(const QV2SurfaceList* list)
{
    unitList_.store(list);
}

void CQV2HWAdapter::Send(const tControlAddress& address, uint32_t control, uint32_t primitive, int32_t value)
{
    // Connection numbers start at 1 here: an address with 0 or less belongs to no link, and its
    // value is dropped.
    if (address.connection <= 0)
        return;
    QV2LinkRegistry::WithLink(static_cast<uint32_t>(address.connection), [&](QV2HardwareConnection& link) {
        if (link.IsConnected())
            link.SendControl(static_cast<uint32_t>(address.section), control, primitive, value);
    });
}

void CQV2HWAdapter::SendAtAddress(const CQVSurfaceControl* control, int32_t value)
{
    tControlAddress address;
    if (control->GetHardwareAddress(address))
        Send(address, static_cast<uint32_t>(address.control), static_cast<uint32_t>(address.primitive), value);
}

// Works out the value to send for an LED. With no capability bits it is a plain code: 0 dark, 1
// lit, 3 blinking. With bits set, a lit LED gets one of two colour codes, plus kColourBlink if it
// blinks. A null LED or one without an address gives 0.
uint32_t CQV2HWAdapter::TwoColourCode(const CQVSurfaceControl* led, const tLedColour& colour, bool lit, bool blink)
{
    tControlAddress address;
    if (led == nullptr || !led->GetHardwareAddress(address))
        return 0;
    const uint32_t bits = address.capabilities;
    if (bits == 0)
        return lit && blink ? 3 : lit ? 1 : 0;
    if (!lit)
        return kColourLit;
    const double red = colour[0];
    const double green = colour[1];
    bool second = false;
    // The second colour is chosen when one component clearly outweighs the other: red 200 with
    // green 100 has ratio 2 and takes kColourTwo, red 120 with green 100 has 1.2 and stays at
    // kColourOne. Testing green for zero first avoids the division by zero.
    if ((bits & 3u) == 3u)
        second = red > 0.1 && (green <= 0 || red / green > 1.5);
    else if ((bits & 7u) == 5u)
        second = green > 0.1 && (red <= 0 || green / red > 1.5);
    return (second ? kColourTwo : kColourOne) + (blink ? kColourBlink : 0u);
}

int CQV2HWAdapter::SetLed(CQVSurfaceControl* led, bool on, bool dim, int32_t blink)
{
    if (led == nullptr)
        return 0;
    // A dimmed LED counts as unlit.
    const bool lit = on && !dim;
    uint32_t value = 0;
    if (const CQVSurfaceControlSmartSwitch* smartSwitch = SmartSwitchAbove(led)) {
        // Without a label in the normal layer the LED stays dark.
        if (const CQV_LCDLabel* first = smartSwitch->LabelAt(0, 0)) {
            const auto& rgb = first->GetColour();
            value = TwoColourCode(led, {rgb[0], rgb[1], rgb[2], 255}, lit, blink > 0);
        }
    } else if (lit) {
        // Any blink value other than 0 gives the blinking code.
        value = blink == 0 ? 1 : 3;
    }
    SendAtAddress(led, static_cast<int32_t>(value));
    return 0;
}

int CQV2HWAdapter::SetLedColour(CQVSurfaceControl* led, const tLedColour& colour)
{
    if (led == nullptr || SmartSwitchAbove(led) == nullptr)
        return 0;
    const auto* state = dynamic_cast<const CQVSurfaceControlLed*>(led);
    if (state == nullptr)
        return 0;
    // The call brings a colour alone, so on, dim and blink are read back from the LED to build the
    // full code.
    const uint32_t value = TwoColourCode(led, colour, state->IsOn() && !state->IsDim(), state->GetBlink() > 0);
    SendAtAddress(led, static_cast<int32_t>(value));
    return 0;
}

// Sends the position as it is, unscaled. While output is held the position is dropped, not queued;
// ResendStripFaders later reads the fader's own position instead.
int CQV2HWAdapter::SetFaderPosition(CQVSurfaceControl* fader, uint16_t position)
{
    tControlAddress address;
    if (fader == nullptr || faderOutputHeld_.load() || !fader->GetHardwareAddress(address))
        return 0;
    Send(address, 0, 0, static_cast<int32_t>(position));
    return 0;
}

double CQV2HWAdapter::PositionToDb(uint16_t position) const
{
    // The resolution is never below 1 (SetFaderResolution refuses it).
    const auto resolution = static_cast<uint32_t>(GetFaderResolution());
    // Scales to table steps: with a resolution of 1024, position 512 gives 512 * 993 / 1024 = 496.
    // A position equal to the resolution gives 993, one past the table, and takes the top level
    // below. The product of a 16-bit position and 993 fits in 32 bits.
    const uint32_t i = uint32_t(position) * CQV2FaderTaper::kPositionEntries / resolution;
    if (i >= uint32_t(CQV2FaderTaper::kPositionEntries))
        return CQV2FaderTaper::kTopDb;
    return CQV2FaderTaper::PositionTable()[i];
}

uint32_t CQV2HWAdapter::DbToPosition(double decibels) const
{
    const auto resolution = static_cast<uint32_t>(GetFaderResolution());
    // The 0.05 dB lifts a level lying just under a table step onto it. For 0 dB: 99.05 * 16 =
    // 1584.8, entry 1584, table position 728; at resolution 1024 that is 1024 * 728 / 993 = 750.
    const double scaled = (decibels - CQV2FaderTaper::kFirstDb + 0.05) * CQV2FaderTaper::kStepsPerDb;
    // Truncated toward zero; a level below the table (or none) is position 0.
    if (std::isnan(scaled) || scaled <= -1.0)
        return 0;
    if (scaled >= CQV2FaderTaper::kDbEntries)
        return resolution;
    const auto i = static_cast<size_t>(std::max(0.0, std::trunc(scaled)));
    return resolution * static_cast<uint32_t>(CQV2FaderTaper::DbTable()[i]) /
           static_cast<uint32_t>(CQV2FaderTaper::kPositionEntries);
}

void CQV2HWAdapter::HoldFaderOutput(bool hold)
{
    // The exchange tells whether the flag changed, so a repeated release sends nothing; the resend
    // runs on the step from held to released.
    if (faderOutputHeld_.exchange(hold) == hold || hold)
        return;
    ResendStripFaders();
}

void CQV2HWAdapter::ResendStripFaders()
{
    CQVSurfaceControl* root = root_.load();
    CQVSurfaceControl* section = root != nullptr ? root->FindControl(kFaderSectionName) : nullptr;
    if (section == nullptr)
        return;
    const QV2SurfaceList* list = unitList_.load();
    // Without a unit list the section's own child count bounds the loop.
    const int count = list != nullptr ? list->GetTotalStripCount() : section->GetChildCount();
    for (int i = 0; i < count; ++i) {
        CQVSurfaceControlFader* fader = nullptr;
        {
            // The strips follow the units of the list.
            KyOptionalLock held(list != nullptr ? &list->GetLock() : nullptr);
            fader = FaderOf(section->GetChild(i));
        }
        if (fader != nullptr)
            SetFaderPosition(fader, fader->GetPosition());
    }
}

KyLock* CQV2HWAdapter::GetOutputLock()
{
    return &KyGlobalAppLock();
}
