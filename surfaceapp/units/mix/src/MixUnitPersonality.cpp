/*
 * Sets up and ends the personality that serves the mix units, and connects the units' controls to
 * its handlers. The constructor draws its clocks from the environment and makes one strip context
 * for the whole object. BuildHandlerTable walks the unit list once the units have their controls,
 * and gives those controls hooks that carry the unit index u and, for strip controls, the strip s.
 * An event then runs from the control through its hook into a handler, and strip handlers turn u
 * and s into a global strip number with GlobalStrip.
 */
#include "MixUnitPersonality.h"
#include "surfaceapp/units/base/PersonalityUnits.h"
#include "surfaceapp/units/base/UnitStrips.h"

#include <utility>

#include "surfaceapp/controls/CQVSurfaceControlFader.h"
#include "surfaceapp/controls/CQVSurfaceControlKnob.h"
#include "surfaceapp/controls/CQVSurfaceControlSwitch.h"
#include "surfaceapp/node/CKyNodeManager.h"
#include "surfaceapp/node/CNodeBanking.h"
#include "surfaceapp/units/mix/SurfaceInfoMU.h"

MixUnitPersonality::Environment MixUnitPersonality::DefaultEnvironment()
{
    Environment environment;
    environment.units = [] { return static_cast<const QV2SurfaceList*>(nullptr); };
    // A factory, not a clock: the constructor calls it twice, so the wait before a 0 dB move and
    // the mode-key hold have a clock each.
    environment.clock = [] { return KyTickClock::MakeSteady(); };
    environment.zeroDbOnShiftTouch = &UnitStrips::ZeroDbOnShiftTouchSetting;
    return environment;
}

// Members are initialized in the order the header declares them, so environment_ has to stay
// declared ahead of waitClock_ and hold_. Both read the member, because the parameter has been
// moved from by then.
MixUnitPersonality::MixUnitPersonality(Environment environment)
    : SurfacePersonality(kUnitType, kStripsPerUnit),
      environment_(std::move(environment)),
      waitClock_(environment_.clock()),
      blinkHelper_(std::make_shared<KyWorkQueueHelper>()),
      context_(std::make_shared<CStripContext>()),
      hold_(std::make_unique<MixModeKeyHold>(
          environment_.clock(), [this](const MixModeKeyHold::Press& press, bool on) { BlinkRound(press, on); }))
{
    // The root: no knob mode until the first one is chosen.
    context_->key.assign(1, '/');
    // The node's knob-set managers find the contexts through the base.
    SetStripContext(context_);
}

MixUnitPersonality::~MixUnitPersonality()
{
    // The hold's thread ends before the helper cancels what it posted.
    hold_.reset();
    blinkHelper_->CancelAll(!blinkHelper_->IsQueueThread());
}

std::vector<std::shared_ptr<SurfaceInfoMU>> MixUnitPersonality::MixUnits() const
{
    return PersonalityUnits::OfType<SurfaceInfoMU>(environment_.units ? environment_.units() : nullptr, kUnitType);
}

int32_t MixUnitPersonality::GlobalStrip(int32_t u, int32_t s) const
{
    return UnitStrips::GlobalStrip(environment_.units ? environment_.units() : nullptr, *this, u, s);
}

CKySurfaceQV2ChanStrip* MixUnitPersonality::StripSection(CKyNodeQV2* node, int32_t g, bool substitute)
{
    return UnitStrips::StripSection(*this, node, g, substitute);
}

// The object must already be owned by a shared_ptr: otherwise, as in the constructor,
// weak_from_this gives an empty pointer and the hooks reach nothing.
void MixUnitPersonality::BuildHandlerTable()
{
    const std::vector<std::shared_ptr<SurfaceInfoMU>> units = MixUnits();
    // Null entries count too, which keeps u equal to the place in the list. With three entries of
    // which the second is null, the count is 3, units 0 and 2 get hooks, and 3 * 8 = 24
    // acceleration contexts are asked for at the end.
    SetUnitCount(int32_t(units.size()));
    const std::weak_ptr<MixUnitPersonality> weak = weak_from_this();
    // A hook reaches the personality only while it exists.
    auto bind = [&weak](auto handler) { return PersonalityUnits::WeakHook(weak, handler); };
    for (size_t index = 0; index < units.size(); ++index) {
        const std::shared_ptr<SurfaceInfoMU>& unit = units[index];
        if (unit == nullptr)
            continue;
        const int32_t u = int32_t(index);
        // The hooks outlive this loop, so the handlers take u, s and dir by value; only the local
        // helpers capture by reference.
        auto key = [&](CQVSurfaceControlSwitch* control, auto handler) {
            SurfaceInfo::SetInputHandler(control, bind(handler));
        };
        auto pressed = [](int32_t value) { return value != 0; };
        // Left is -1 and right is 1. For -1 the side is 0, which gives nudge switch 0, bank switch
        // 2 and misc switch 2; for 1 they are 1, 3 and 3.
        for (int32_t dir : {-1, 1}) {
            const int side = dir < 0 ? 0 : 1;
            key(unit->GetBankSwitch(side), [u, dir, pressed](MixUnitPersonality& p, int32_t v, int32_t) {
                return p.OnNudgeKey(u, dir, pressed(v));
            });
            key(unit->GetBankSwitch(2 + side), [u, dir, pressed](MixUnitPersonality& p, int32_t v, int32_t) {
                return p.OnBankKey(u, dir, pressed(v));
            });
            key(unit->GetMiscSwitch(kShiftLeftKey + side),
                [u, dir, pressed](MixUnitPersonality& p, int32_t v, int32_t) {
                    return p.OnShiftKey(u, dir, pressed(v));
                });
        }
        key(unit->GetMiscSwitch(kApplicationKey),
            [u, pressed](MixUnitPersonality& p, int32_t v, int32_t) { return p.OnApplicationKey(u, pressed(v)); });
        key(unit->GetMiscSwitch(kFootKey),
            [u, pressed](MixUnitPersonality& p, int32_t v, int32_t) { return p.OnFootSwitch(u, pressed(v)); });
        BindModeKeys(*unit, u);
        for (int32_t s = 0; s < kStripsPerUnit; ++s) {
            SurfaceInfo::SetInputHandlers(
                unit->GetStripFader(s),
                bind([u, s](MixUnitPersonality& p, int32_t v, int32_t) { return p.OnFaderMove(u, s, v); }),
                bind([u, s](MixUnitPersonality& p, int32_t v, int32_t) { return p.OnFaderTouch(u, s, v != 0); }));
            using Handler = bool (MixUnitPersonality::*)(int32_t, int32_t, bool);
            const std::pair<int, Handler> switches[] = {{0, &MixUnitPersonality::OnStripOn},
                                                        {4, &MixUnitPersonality::OnStripSelect},
                                                        {2, &MixUnitPersonality::OnStripRecord},
                                                        {1, &MixUnitPersonality::OnStripSolo}};
            for (const std::pair<int, Handler>& entry : switches) {
                const Handler handler = entry.second;
                key(unit->GetStripSwitch(s, entry.first),
                    [u, s, handler](MixUnitPersonality& p, int32_t v, int32_t) { return (p.*handler)(u, s, v != 0); });
            }
            CQVSurfaceControlKnob* knob = unit->GetKnobCellKnob(s);
            // The turn's time stamp comes as a signed number, and the cast restores large ones:
            // 0xFFFFFFFF arrives as -1 and becomes 0xFFFFFFFF again.
            SurfaceInfo::SetInputHandlers(
                knob, bind([u, s](MixUnitPersonality& p, int32_t v, int32_t time) {
                    return p.OnKnobTurn(u, s, v, uint32_t(time));
                }),
                bind([u, s](MixUnitPersonality& p, int32_t v, int32_t) { return p.OnKnobTouch(u, s, v != 0); }));
            key(knob != nullptr ? knob->GetCenterSwitch() : nullptr,
                [u, s](MixUnitPersonality& p, int32_t v, int32_t) { return p.OnKnobPress(u, s, v != 0); });
            // GetKnobCellSwitch answers the base control type, since it serves the cell's text as
            // well; the cast yields null when the cell is missing.
            key(dynamic_cast<CQVSurfaceControlSwitch*>(unit->GetKnobCellSwitch(s, SurfaceInfoMU::kCellTopSwitch)),
                [u, s](MixUnitPersonality& p, int32_t v, int32_t) { return p.OnKnobTopSwitch(u, s, v != 0); });
            key(dynamic_cast<CQVSurfaceControlSwitch*>(unit->GetKnobCellSwitch(s, SurfaceInfoMU::kCellBottomSwitch)),
                [u, s](MixUnitPersonality& p, int32_t v, int32_t) { return p.OnKnobBottomSwitch(u, s, v != 0); });
        }
    }
    EnsureAccelerationContexts(size_t(GetUnitCount()) * kStripsPerUnit);
}
