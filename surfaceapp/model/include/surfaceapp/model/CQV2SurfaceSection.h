// CQV2SurfaceSection: the controls of one area of a unit, bound to the
// AppSet section of its type: it installs the command sets, labels and
// repeat values of the AppSet section's current bank on its controls, per
// control name and modifier layer, switches banks and lights its keys from
// what the bank binds. Shared pointers own it; its parent never deletes it.
#pragma once

#include <cstdint>
#include <memory>

#include "surfaceapp/controls/CQVSurfaceControl.h"
#include "surfaceapp/controls/CQVSurfaceControlSmartSwitch.h"
#include "surfaceapp/controls/CQVSurfaceControlSwitch.h"
#include "surfaceapp/model/CQVAppSetSection.h"

class CQV2SurfaceSection : public CQVSurfaceControl {
public:
    // Modes: bound commands attached, or installed without attaching while
    // the keys show the entries' states. Other values are only stored.
    static constexpr int kModeNormal = 0;
    static constexpr int kModeShowStates = 1;
    // SelectBank flags: notify the application before and after; select the
    // bank in the editing view as well.
    static constexpr int kSelectNotify = 2;
    static constexpr int kSelectBothViews = 4;

    // sectionType: the index into the root's lists by type, -1 for none.
    // flags gains kFlagNotOwnedByParent. The children built after take
    // highestLayer. secondNumber is the section's surface group (2 for the
    // transport unit's sections, 0 for the others).
    CQV2SurfaceSection(const char* name, CQVSurfaceControl* parent, int32_t sectionType, uint32_t flags,
                       int highestLayer, int32_t secondNumber);
    // Unbinds the bank, clears what the bank put on the bindable children
    // and lets go of the AppSet section.
    ~CQV2SurfaceSection() override;

    int GetType() const override { return kTypeSection; }
    int32_t GetSectionType() const { return sectionType_; }
    int32_t GetRegistrationIndex() const { return registrationIndex_; }
    void SetRegistrationIndex(int32_t index) { registrationIndex_ = index; }
    int32_t GetSecondNumber() const { return secondNumber_; }
    int GetMode() const { return mode_; }
    // The surface group of the units that show the section (0 entire
    // surface, 1 monitor and control room, 2 transport).
    int32_t GetSurfaceGroup() const { return surfaceGroup_; }
    void SetSurfaceGroup(int32_t group) { surfaceGroup_ = group; }

    // Leaving normal mode for mode 1 detaches the bound commands; mode 0
    // after another re-selects the current bank with flags 3.
    virtual void SetMode(int mode);
    virtual bool GetSectionFlag() const { return sectionFlag_; }
    // Stores the section and the context. Binding another section first
    // unbinds the old one's bank and clears its labels from the keys.
    virtual void SetAppSetSection(std::shared_ptr<CQVAppSetSection> section, uint64_t context);
    virtual std::shared_ptr<CQVAppSetSection> GetAppSetSection() const { return appSet_; }
    uint64_t GetAppSetContext() const { return appSetContext_; }
    // Under the global application lock: the AppSet section's bank in view
    // 0, 0 without an AppSet section.
    virtual int GetCurrentBank();
    virtual void NextBank();
    virtual void PreviousBank();
    // Under the global application lock, with an AppSet section: nothing for
    // a bank outside the section's banks; else unbinds the current bank,
    // selects bank, binds it and lights the keys, telling the application
    // before and after with kSelectNotify. A section without banks unbinds
    // everything.
    virtual void SelectBank(int bank, int flags);
    // Unbinds the bank, then clears the command sets and layer labels of the
    // bindable children, and with clearLabels their shown labels.
    virtual void UnbindAll(bool clearLabels);
    virtual CQVSurfaceControlSwitch* GetSwitch(int /*i*/) const { return nullptr; }
    virtual int GetKeyCount() const { return 0; }
    virtual CQVSurfaceControlSmartSwitch* GetKey(int /*i*/) const { return nullptr; }
    virtual void ShowBankLeds(int selected);
    virtual void Reset() {}
    virtual int GetSwitchCount() const { return 0; }
    virtual int GetFirstSwitch() const { return 0; }
    // Lights keys that run a key command and no protocol command.
    virtual void UpdateKeyLeds() {}

    // attach: installs the current bank's entries on the bindable children
    // (a child without an entry is cleared); else detaches them.
    void BindBank(bool attach);
    // One entry on control and, by child index, its sub-entries on the
    // control's children.
    void BindEntry(const CQVAppSetControlEntry& entry, CQVSurfaceControl& control, int layer);
    void UnbindEntry(const CQVAppSetControlEntry& entry, CQVSurfaceControl& control, int layer);
    // Detaches every command set of the layer of control and its subtree.
    void DetachCommands(CQVSurfaceControl& control, int layer);
    // Binds entry anew on the child at childIndex (nothing when there is none).
    void RebindChild(const CQVAppSetControlEntry& entry, int childIndex);
    // In mode 1: each entry's state on its key.
    void UpdateSwitchLeds();

private:
    bool HasUsableAppSet() const;
    // A smart switch repeats (mode 3) when the entry says so, else mode 0.
    void ApplyRepeatState(const CQVAppSetControlEntry& entry, CQVSurfaceControl& control);
    // Clears what a bank put on the layer of control: its sets and labels,
    // and its shown label when input runs through the layer.
    void ClearLayer(CQVSurfaceControl& control, int layer);

    int mode_ = -1;
    bool sectionFlag_ = false;
    std::shared_ptr<CQVAppSetSection> appSet_;
    uint64_t appSetContext_ = 0;
    const int32_t sectionType_;
    int32_t registrationIndex_ = -1;
    int32_t surfaceGroup_ = 0;
    const int32_t secondNumber_;
};
