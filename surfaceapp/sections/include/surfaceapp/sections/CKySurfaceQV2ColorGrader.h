// CKySurfaceQV2ColorGrader: the section surface "ColorGrader" of a protocol
// node, bound to the application's colour-correction processor: the colour
// unit's three trackballs with their rings, six knobs with push switches, 29
// keys and twelve displays. The colour unit's personality hands it every
// ball, ring, knob and key event; key 31 turns the middle trackball, its ring
// and keys 6 and 7 into the current workstation's mouse. Its notices to the
// views are held while the surface clutch is disengaged.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

#include "client/KyControlArrays.h"
#include "client/KyControlKinds.h"
#include "client/KyProcessorBrowser.h"
#include "surfaceapp/knobsets/CKnobAccelerationContext.h"
#include "surfaceapp/sections/CArrayChangeCount.h"
#include "surfaceapp/sections/CColorGraderHost.h"
#include "surfaceapp/sections/CColorGraderInput.h"
#include "surfaceapp/sections/CKySurfaceBase.h"

class CKySurfaceQV2ColorGrader : public CKySurfaceBase, public CColorGraderInput {
public:
    static constexpr const char* kName = "ColorGrader";
    // Control ids.
    static constexpr int32_t kTrackballCount = 3;
    static constexpr int32_t kKnobArrayId = 3;
    static constexpr int32_t kFirstKeyId = 4;
    static constexpr int32_t kLastKeyId = 32;
    static constexpr int32_t kKeyCount = kLastKeyId - kFirstKeyId + 1;
    static constexpr int32_t kMouseModeKeyId = 31;
    static constexpr int32_t kModeKeyId = 32;
    static constexpr int32_t kFirstUpperDisplayId = 33;
    static constexpr int32_t kFirstLowerDisplayId = 39;
    static constexpr int32_t kColumnCount = 6;
    static constexpr int32_t kKnobCount = 6;
    // The trackball that becomes the mouse, and its keys.
    static constexpr int32_t kMouseTrackball = 1;
    static constexpr int32_t kLeftButtonKeyId = 6;
    static constexpr int32_t kRightButtonKeyId = 7;
    // Control attributes and the layout rule of every control.
    static constexpr uint32_t kAttrLayoutRule = 27;
    static constexpr uint32_t kAttrLayoutName = 35;
    static constexpr int32_t kLayoutRule = 10;
    // Counts of a knob's revolution.
    static constexpr uint32_t kKnobCountsPerRevolution = 192;
    // Notice items: a knob's text, a display column's text.
    static constexpr int32_t kKnobTextItem = 83;
    static constexpr int32_t kDisplayItem = 84;
    // Knob items of GetKnobItem: the position-ring mode, the position 0..255.
    static constexpr int32_t kRingModeItem = 21;
    static constexpr int32_t kPositionItem = 22;

    // The acceleration tables: entry i for a movement of i counts, the last
    // for larger ones; the movement's sign carries over.
    static const std::array<int32_t, 51> kRingTable;
    static const std::array<int32_t, 51> kMouseWheelTable;
    static const std::array<int32_t, 15> kMouseMoveTable;
    // The table's value for a movement of `count` counts, for every count
    // (-2^31 included).
    template <size_t N>
    static int32_t TableValue(const std::array<int32_t, N>& table, int32_t count);

    // A notice to the views: (item, index, value).
    using ChangeSlot = std::function<void(int32_t, int32_t, int32_t)>;
    using Connection = std::shared_ptr<void>;

    // Makes the controls and adds them to the library surface, and has the
    // colour unit refreshed, which sets its tick counts; the first grader
    // made for a published host hooks the unit list (CColorGraderHost).
    explicit CKySurfaceQV2ColorGrader(CSectionNode* node);
    ~CKySurfaceQV2ColorGrader() override;

    // Assigns the processor to the section and keeps it; posts the mode
    // key's value to the colour unit in every case. True on failure.
    bool AttachToProcessor(const std::shared_ptr<KyProcessorBrowser>& processor);

    // What the colour unit's personality calls (worker thread).
    void SetRingTicksPerRevolution(int32_t ticks) override;
    void SetBallTicksPerRevolution(int32_t ticks) override;
    void OnRing(int32_t trackball, int32_t delta) override;
    void OnBall(int32_t trackball, int32_t dx, int32_t dy) override;
    void OnKey(int32_t key, bool pressed) override;
    void OnKnob(int32_t knob, int32_t ticks, CKnobAccelerationContext* record) override;
    void SetKnobSwitch(int32_t knob, bool on) override;
    void PressKnob(int32_t knob, bool pressed) override;
    void SetDisplayHighlight(int32_t group, bool first, bool on) override;
    // Leave `out` untouched for an item or index they do not answer.
    void GetKnobItem(int32_t knob, int32_t item, int32_t& out);
    void GetItemText(int32_t item, int32_t index, tString& out);

    // The views' notices; the node's ConnectColorGraderChanged calls it.
    Connection ConnectChanged(ChangeSlot slot);
    // Fires the notices held while the clutch was disengaged, in order.
    void DeliverHeldNotices();

    bool IsMouseMode();
    // Whether the application's processor is attached.
    bool IsAttached();
    uint32_t PendingArrayChanges();
    KyControl* Control(int32_t id) const;

    void OnPrimitiveCallback(tEVT event, uint32_t flags, uint32_t controlId, uint32_t controlIndex,
                             uint32_t primitiveIndex, KyPrimitiveControl* primitive, uint16_t state,
                             void* converted) override;
    void OnControlCallback(tEVT event, uint32_t flags, uint32_t controlId, uint32_t memberId, KyControl* control,
                           void* converted) override;
    void OnSurfaceCallback(tEVT event, uint32_t value, void* converted) override;
    // Posts every key's LED value that can be read to the colour unit.
    void Refresh() override;

private:
    struct Notice {
        int32_t item, index, value;
    };

    // Posted calls (worker thread, app lock).
    void SetKeyLed(int32_t key, int32_t value);
    void SetGradeMode(bool on);
    void ApplyModeKey(int32_t key);
    void NotifyItem(int32_t item, int32_t index);
    void Fire(const Notice& notice);
    void InjectMouse(int32_t dx, int32_t dy, uint32_t flags, int32_t wheel);

    // The primitives fixed at construction; null when they cannot be had.
    KyPrimitiveControl* KeyPrimitive(int32_t key, int primitive) const;
    KyPrimitiveControl* KnobPrimitive(int32_t knob, int primitive) const;

    const std::shared_ptr<CColorGraderHost> host_;
    std::array<std::shared_ptr<KyControlTrackball>, kTrackballCount> trackballs_;
    std::shared_ptr<KyControlKnobCellArray> knobArray_;
    std::array<std::shared_ptr<KyControlSwitch>, kKeyCount> keys_;
    std::array<std::shared_ptr<KyControlTextDisplay>, kColumnCount> upperDisplays_;
    std::array<std::shared_ptr<KyControlTextDisplay>, kColumnCount> lowerDisplays_;
    std::array<std::shared_ptr<KyControlKnobCell>, kKnobCount> knobs_;
    // The knob cells' member ids in the knob array; -1 for one not pushed.
    std::array<int64_t, kKnobCount> knobMemberIds_{};
    // Ball (primitive 0) and ring (primitive 5) of each trackball.
    std::array<std::array<KyPrimitiveControl*, 2>, kTrackballCount> ballPrimitives_{};
    std::array<std::array<KyPrimitiveControl*, 4>, kKnobCount> knobPrimitives_{};
    std::array<std::array<KyPrimitiveControl*, 2>, kKeyCount> keyPrimitives_{};

    std::array<bool, kColumnCount> lowerShown_ KY_GUARDED_BY(lock_){};
    std::shared_ptr<KyProcessorBrowser> processor_ KY_GUARDED_BY(lock_);
    CArrayChangeCount arrayChanges_ KY_GUARDED_BY(lock_);
    bool mouseMode_ KY_GUARDED_BY(lock_) = false;

    std::mutex slotsMutex_;
    std::vector<std::weak_ptr<ChangeSlot>> slots_;
    KyLock heldLock_{"colour grader held notices"};
    std::vector<Notice> held_ KY_GUARDED_BY(heldLock_);
};

template <size_t N>
int32_t CKySurfaceQV2ColorGrader::TableValue(const std::array<int32_t, N>& table, int32_t count)
{
    // The magnitude in unsigned arithmetic: -2^31 has no signed one.
    const uint32_t magnitude = count < 0 ? 0u - static_cast<uint32_t>(count) : static_cast<uint32_t>(count);
    const int32_t value = table[magnitude < N ? magnitude : N - 1];
    return count < 0 ? -value : value;
}
