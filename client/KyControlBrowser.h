// The browser wrappers of a control of a remote processor or surface: its
// type, primitives, members and assignment, and the four control kinds with
// operations of their own (switch, dual joystick, multi-meter, knob-cell
// array).
#pragma once

#include <cstdint>
#include <vector>

#include "client/KyBrowser.h"
#include "client/KyBrowserEntries.h"

class KyControl;
class KyControlKnobCellArrayBrowser;

class KyControlBrowser : public KyBrowser {
public:
    KyControlBrowser() = default;
    explicit KyControlBrowser(void* object) : KyBrowser(object) {}
    ~KyControlBrowser() override = default;

    // One contained control as GetInfoForAllContainedControls reports it
    // (the callback record of kind 18 has a form of the same name of its
    // own, at namespace scope).
    using tOneKyControlInfo = KyControlBrowserInfo;

    tERR GetControlType(int32_t& type);
    tERR GetContainedPrimitiveControlCount(int32_t& count);
    tERR GetAttributeForContainedPrimitiveAtribIDInt32(int32_t index, int32_t id, int32_t& value);
    tERR GetAttributeForContainedPrimitiveAtribIDString(int32_t index, int32_t id, tString& value);
    // The name is the method's own copy; the library receives a copy of it
    // that it releases itself.
    tERR GetAttributeForContainedPrimitiveStringInt32(int32_t index, tString name, int32_t& value);
    tERR GetAttributeForContainedPrimitiveStringString(int32_t index, tString name, tString& value);
    tERR GetContainedControlCount(int32_t& count);
    // The browser of the member at `index` (the caller's); null when the
    // library handed out none.
    tERR GetOneContainedControl(int32_t index, KyControlBrowser*& control);
    // The three lists: 45 when the export cannot be bound; the list is
    // replaced only when the library answers 0.
    tERR GetAllContainedControls(std::vector<OneKyControlBrowserEntryW>& controls);
    tERR GetAllContainedPrimitiveControls(std::vector<OneKyPrimitiveControlBrowserEntryW>& primitives);
    tERR GetInfoForAllContainedControls(std::vector<tOneKyControlInfo>& infos);
    tERR AssignToControl(KyControl& control);
    tERR AssignToControlBrowser(KyControlBrowser& other);
    tERR GetAssignedMemberControlID(uint32_t& id);
    tERR GetHasPeer(bool& hasPeer, uint32_t& id);
    tERR GetIsPeer(bool& isPeer, uint32_t& id);
    // Not provided for a plain control browser: 5 and null (no wrapper is made).
    tERR GetPeerKnobCell(KyControlBrowser*& peer, uint32_t& id);
    tERR GetHasChild(bool& hasChild);
    tERR GetChildKnobCellArray(KyControlKnobCellArrayBrowser*& child);
    tERR RefreshFromRemote();
    void SyncControl();
    void SyncPrimitiveControl(uint32_t index);
};

class KyControlSwitchBrowser : public KyControlBrowser {
public:
    KyControlSwitchBrowser() = default;
    explicit KyControlSwitchBrowser(void* object) : KyControlBrowser(object) {}
    ~KyControlSwitchBrowser() override = default;

    tERR GetSwitchMode(int32_t& mode);
};

class KyControlDualJoystickBrowser : public KyControlBrowser {
public:
    KyControlDualJoystickBrowser() = default;
    explicit KyControlDualJoystickBrowser(void* object) : KyControlBrowser(object) {}
    ~KyControlDualJoystickBrowser() override = default;

    tERR GetJoystick1Used(bool& used);
};

class KyControlMultiMeterBrowser : public KyControlBrowser {
public:
    KyControlMultiMeterBrowser() = default;
    explicit KyControlMultiMeterBrowser(void* object) : KyControlBrowser(object) {}
    ~KyControlMultiMeterBrowser() override = default;

    tERR GetMasterMeterType(int32_t& type);
};

class KyControlKnobCellArrayBrowser : public KyControlBrowser {
public:
    // How a local knob-cell array is laid onto a page (passed as it is).
    using tPageType = int32_t;

    KyControlKnobCellArrayBrowser() = default;
    explicit KyControlKnobCellArrayBrowser(void* object) : KyControlBrowser(object) {}
    ~KyControlKnobCellArrayBrowser() override = default;

    tERR GetKnobCellOrder(int32_t& order);
    tERR GetPeerSubstituteSwitch(int32_t& id);
    // The cell's peer knob cell and child array, through the lookup rule
    // (a wrapper registered before is handed back).
    using KyControlBrowser::GetPeerKnobCell;
    tERR GetPeerKnobCell(uint32_t cell, KyControlBrowser*& peer);
    tERR GetChild(uint32_t cell, KyControlKnobCellArrayBrowser*& child);
    tERR EngageChildIfOneExists(uint32_t cell, bool& engaged, KyControlKnobCellArrayBrowser*& child);
    tERR RefreshFromRemote();
    tERR AssignToPage(KyControl& localArray, int32_t page, tPageType pageType);
    tERR AssignToTheseIndices(KyControl& localArray, const std::vector<int>& indices);
    tERR AssignToTheseIDs(KyControl& localArray, const std::vector<int>& ids);
    // The page breaks: the list is replaced whatever the library answered
    // (empty when it wrote none); untouched only when the export cannot be
    // bound.
    tERR GetPages(std::vector<unsigned int>& pages);
    tERR GetConfigPages(std::vector<unsigned int>& pages);
};
