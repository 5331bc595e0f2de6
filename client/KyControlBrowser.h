// The browser wrappers of a control of a remote processor or surface: its
// type, primitives, members and assignment, and the four control kinds with
// operations of their own (switch, dual joystick, multi-meter, knob-cell
// array).
#pragma once

#include <cstdint>
#include <vector>

#include "client/KyBrowser.h"
#include "client/KyBrowserEntries.h"
#include "client/RazevWrapperMethods.h"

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

    // GetPeerKnobCell: not provided for a plain control browser: 5 and null (no wrapper is made).
    RAZEV_WRAPPER_METHODS(KyControlBrowser);
    // The name is the method's own copy; the library receives a copy of it
    // that it releases itself.
    tERR GetAttributeForContainedPrimitiveStringInt32(int32_t index, tString name, int32_t& value);
    tERR GetAttributeForContainedPrimitiveStringString(int32_t index, tString name, tString& value);
    // The browser of the member at `index` (the caller's); null when the
    // library handed out none.
    tERR GetOneContainedControl(int32_t index, KyControlBrowser*& control);
    // The three lists: 45 when the export cannot be bound; the list is
    // replaced only when the library answers 0.
    tERR GetAllContainedControls(std::vector<OneKyControlBrowserEntryW>& controls);
    tERR GetAllContainedPrimitiveControls(std::vector<OneKyPrimitiveControlBrowserEntryW>& primitives);
    tERR GetInfoForAllContainedControls(std::vector<tOneKyControlInfo>& infos);
};

class KyControlSwitchBrowser : public KyControlBrowser {
public:
    KyControlSwitchBrowser() = default;
    explicit KyControlSwitchBrowser(void* object) : KyControlBrowser(object) {}
    ~KyControlSwitchBrowser() override = default;

    RAZEV_WRAPPER_METHODS(KyControlSwitchBrowser);
};

class KyControlDualJoystickBrowser : public KyControlBrowser {
public:
    KyControlDualJoystickBrowser() = default;
    explicit KyControlDualJoystickBrowser(void* object) : KyControlBrowser(object) {}
    ~KyControlDualJoystickBrowser() override = default;

    RAZEV_WRAPPER_METHODS(KyControlDualJoystickBrowser);
};

class KyControlMultiMeterBrowser : public KyControlBrowser {
public:
    KyControlMultiMeterBrowser() = default;
    explicit KyControlMultiMeterBrowser(void* object) : KyControlBrowser(object) {}
    ~KyControlMultiMeterBrowser() override = default;

    RAZEV_WRAPPER_METHODS(KyControlMultiMeterBrowser);
};

class KyControlKnobCellArrayBrowser : public KyControlBrowser {
public:
    // How a local knob-cell array is laid onto a page (passed as it is).
    using tPageType = int32_t;

    KyControlKnobCellArrayBrowser() = default;
    explicit KyControlKnobCellArrayBrowser(void* object) : KyControlBrowser(object) {}
    ~KyControlKnobCellArrayBrowser() override = default;

    RAZEV_WRAPPER_METHODS(KyControlKnobCellArrayBrowser);
    // The cell's peer knob cell and child array, through the lookup rule
    // (a wrapper registered before is handed back).
    using KyControlBrowser::GetPeerKnobCell;
    tERR GetPeerKnobCell(uint32_t cell, KyControlBrowser*& peer);
    tERR GetChild(uint32_t cell, KyControlKnobCellArrayBrowser*& child);
    tERR EngageChildIfOneExists(uint32_t cell, bool& engaged, KyControlKnobCellArrayBrowser*& child);
    tERR AssignToTheseIndices(KyControl& localArray, const std::vector<int>& indices);
    tERR AssignToTheseIDs(KyControl& localArray, const std::vector<int>& ids);
    // The page breaks: the list is replaced whatever the library answered
    // (empty when it wrote none); untouched only when the export cannot be
    // bound.
    tERR GetPages(std::vector<unsigned int>& pages);
    tERR GetConfigPages(std::vector<unsigned int>& pages);
};
