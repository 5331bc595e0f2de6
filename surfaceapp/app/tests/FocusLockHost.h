// FocusLockHost: the application's side of the surface lock table in the
// tests: the focus the test sets, one bound workstation, a unit on every
// section, command sets loaded nowhere.
#pragma once

#include <string>

#include "platform/KyText.h"
#include "surfaceapp/node/CSurfaceLockTable.h"

class FocusLockHost : public CSurfaceLockHost {
public:
    void GetFocusedAppInfo(CAppInfo& app) override { app = focused; }
    std::string GetBoundInstanceID() override { return "RAZEV_Workstation ws1"; }
    std::string GetFocusedNodeName() override { return KyNarrowString(focused.application); }
    bool SectionHasUnit(int32_t) override { return true; }
    void LoadCommandSet(const CAppInfo&) override {}
    CAppInfo focused;
};
