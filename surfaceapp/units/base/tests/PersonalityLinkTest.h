// PersonalityLinkTest: a unit linked to its simulated counterpart and in
// "My Surfaces", with the units' hardware adapter, the model root and a
// fresh personality registry; the shift latch and modifier layer are reset
// before and after. A test adds its personality and builds the controls.
#pragma once

#include <functional>
#include <string>

#include "surfaceapp/controls/CModifierLayer.h"
#include "surfaceapp/hardware/CQV2HWAdapter.h"
#include "surfaceapp/hardware/QV2SurfaceList.h"
#include "surfaceapp/model/CQV2Surface.h"
#include "surfaceapp/node/tests/NodeTestFakes.h"
#include "surfaceapp/units/base/ShiftState.h"
#include "surfaceapp/units/base/SurfacePersonalityRegistry.h"
#include "surfaceapp/units/base/tests/UnitLinkFixture.h"

class PersonalityLinkTest : public UnitModelTest::SurfaceInfoLinkTest {
protected:
    PersonalityLinkTest(int type, const std::string& serviceName) : SurfaceInfoLinkTest(type, serviceName)
    {
        ShiftLatch() = LatchState();
        SetShiftLayerFlag(false);
        SurfacePersonalityRegistry::Delete();
        SurfacePersonalityRegistry::Instance();
        adapter_.SetUnitList(&mine_);
        CSurfaceHWAdapter::Install(&adapter_);
        CQV2Surface::SetCurrent(&root_);
        adapter_.AttachSurface(&root_);
        mine_.Add(unit_);
    }
    ~PersonalityLinkTest() override
    {
        SurfacePersonalityRegistry::Delete();
        adapter_.DetachSurface(&root_);
        CQV2Surface::SetCurrent(nullptr);
        CSurfaceHWAdapter::Install(nullptr);
        ShiftLatch() = LatchState();
        SetShiftLayerFlag(false);
        SetCurrentModifierLayer(0);
    }

    // Runs call on the worker thread holding the global application lock.
    void OnWorker(const std::function<void()>& call) { NodeTest::RunOnWorker(worker_, call); }

    CQV2HWAdapter adapter_;
    CQV2Surface root_;
    QV2SurfaceList mine_;
};
