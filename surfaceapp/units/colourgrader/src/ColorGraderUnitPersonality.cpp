/*
 * Turns input from the colour-grading unit's controls into calls on the node's colour grader and
 * carries LED, bank and tick-count requests back to the unit. BuildHandlerTable binds each control
 * to an On... handler; key handlers mostly go through SendSectionControl, which translates the
 * control number to a grader index, while rings, balls and knobs call the grader directly.
 * Section() looks the grader up again for each event, so handlers must cope with null. The
 * soft-key handler, the edit-mode toggle and the bank display share the edit flag and the last
 * soft key and layer.
 */
#include "ColorGraderUnitPersonality.h"

#include <array>
#include <mutex>
#include <utility>

#include "surfaceapp/controls/CAutoRepeatThread.h"
#include "surfaceapp/controls/CModifierLayer.h"
#include "surfaceapp/controls/CQVSurfaceControlKnob.h"
#include "surfaceapp/controls/CQVSurfaceControlMotion.h"
#include "surfaceapp/controls/CQVSurfaceControlSmartSwitch.h"
#include "surfaceapp/model/CKeySections.h"
#include "surfaceapp/node/CKyNodeManager.h"
#include "surfaceapp/node/CKyNodeQV2.h"
#include "surfaceapp/node/CNodeSection.h"
#include "surfaceapp/node/CNodeWindowHook.h"
#include "surfaceapp/nodeinfo/CQV2NodeInfo.h"
#include "surfaceapp/runtime/KyAppLock.h"
#include "surfaceapp/sections/CColorGraderInput.h"
#include "surfaceapp/sections/CKySurfaceQV2ColorGrader.h"
#include "surfaceapp/sections/CKySurfaceQV2SmartKeyArea.h"
#include "surfaceapp/units/base/PersonalityUnits.h"
#include "surfaceapp/units/base/ShiftState.h"
#include "surfaceapp/units/base/UnitGlobalKeys.h"
#include "surfaceapp/units/colourgrader/SurfaceInfoCGU.h"

namespace {

using Unit = SurfaceInfoCGU;
using Personality = ColorGraderUnitPersonality;

constexpr int32_t kAllSurfaces = -1;
// SelectBank flag: the bank in the editing view as well.
constexpr int kSelectBothViews = 4;
// The navigation-mode key's colour-grader index.
constexpr int32_t kNavModeIndex = 10;

// The translation between the unit's controls and the colour grader's
// control indices: filled once, by the first personality made.
struct Translation {
    std::array<int32_t, Unit::kControlCount> sectionIndexOfControl{};
    std::array<int32_t, Personality::kSectionIndexCount> controlOfSectionIndex{};
};
Translation translation;
std::once_flag translationFilled;

void FillTranslation()
{
    // The static lookups call this too, possibly before a personality exists; call_once makes
    // concurrent first callers wait until the tables are complete.
    std::call_once(translationFilled, [] {
        // Control, index: the R keys 4 to 9, then NavMode, the shift, page
        // and bank keys 10 to 17; copy keys on the even and paste keys on
        // the odd indices 18 to 25; the transport keys 26 to 30.
        constexpr std::pair<int32_t, int32_t> kPairs[] = {
            {0, 4},   {1, 5},   {2, 6},   {3, 7},   {4, 8},   {5, 9},   {15, 10}, {16, 11}, {17, 12},
            {18, 13}, {19, 14}, {20, 15}, {21, 16}, {22, 17}, {23, 18}, {24, 20}, {25, 22}, {26, 24},
            {27, 19}, {28, 21}, {29, 23}, {30, 25}, {31, 26}, {32, 27}, {33, 28}, {34, 29}, {35, 30},
        };
        // Both arrays start as zeros, and 0 is a real control number, so unused entries must
        // become -1 before the pairs go in. Controls 6 to 14 and indices 0 to 3 and 31 to 44 keep
        // the -1.
        translation.sectionIndexOfControl.fill(-1);
        translation.controlOfSectionIndex.fill(-1);
        for (const auto& [control, index] : kPairs) {
            translation.sectionIndexOfControl[size_t(control)] = index;
            translation.controlOfSectionIndex[size_t(index)] = control;
        }
    });
}

void SetLed(CQVSurfaceControlSwitch* key, bool on)
{
    if (key != nullptr && key->GetLed() != nullptr)
        key->GetLed()->Output(on, false, 0);
}

}  // namespace

int32_t ColorGraderUnitPersonality::SectionIndexOfControl(int32_t control)
{
    FillTranslation();
    // Control 24 gives 20, for example; control 6, which has no pair, and numbers outside the
    // table both give -1.
    return control >= 0 && control < Unit::kControlCount ? translation.sectionIndexOfControl[size_t(control)] : -1;
}

int32_t ColorGraderUnitPersonality::ControlOfSectionIndex(int32_t sectionIndex)
{
    FillTranslation();
    // The reverse lookup: index 20 gives control 24, index 2 gives -1.
    return sectionIndex >= 0 && sectionIndex < kSectionIndexCount
               ? translation.controlOfSectionIndex[size_t(sectionIndex)]
               : -1;
}

ColorGraderUnitPersonality::Environment ColorGraderUnitPersonality::DefaultEnvironment()
{
    Environment environment;
    environment.units = [] { return static_cast<const QV2SurfaceList*>(nullptr); };
    // The application's settings window and the computer's foreground
    // window, as the application publishes them.
    environment.showKeyAssignment = &::ShowKeyAssignment;
    environment.saveForegroundWindow = &::SaveForegroundWindow;
    environment.restoreForegroundWindow = &::RestoreForegroundWindow;
    return environment;
}

ColorGraderUnitPersonality::ColorGraderUnitPersonality(Environment environment)
    : SurfacePersonality(kUnitType, 0), environment_(std::move(environment))
{
    FillTranslation();
}

ColorGraderUnitPersonality::~ColorGraderUnitPersonality() = default;

std::vector<std::shared_ptr<SurfaceInfoCGU>> ColorGraderUnitPersonality::ColorUnits() const
{
    return PersonalityUnits::OfType<SurfaceInfoCGU>(environment_.units ? environment_.units() : nullptr, kUnitType);
}

CColorGraderInput* ColorGraderUnitPersonality::Section() const
{
    // Nothing is cached here, so a change of node takes effect with the next event. Each step of
    // the lookup may yield null, which callers take as "no grader" and skip their call.
    CKyNodeQV2* node = GetNode();
    CNodeSection* section = node != nullptr ? node->FindSection(CKySurfaceQV2ColorGrader::kName) : nullptr;
    return section != nullptr ? section->ColorGraderInput() : nullptr;
}

void ColorGraderUnitPersonality::BuildHandlerTable()
{
    const std::vector<std::shared_ptr<SurfaceInfoCGU>> units = ColorUnits();
    SetUnitCount(int32_t(units.size()));
    // The hooks hold the personality weakly, so bound controls do not keep it alive.
    // weak_from_this gives an empty pointer unless a shared_ptr already owns the object, so this
    // cannot move into the constructor.
    const std::weak_ptr<ColorGraderUnitPersonality> weak = weak_from_this();
    using P = ColorGraderUnitPersonality;
    for (size_t index = 0; index < units.size(); ++index) {
        const std::shared_ptr<SurfaceInfoCGU>& unit = units[index];
        if (unit == nullptr || !unit->AreControlsBuilt())
            continue;
        // The number is the unit's position in the list, with skipped units counted; OnSoftKey
        // uses it to find the unit again.
        const int32_t u = int32_t(index);
        auto bind = [&](CQVSurfaceControl* control, auto handler) {
            BindHook(control, PersonalityUnits::WeakHook(weak, handler));
        };
        auto key = [&](int32_t k, auto handler) { bind(unit->GetControl(k), handler); };
        for (int32_t k = Unit::kFirstRKey; k < Unit::kFirstRKey + Unit::kRKeyCount; ++k)
            key(k, [u, k](P& p, int32_t v, int32_t) { return p.OnMappedKey(u, k, k, v); });
        for (int32_t n = 0; n < Unit::kSoftKeyCount; ++n)
            key(Unit::kFirstSoftKey + n,
                [u, n](P& p, int32_t v, int32_t) { return p.OnSoftKey(u, n, Unit::kFirstSoftKey + n, v); });
        for (int32_t n = 0; n < 3; ++n)
            key(Unit::kFirstBank + n,
                [u, n](P& p, int32_t v, int32_t) { return p.OnBankKey(u, n, Unit::kFirstBank + n, v); });
        const std::pair<int32_t, int32_t> groups[] = {
            {Unit::kFirstCopy, 4}, {Unit::kFirstPaste, 4}, {Unit::kFirstTransport, 5}};
        // Each key gets its place n within the group as well as its control number k; OnSectionKey
        // works from k alone.
        for (const auto& [first, count] : groups)
            for (int32_t k = first; k < first + count; ++k)
                key(k, [u, n = k - first, k](P& p, int32_t v, int32_t) { return p.OnSectionKey(u, n, k, v); });
        // The page keys share the R keys' handler and so also answer false, unlike the copy, paste
        // and transport keys.
        key(Unit::kPageLeft, [u](P& p, int32_t v, int32_t) { return p.OnMappedKey(u, 0, Unit::kPageLeft, v); });
        key(Unit::kPageRight, [u](P& p, int32_t v, int32_t) { return p.OnMappedKey(u, 1, Unit::kPageRight, v); });
        key(Unit::kNavMode, [u](P& p, int32_t v, int32_t) { return p.OnNavModeKey(u, v); });
        key(Unit::kShiftLeft, [u](P& p, int32_t v, int32_t) { return p.OnShiftKey(u, -1, v); });
        key(Unit::kShiftRight, [u](P& p, int32_t v, int32_t) { return p.OnShiftKey(u, 1, v); });
        key(Unit::kApplication, [u](P& p, int32_t v, int32_t) { return p.OnApplicationKey(u, v); });
        for (int32_t i = 0; i < Unit::kSetCount; ++i) {
            key(Unit::kFirstTrackballMotion + i,
                [u, i](P& p, int32_t v, int32_t) { return p.OnTrackballMotion(u, i, v); });
            key(Unit::kFirstWheelMotion + i, [u, i](P& p, int32_t v, int32_t) { return p.OnWheelMotion(u, i, v); });
            bind(unit->GetWheel(i), [u, i](P& p, int32_t v, int32_t) { return p.OnRingTurn(u, i, v); });
            bind(unit->GetTrackball(i), [u, i](P& p, int32_t v, int32_t) { return p.OnTrackballMove(u, i, v); });
        }
        for (int32_t i = 0; i < Unit::kKnobCount; ++i) {
            CQVSurfaceControlKnob* knob = unit->GetKnob(i);
            // A knob has separate hooks for turn and touch, both with a time stamp; its press
            // comes from the centre switch, a control of its own bound below.
            BindHooks(knob,
                      PersonalityUnits::WeakHook(
                          weak, [u, i](P& p, int32_t v, int32_t t) { return p.OnKnobTurn(u, i, v, t); }),
                      PersonalityUnits::WeakHook(
                          weak, [u, i](P& p, int32_t v, int32_t t) { return p.OnKnobTouch(u, i, v, t); }));
            bind(knob != nullptr ? knob->GetCenterSwitch() : nullptr,
                 [u, i](P& p, int32_t v, int32_t) { return p.OnKnobPress(u, i, v); });
        }
        // "Power" has no handler.
    }
    // OnKnobTurn drops a turn whose context is missing, so the contexts must exist before knob
    // events can have an effect.
    EnsureAccelerationContexts(size_t(Unit::kKnobCount) * units.size());
}

bool ColorGraderUnitPersonality::SendSectionControl(int32_t id, int32_t value)
{
    const int32_t index = SectionIndexOfControl(id);
    // Soft keys, for instance, have no grader index. The answer is true on every path, so it does
    // not tell whether a grader received the key.
    if (index == -1)
        return true;
    if (CColorGraderInput* section = Section())
        section->OnKey(index, value != 0);
    return true;
}

bool ColorGraderUnitPersonality::OnMappedKey(int32_t /*u*/, int32_t /*k*/, int32_t id, int32_t value)
{
    // The result is dropped on purpose of the return below: these keys reach the grader and are
    // still reported as not consumed.
    SendSectionControl(id, value);
    return false;
}

bool ColorGraderUnitPersonality::OnSoftKey(int32_t u, int32_t n, int32_t id, int32_t value)
{
    // Key and layer are recorded on press and release, in edit mode or not, because ToggleEditMode
    // and ShowSoftKeyBank open the assignment page with them later.
    lastSoftKey_ = n;
    lastLayer_ = uint32_t(GetCurrentModifierLayer());
    if (editMode_ == 1) {
        // The key shows its assignment instead of running.
        if (value != 0 && environment_.showKeyAssignment)
            environment_.showKeyAssignment(kSoftKeyKind, n, int32_t(lastLayer_));
        // Releases are consumed as well, so in edit mode neither half of a key stroke goes
        // further.
        return true;
    }
    const QV2SurfaceList* list = environment_.units ? environment_.units() : nullptr;
    const auto unit =
        std::dynamic_pointer_cast<SurfaceInfoCGU>(list != nullptr ? list->GetSurfaceOfType(kUnitType, u) : nullptr);
    // A missing unit, or a control that is not a smart switch, ends as null here and simply gets
    // no repeat.
    auto* key = unit != nullptr ? dynamic_cast<CQVSurfaceControlSmartSwitch*>(unit->GetControl(id)) : nullptr;
    CAutoRepeatThread* repeat = CAutoRepeatThread::Instance();
    // Only a key with a repeat frequency above 0 uses the repeat thread: a press starts it, a
    // release stops it. The event itself is then answered with false, so it is not reported as
    // consumed.
    if (key != nullptr && repeat != nullptr && key->GetRepeatFrequency(0) > 0) {
        if (value != 0)
            repeat->Start(key);
        else
            repeat->Stop(key);
    }
    return false;
}

bool ColorGraderUnitPersonality::OnBankKey(int32_t /*u*/, int32_t /*n*/, int32_t id, int32_t value)
{
    // The third bank key switches the edit mode and is not sent to the grader; the first two go
    // there as ordinary section keys.
    if (id == Unit::kFirstBank + 2)
        ToggleEditMode(value != 0);
    else
        SendSectionControl(id, value);
    return true;
}

void ColorGraderUnitPersonality::ToggleEditMode(bool pressed)
{
    // Only a press changes the mode, so it stays on after the key is let go and ends with the next
    // press.
    if (pressed) {
        if (editMode_ == 0) {
            editMode_ = 1;
            // The foreground window is saved before the assignment page opens; saved afterwards,
            // the settings window itself could be the one remembered.
            if (environment_.saveForegroundWindow)
                environment_.saveForegroundWindow();
            if (environment_.showKeyAssignment)
                environment_.showKeyAssignment(kSoftKeyKind, lastSoftKey_, int32_t(lastLayer_));
        } else {
            editMode_ = 0;
            if (environment_.restoreForegroundWindow)
                environment_.restoreForegroundWindow();
        }
    }
    // The event goes out for press and release alike, whether or not the mode changed.
    CKyNodeManager::NotifyIfPresent(kAllSurfaces, kEventEditKey, 0, 0);
}

bool ColorGraderUnitPersonality::OnSectionKey(int32_t /*u*/, int32_t /*n*/, int32_t id, int32_t value)
{
    return SendSectionControl(id, value);
}

bool ColorGraderUnitPersonality::OnNavModeKey(int32_t /*u*/, int32_t value)
{
    if (CColorGraderInput* section = Section())
        section->OnKey(kNavModeIndex, value != 0);
    return true;
}

bool ColorGraderUnitPersonality::OnShiftKey(int32_t /*u*/, int32_t dir, int32_t value)
{
    // The latch is compared before and after ShiftKey, and the grader hears of the key only when
    // the shift layer really changed. A press or release that leaves the layer as it was is not
    // passed on.
    const bool before = IsShiftLayerSet();
    UnitGlobalKeys::ShiftKey(*this, dir, value != 0);
    if (IsShiftLayerSet() != before)
        SendSectionControl(dir < 0 ? Unit::kShiftLeft : Unit::kShiftRight, value);
    return true;
}

bool ColorGraderUnitPersonality::OnApplicationKey(int32_t /*u*/, int32_t value)
{
    // The LED follows the key only when the switcher call answers true; otherwise it keeps its
    // state.
    if (SetApplicationSwitcher(value != 0))
        SetUnitLeds(Unit::kApplication, value != 0);
    return true;
}

bool ColorGraderUnitPersonality::OnTrackballMotion(int32_t /*u*/, int32_t i, int32_t value)
{
    // The ball's motion switch is the set's second display column.
    if (CColorGraderInput* section = Section())
        section->SetDisplayHighlight(i, false, value != 0);
    return true;
}

bool ColorGraderUnitPersonality::OnWheelMotion(int32_t /*u*/, int32_t i, int32_t value)
{
    // Set i is numbered as for the trackball; the flag true picks the wheel's column, where
    // OnTrackballMotion passes false.
    if (CColorGraderInput* section = Section())
        section->SetDisplayHighlight(i, true, value != 0);
    return true;
}

// Negates the turn, so 5 arrives as -5. INT32_MIN has no positive counterpart in 32 bits and
// negating it would overflow, so it becomes INT32_MAX.
bool ColorGraderUnitPersonality::OnRingTurn(int32_t /*u*/, int32_t i, int32_t value)
{
    // The ring counts the other way round from the application's.
    if (CColorGraderInput* section = Section())
        section->OnRing(i, value == INT32_MIN ? INT32_MAX : -value);
    return true;
}

bool ColorGraderUnitPersonality::OnTrackballMove(int32_t /*u*/, int32_t i, int32_t value)
{
    // dx in the upper 16 bits, dy in the lower, both signed.
    const int32_t dx = static_cast<int16_t>(static_cast<uint32_t>(value) >> 16);
    // The int16_t cast restores the sign of each half: 0x0003FFFE gives dx 3 and dy -2, and
    // 0xFFFF0001 gives dx -1 and dy 1.
    const int32_t dy = static_cast<int16_t>(static_cast<uint32_t>(value) & 0xFFFFu);
    if (CColorGraderInput* section = Section())
        section->OnBall(i, dx, dy);
    return true;
}

CKnobAccelerationContext* ColorGraderUnitPersonality::AccelerationContext(int32_t i) const
{
    const auto& contexts = AccelerationContexts();
    // Null for an index outside the contexts that BuildHandlerTable set up, or before it has run.
    return i >= 0 && size_t(i) < contexts.size() ? contexts[size_t(i)].get() : nullptr;
}

bool ColorGraderUnitPersonality::OnKnobTurn(int32_t /*u*/, int32_t i, int32_t value, int32_t timeStamp)
{
    CColorGraderInput* section = Section();
    CKnobAccelerationContext* context = AccelerationContext(i);
    if (section == nullptr || context == nullptr)
        return true;
    // The time stamp goes in before the call, because the grader receives it through the context.
    context->timeStamp = uint32_t(timeStamp);
    section->OnKnob(i, value, context);
    return true;
}

bool ColorGraderUnitPersonality::OnKnobTouch(int32_t /*u*/, int32_t i, int32_t value, int32_t timeStamp)
{
    CColorGraderInput* section = Section();
    if (section == nullptr)
        return true;
    if (CKnobAccelerationContext* context = AccelerationContext(i)) {
        // Touching and letting go both reset the acceleration, so a new grip does not start with
        // the state of the previous turn. Without a context the touch is still passed on, while a
        // turn would be dropped.
        context->accelerationState = 0;
        context->timeStamp = uint32_t(timeStamp);
    }
    section->SetKnobSwitch(i, value != 0);
    return true;
}

bool ColorGraderUnitPersonality::OnKnobPress(int32_t /*u*/, int32_t i, int32_t value)
{
    if (CColorGraderInput* section = Section())
        section->PressKnob(i, value != 0);
    return true;
}

void ColorGraderUnitPersonality::SetUnitLeds(int32_t k, bool on)
{
    for (const std::shared_ptr<SurfaceInfoCGU>& unit : ColorUnits())
        if (unit != nullptr && unit->AreControlsBuilt())
            SetLed(unit->GetControl(k), on);
}

void ColorGraderUnitPersonality::SetSectionKeyLed(int32_t sectionIndex, bool on)
{
    // Index 20 lights control 24, for example; index 2 has no key and leaves the LEDs alone.
    const int32_t k = ControlOfSectionIndex(sectionIndex);
    if (k != -1)
        SetUnitLeds(k, on);
}

void ColorGraderUnitPersonality::ShowSoftKeyBank(int32_t bank)
{
    const std::vector<std::shared_ptr<SurfaceInfoCGU>> units = ColorUnits();
    const auto section = !units.empty() && units.front() != nullptr ? units.front()->GetColorGraderSection() : nullptr;
    if (section != nullptr)
        section->SelectBank(bank, kSelectBothViews);
    // The bank is selected first, then the page is opened again for the last soft key, even when
    // there was no section to select it on.
    if (editMode_ == 1 && environment_.showKeyAssignment)
        environment_.showKeyAssignment(kSoftKeyKind, lastSoftKey_, int32_t(lastLayer_));
}

int32_t ColorGraderUnitPersonality::GetSectionMode() const
{
    // Until the application has published its lock, the answer is 0.
    KyLock* appLock = KyPublishedAppLock();
    if (appLock == nullptr)
        return 0;
    KyScopedLock held(*appLock);
    // The stored value outlives the node, so the grader's presence decides whether it is reported.
    // The lookup has to happen under the lock taken above.
    return Section() != nullptr ? modeKey_ : 0;
}

void ColorGraderUnitPersonality::ApplyTicksPerRevolution()
{
    KyLock* appLock = KyPublishedAppLock();
    CKyNodeManager* manager = CKyNodeManager::Instance();
    if (appLock == nullptr || manager == nullptr)
        return;
    for (const std::shared_ptr<SurfaceInfoCGU>& unit : ColorUnits()) {
        if (unit == nullptr)
            continue;
        // The unit information is read before the application lock is taken, and the lock is held
        // for one unit's round of nodes at a time.
        const SurfaceInfo::tUnitInfo info = unit->GetUnitInfo();
        KyScopedLock held(*appLock);
        // Every node is served here, not just the one Section() would find; nodes without a colour
        // grader are passed over.
        for (CKyNodeQV2* node : manager->Nodes()) {
            CNodeSection* section = node != nullptr ? node->FindSection(CKySurfaceQV2ColorGrader::kName) : nullptr;
            // The grader takes its own locks: a tick count reaches the
            // library, which must not be called under them.
            if (CColorGraderInput* grader = section != nullptr ? section->ColorGraderInput() : nullptr) {
                grader->SetRingTicksPerRevolution(info.w[7]);
                grader->SetBallTicksPerRevolution(info.w[1]);
            }
        }
    }
}

void ColorGraderUnitPersonality::ChangeLayer(bool grading)
{
    SetCurrentModifierLayer(grading ? 1 : 0);
}

void ColorGraderUnitPersonality::OnShiftChanged()
{
    // Both shift LEDs show the one shared layer, whichever key changed it, and they are set even
    // when no node is there to refresh.
    const bool shifted = IsShiftLayerSet();
    SetUnitLeds(Unit::kShiftLeft, shifted);
    SetUnitLeds(Unit::kShiftRight, shifted);
    CKyNodeManager* manager = CKyNodeManager::Instance();
    // The personality's node is asked for only while the manager has a focused node; otherwise the
    // work ends with the LEDs.
    CKyNodeQV2* node = manager != nullptr && manager->GetFocusedNode() != nullptr ? GetNode() : nullptr;
    if (node == nullptr)
        return;
    for (const std::shared_ptr<SurfaceInfoCGU>& unit : ColorUnits()) {
        const auto section = unit != nullptr && unit->AreControlsBuilt() ? unit->GetColorGraderSection() : nullptr;
        // The section's registration index doubles as the slot number of its smart-key area. A
        // unit without controls or section gives -1 and is skipped, as is an index beyond the
        // node's slots.
        const int32_t t = section != nullptr ? section->GetRegistrationIndex() : -1;
        if (t < 0 || size_t(t) >= node->SmartKeyAreaSlots())
            continue;
        if (CKySurfaceQV2SmartKeyArea* area = node->GetSmartKeyArea(t))
            area->Refresh();
    }
}

bool ColorGraderUnitPersonality::IsColorGraderAttached()
{
    // The lock is taken here and held until IsAttached has answered, since node, section and
    // grader are plain pointers used under it.
    KyScopedLock held(KyGlobalAppLock());
    CQV2NodeInfo nodes;
    CKyNodeQV2* node = nodes.GetNodeForSurface(0);
    CNodeSection* section = node != nullptr ? node->FindSection(CSectionKeys::kColorGrader) : nullptr;
    CKySurfaceQV2ColorGrader* grader = section != nullptr ? section->ColorGraderSection() : nullptr;
    return grader != nullptr && grader->IsAttached();
}
