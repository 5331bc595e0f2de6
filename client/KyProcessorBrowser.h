// The browser wrappers of a remote processor (its controls, their lookup and
// the assignment of the whole processor to a surface) and of a remote surface.
#pragma once

#include <cstdint>
#include <vector>

#include "client/KyBrowser.h"
#include "client/KyBrowserEntries.h"
#include "client/RazevWrapperMethods.h"

class KyControlBrowser;
class KyRefCountedObj;

class KyProcessorBrowser : public KyBrowser {
public:
    KyProcessorBrowser() = default;
    explicit KyProcessorBrowser(void* object) : KyBrowser(object) {}
    ~KyProcessorBrowser() override = default;

    // AssignToSurface: assigns the browsed processor to the client's surface (any wrapper of a library surface).
    RAZEV_WRAPPER_METHODS(KyProcessorBrowser);
    // The browser of the control at `index` (the caller's); null when the
    // library handed out none.
    tERR GetOneContainedControl(int32_t index, KyControlBrowser*& control);
    // The first control with that layout name code or control type: 45 when
    // the export cannot be bound; the entry is written only on 0.
    tERR GetContainedControlByLayoutName(int32_t layoutName, OneKyControlBrowserEntryW& entry);
    tERR GetContainedControlByControlType(int32_t controlType, OneKyControlBrowserEntryW& entry);
    // Every control: 45 when the export cannot be bound; the list is
    // replaced only when the library answers 0.
    tERR GetAllContainedControls(std::vector<OneKyControlBrowserEntryW>& controls);
};

class KySurfaceBrowser : public KyBrowser {
public:
    KySurfaceBrowser() = default;
    explicit KySurfaceBrowser(void* object) : KyBrowser(object) {}
    ~KySurfaceBrowser() override = default;
};
