/*
 * Turns a soft key into a series of HUI switch messages on the first port. Setup configures the
 * protocol switch and stores the steps; Invoke plays them in order on a press and lets the held
 * ones go on a release. Without a first port nothing is sent.
 */
#include "HuiKyControlSwitch.h"

#include "CalderHuiTop.h"
#include "HuiAttributeKeys.h"
#include "HuiStopwatch.h"
#include "adapters/hui/HUIReruraz.h"
#include "client/KyPrimitiveControl.h"
#include "client/KyPrimitiveKinds.h"

namespace {

constexpr int32_t kMomentarySwitch = 3;
constexpr int64_t kHoldWaitMs = 30;

}  // namespace

void HuiKyControlSwitch::Setup(const std::u16string& name, const HuiSwitchSteps& steps)
{
    KyPrimitiveControl* state = nullptr;
    m_switch.GetPrimitive(0, state);
    if (auto* kind = dynamic_cast<KyPrimitiveSwitch*>(state))
        kind->SetSwitchMode(kMomentarySwitch);
    m_switch.SetId(0);
    if (!name.empty()) {
        m_switch.SetAttributeInt32String(kHuiUserVisibleName, name, 0);
        m_switch.SetPersistenceID(name);
    }
    if (state != nullptr) {
        state->Initialize(0, 2);
        state->LoadValueTableInterpolatedInt32(0, 1);
    }
    m_steps = steps;
    m_name = name;
}

void HuiKyControlSwitch::Invoke(tEVT, uint32_t, uint32_t, uint32_t, uint32_t, KyPrimitiveControl*, uint16_t value,
                                void*)
{
    HUIReruraz* first = m_top.GetHuiPort(0);
    if (first == nullptr)
        return;
    if (value == 1) {
        for (const HuiSwitchStep& step : m_steps) {
            // The first empty step ends the series, so later entries are not played.
            if (step.kind == kHuiStepNone)
                break;
            first->SendSwitch(step.zone, step.port, true);
            if (step.kind == kHuiStepHoldWait)
                HuiPauseMs(m_top.GetClock(), kHoldWaitMs);
            else if (step.kind == kHuiStepTap)
                first->SendSwitch(step.zone, step.port, false);
        }
        return;
    }
    // Counting down releases the last held switch first, and testing before the decrement keeps
    // the unsigned index from wrapping. For hold A, tap B, the press sends A on, B on, B off, and
    // the release sends only A off.
    for (size_t i = m_steps.size(); i-- > 0;) {
        const HuiSwitchStep& step = m_steps[i];
        if (step.kind == kHuiStepHold || step.kind == kHuiStepHoldWait)
            first->SendSwitch(step.zone, step.port, false);
    }
}
