// CQVSurfaceControl: a node of the process's one control tree (the model
// root, sections, groups and the controls of the units): its name and path,
// its children, its hardware address on a unit link, and its behaviour: the
// input hooks a personality installs and, per modifier layer, the command
// sets that run when no hook takes an event.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/KyLock.h"
#include "surfaceapp/controls/CDeferredOutput.h"
#include "surfaceapp/controls/CQVCommandSet.h"

class CControlInterceptor;

// Where a control sits on a unit: the unit link's connection number (a
// process-wide count from 1; the hardware adapter finds the live link by it,
// so output for a link that is gone finds none and is dropped), the ids of
// the unit's wire protocol and the control's capability bits (bits 0 to 2
// choose the two-colour LED rules).
struct tControlAddress {
    int32_t connection = 0;
    int32_t section = 0;
    int32_t control = 0;
    int32_t primitive = 0;
    uint32_t capabilities = 0;
    bool operator==(const tControlAddress&) const = default;
};

class CQVSurfaceControl {
public:
    // Type codes.
    static constexpr int kTypeRoot = 0;  // the model root and the null control
    static constexpr int kTypeSection = 1;
    static constexpr int kTypeKnob = 2;
    static constexpr int kTypeKnobCell = 3;
    static constexpr int kTypeFader = 4;
    static constexpr int kTypeFaderStrip = 5;
    static constexpr int kTypeSmartSwitch = 8;
    static constexpr int kTypeSwitch = 9;
    static constexpr int kTypeLed = 10;
    static constexpr int kTypeMeter = 11;
    static constexpr int kTypeText = 12;
    static constexpr int kTypeWheel = 13;
    static constexpr int kTypeTrackball = 14;

    // Flags.
    static constexpr uint32_t kFlagNotOwnedByParent = 1u << 31;  // held through a shared pointer elsewhere
    static constexpr uint32_t kFlagBankBindable = 1u << 2;
    static constexpr uint32_t kFlagSoftKeySection = 1u << 1;
    static constexpr uint32_t kFlagFaderOrNull = 1u << 0;

    // A hook: (value, hook context) -> true when it took the event.
    using Hook = std::function<bool(int32_t value, int32_t context)>;

    // Appends the new control to parent's children (parent owns it unless
    // flags has kFlagNotOwnedByParent). Below sections it takes the highest
    // layer of the outermost section above it. hookCount below 0 counts as 0.
    CQVSurfaceControl(const char* name, CQVSurfaceControl* parent, int32_t hookCount, uint32_t flags);
    // Leaves the deferred output, deletes the children it owns (those owned
    // elsewhere are left without a parent) and leaves its parent's children.
    virtual ~CQVSurfaceControl();
    CQVSurfaceControl(const CQVSurfaceControl&) = delete;
    CQVSurfaceControl& operator=(const CQVSurfaceControl&) = delete;

    virtual CQVSurfaceControl* GetParent() const { return parent_; }
    virtual int GetChildCount() const { return static_cast<int>(children_.size()); }
    // Null when i is out of range.
    virtual CQVSurfaceControl* GetChild(int i) const;
    virtual int GetType() const = 0;
    const std::string& GetName() const { return name_; }
    const std::string& GetPath() const { return path_; }
    bool IsBankBindable() const { return bankBindable_; }
    void SetUserFlag(bool on) { userFlag_ = on; }
    bool GetUserFlag() const { return userFlag_; }
    uint32_t GetFlags() const { return flags_; }
    // Switches show a mode on their LED; 0 and nothing elsewhere.
    virtual int SetLedMode(int mode);
    void SetNumber(int32_t number) { number_ = number; }
    int32_t GetNumber() const { return number_; }
    void SetIndex(int32_t index) { index_ = index; }
    int32_t GetIndex() const { return index_; }

    // Repeat values of a layer: kept by smart switches; false, nothing and 0 here.
    virtual bool IsRepeating(int layer) const;
    virtual void SetRepeatDelay(int32_t value, int layer);
    virtual int32_t GetRepeatDelay(int layer) const;
    virtual void SetRepeatFrequency(int32_t value, int layer);
    virtual int32_t GetRepeatFrequency(int layer) const;

    // Command sets by layer and set index. An empty set stores the shared
    // null set; a layer or index out of range stores nothing.
    virtual void SetCommandSet(int index, std::shared_ptr<CQVCommandSet> set);
    void SetCommandSet(int index, std::shared_ptr<CQVCommandSet> set, int layer);
    // Every place of every layer back to the shared null set.
    virtual void ResetCommandSets();
    // The number of sets of the layer (0 for a layer it does not have).
    int GetCommandSetCount(int layer) const;
    virtual int GetCommandSetCount() const { return GetCommandSetCount(0); }
    // Empty when the layer or the index is out of range.
    std::shared_ptr<CQVCommandSet> GetCommandSet(int layer, int index) const;
    // Sets the highest layer, appends highest + 1 layers of null sets after
    // those it has and resets every set. A negative highest is ignored.
    void SetLayerCount(int highest);
    int GetHighestLayer() const { return highestLayer_; }
    // The layer input runs through: the current modifier layer when the
    // control has it, else 0.
    int GetInputLayer() const;
    // True when a set of the layer holds a command of type (inside compound
    // commands too); false for a layer it does not have.
    bool HasCommandOfType(uint32_t type, int layer) const;
    // True when the layer's first set is not empty.
    bool HasBoundCommands(int layer) const;

    // Hooks: slot out of range is ignored, and so is an empty hook.
    void SetHook(int slot, Hook hook);
    // False for a slot out of range; else the hook's answer for (value, hook context).
    bool CallHook(int slot, int32_t value) const;
    void SetHookContext(int32_t context) { hookContext_ = context; }
    int32_t GetHookContext() const { return hookContext_; }

    // The hardware address; false, address untouched, when it has none.
    void SetHardwareAddress(const tControlAddress& address);
    bool GetHardwareAddress(tControlAddress& address) const;
    // Forgets the address of this control and of every control below it.
    void ClearHardwareAddress();

    // Removes child from the children (deleting it unless it is owned
    // elsewhere, when it is left without a parent); a pointer that is no
    // child is ignored.
    void RemoveChild(CQVSurfaceControl* child);
    // The descendant at path ("Knob/Center Switch"): each part names a child
    // of the control before it, the first child of that name; null when
    // there is none.
    CQVSurfaceControl* FindControl(const std::u16string& path) const;

    virtual void ClearLabel(bool deferred);
    virtual void SetPosition(uint16_t position);
    // When refresh is enabled: BeginRefresh, the children's Refresh, EndRefresh.
    virtual void Refresh();
    virtual void EnableRefresh() { refreshEnabled_ = true; }
    virtual void DisableRefresh() { refreshEnabled_ = false; }
    virtual int32_t GetId() const { return id_; }
    // Sends what the control's output has pending (the deferred-output task calls it).
    virtual void FlushOutput() {}
    virtual void BeginRefresh() {}
    virtual void EndRefresh() {}

    // Queues the control for the deferred-output task.
    void DeferOutput() { CDeferredOutput::Defer(this); }

protected:
    // The input dispatch of every kind: holding lock (when one is given),
    // offer the event to the interceptors, then to hook hookSlot with
    // hookValue, then perform command slot commandSlot of the set at
    // setIndex of the input layer with word. The set's status, or 0 when
    // something before it took the event.
    int Dispatch(KyLock* lock, const std::function<bool(CControlInterceptor&)>& offer, int hookSlot, int32_t hookValue,
                 int setIndex, int commandSlot, uint64_t word);

private:
    friend void CDeferredOutput::Defer(CQVSurfaceControl*);
    friend void CDeferredOutput::FlushAll();

    // The control and the children it owns, out of the deferred output.
    static void WithdrawFromDeferredOutput(CQVSurfaceControl& control);
    void FillLayers(int count);

    bool hasAddress_ = false;
    tControlAddress address_;
    CQVSurfaceControl* parent_;  // cleared when the parent goes before a child it does not own
    std::vector<CQVSurfaceControl*> children_;
    const std::string name_;
    std::string path_;
    const int32_t hookCount_;
    const uint32_t flags_;
    std::vector<std::vector<std::shared_ptr<CQVCommandSet>>> layers_;
    std::vector<Hook> hooks_;
    bool deferred_ = false;  // guarded by the deferred-output lock
    bool refreshEnabled_ = true;
    const bool bankBindable_;
    bool userFlag_ = false;
    int32_t hookContext_ = 0;
    int32_t number_ = -1;
    int32_t index_ = -1;
    int32_t highestLayer_ = 0;
    const int32_t id_;
};

// The one control that stands for no control ("Null Control").
class CQVNullSurfaceControl : public CQVSurfaceControl {
public:
    static CQVNullSurfaceControl& Instance();

    using CQVSurfaceControl::GetCommandSetCount;
    using CQVSurfaceControl::SetCommandSet;

    CQVSurfaceControl* GetParent() const override { return nullptr; }
    int GetChildCount() const override { return 0; }
    CQVSurfaceControl* GetChild(int) const override { return nullptr; }
    int GetType() const override { return kTypeRoot; }
    int32_t GetId() const override { return 0; }
    void SetCommandSet(int, std::shared_ptr<CQVCommandSet>) override {}
    void ResetCommandSets() override {}
    int GetCommandSetCount() const override { return 0; }
    void Refresh() override {}
    void EnableRefresh() override {}
    void DisableRefresh() override {}
    void ClearLabel(bool) override {}

private:
    CQVNullSurfaceControl();
};
