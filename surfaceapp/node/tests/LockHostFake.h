// Test helper: the application's side of the surface lock table: the
// focused application and bound workstation the test sets, the transport
// unit it says is there, and the command sets it was asked to load.
#pragma once

#include <mutex>
#include <string>
#include <vector>

#include "platform/KyText.h"
#include "surfaceapp/node/CSurfaceLockTable.h"

namespace NodeTest {

class FakeHost : public CSurfaceLockHost {
public:
    void GetFocusedAppInfo(CAppInfo& app) override
    {
        std::lock_guard<std::mutex> held(mutex);
        app = focused;
    }
    std::string GetBoundInstanceID() override
    {
        std::lock_guard<std::mutex> held(mutex);
        return bound;
    }
    std::string GetFocusedNodeName() override
    {
        std::lock_guard<std::mutex> held(mutex);
        return KyNarrowString(focused.application);
    }
    bool SectionHasUnit(int32_t index) override
    {
        std::lock_guard<std::mutex> held(mutex);
        return index == 2 && transportUnit;
    }
    void LoadCommandSet(const CAppInfo& app) override
    {
        std::lock_guard<std::mutex> held(mutex);
        loaded.push_back(KyNarrowString(app.application));
    }

    std::mutex mutex;
    CAppInfo focused;
    std::string bound = "RAZEV_Workstation ws1";
    bool transportUnit = false;
    std::vector<std::string> loaded;
};

}  // namespace NodeTest
