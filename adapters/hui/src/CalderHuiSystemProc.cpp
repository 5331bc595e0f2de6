/*
 * Builds the switches and the text display once in the constructor, then carries traffic both
 * ways. A surface action on one of the first five switches arrives in Press, which sends HUI
 * switch messages through port 0 and resets the followed text; main-display text goes the other
 * way through SetDisplayText. The two window switches send nothing: their state stays in their
 * primitives, where IsOn reads it on demand.
 */
#include "CalderHuiSystemProc.h"

#include "CalderHuiTop.h"
#include "HuiAttributeKeys.h"
#include "HuiStopwatch.h"
#include "client/KyPrimitiveControl.h"
#include "client/KyPrimitiveKinds.h"

namespace {

// Between a held modifier's press and the click it modifies.
constexpr int64_t kKeyPauseMs = 30;

constexpr int32_t kSystemProcessorType = 7;
constexpr int32_t kSystemLayoutRule = 7;
constexpr int32_t kDisplayLayoutName = 14;
constexpr int32_t kTextTable = 2;
constexpr int32_t kIntegerTable = 0;
constexpr uint8_t kModifierZone = 8;
constexpr uint8_t kOptionPort = 5;
constexpr uint8_t kBankZone = 10;
constexpr uint8_t kBankLeftPort = 1;
constexpr uint32_t kBankToStart = 0;
// The first id after the stepping switches, so 5; changing that count moves this id, and the table
// of switches must move with it.
constexpr uint32_t kWindowOpen = CalderHuiSystemProc::kSteppingSwitches;
constexpr uint32_t kWindowClose = 6;

struct SystemSwitch {
    int32_t layoutName;
    bool ledOverride;
    int32_t switchMode;
    uint8_t bankPort;  // the zone-10 port of the four stepping switches
};

// By control id: to the first bank, bank left and right, channel left and
// right, the two window switches.
constexpr SystemSwitch kSystemSwitches[CalderHuiSystemProc::kSwitches] = {
    {19, true, 3, 0}, {15, true, 3, 1},  {16, true, 3, 3},  {17, true, 3, 0},
    {18, true, 3, 2}, {11, false, 2, 0}, {12, false, 2, 0},
};

}  // namespace

CalderHuiSystemProc::CalderHuiSystemProc(CalderHuiTop& top) : m_top(top)
{
    SetAttributeInt32Int32(kHuiProcessorType, kSystemProcessorType, 0);
    SetAttributeInt32Int32(kHuiLayoutRule0, kSystemLayoutRule, 0);
    SetAttributeInt32String(kHuiUserVisibleName, u"System Controls", 0);
    SetPersistenceID(u"pidSystem");
    m_display.SetAttributeInt32Int32(kHuiLayoutName0, kDisplayLayoutName, 0);
    AddControl(&m_display);
    KyPrimitiveControl* text = nullptr;
    if (m_display.GetPrimitive(0, text) == 0 && text != nullptr) {
        text->Initialize(kTextTable, 1);
        text->LoadValueAtString(0, u"null");
    }
    for (uint32_t id = 0; id < uint32_t(kSwitches); ++id) {
        KyControlSwitch& control = m_switches[id];
        // The array index serves as control id, table row and handler argument alike, so the three
        // must stay in step.
        control.SetId(id);
        control.SetAttributeInt32Int32(kHuiLayoutName0, kSystemSwitches[id].layoutName, 0);
        AddControl(&control);
        if (kSystemSwitches[id].ledOverride)
            control.SetLedOverride(true);
        // Ids 0 to 4 get a handler. It captures the id by value because it runs long after this
        // loop variable is gone.
        if (id < uint32_t(kSteppingSwitches)) {
            m_presses[id].Bind([this, id](tEVT, uint32_t, uint32_t, uint32_t, uint32_t, KyPrimitiveControl*,
                                          uint16_t index, void*) { Press(id, index); });
            RegisterControl(id, &m_presses[id]);
        }
        KyPrimitiveControl* state = nullptr;
        if (control.GetPrimitive(0, state) != 0 || state == nullptr)
            continue;
        // Two entries, 0 and 1, so index 1 means on; IsOn and Press both rely on that.
        state->Initialize(kIntegerTable, 2);
        state->LoadValueTableInterpolatedInt32(0, 1);
        if (auto* kind = dynamic_cast<KyPrimitiveSwitch*>(state))
            kind->SetSwitchMode(kSystemSwitches[id].switchMode);
    }
}

CalderHuiSystemProc::~CalderHuiSystemProc()
{
    // No handler may run while the controls go.
    DestroyLibraryObject();
}

// Id 0 acts on the press alone, since BankToStart sends its whole sequence at once and a release
// would repeat it. The other ids forward press and release separately, so a held key stays held:
// id 1 sends zone 10 port 1, first on, then off.
void CalderHuiSystemProc::Press(uint32_t controlId, uint16_t index)
{
    if (controlId == kBankToStart) {
        if (index == 1)
            BankToStart();
        return;
    }
    if (HUIReruraz* first = m_top.GetHuiPort(0))
        first->SendSwitch(kBankZone, kSystemSwitches[controlId].bankPort, index != 0);
    m_top.ResetFollowedText();
}

void CalderHuiSystemProc::BankToStart()
{
    HUIReruraz* first = m_top.GetHuiPort(0);
    if (first == nullptr)
        return;
    // The modifier has to be down before the click and up after it. Without the final release it
    // would stay held and alter later keys.
    first->SendSwitch(kModifierZone, kOptionPort, true);
    HuiPauseMs(m_top.GetClock(), kKeyPauseMs);
    first->SendSwitchClick(kBankZone, kBankLeftPort);
    first->SendSwitch(kModifierZone, kOptionPort, false);
    m_top.ResetFollowedText();
}

void CalderHuiSystemProc::SetDisplayText(const std::u16string& text)
{
    KyPrimitiveControl* primitive = nullptr;
    if (m_display.GetPrimitive(0, primitive) == 0 && primitive != nullptr)
        primitive->ChangeText(text, 0);
}

bool CalderHuiSystemProc::IsOn(uint32_t id)
{
    KyPrimitiveControl* state = nullptr;
    uint16_t index = 0;
    // A missing primitive or a failed read counts as off.
    return m_switches[id].GetPrimitive(0, state) == 0 && state != nullptr && state->GetCurrentIndex(index) == 0 &&
           index == 1;
}

bool CalderHuiSystemProc::IsAutoAlternateOpenOn()
{
    return IsOn(kWindowOpen);
}

bool CalderHuiSystemProc::IsAutoAlternateCloseOn()
{
    return IsOn(kWindowClose);
}
