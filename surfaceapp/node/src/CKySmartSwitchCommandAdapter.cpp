/*
 * Lets a command drive one switch in the smart-key area of a model section, whichever node serves
 * that section at the moment. The section is remembered until the next Rebind, but node and area
 * are looked up afresh for each operation, under the global application lock. Bind and Unbind
 * store the switch index that Execute and GetLedState then use, so a binding has to come first.
 */
#include "CKySmartSwitchCommandAdapter.h"

#include "surfaceapp/model/CQV2Surface.h"
#include "surfaceapp/node/CKyNodeManager.h"
#include "surfaceapp/node/CKyNodeQV2.h"
#include "surfaceapp/runtime/KyAppLock.h"
#include "surfaceapp/sections/CKySurfaceQV2SmartKeyArea.h"

CKySmartSwitchCommandAdapter::CKySmartSwitchCommandAdapter(int32_t sectionKind) : sectionKind_(sectionKind)
{
    Rebind();
}

CKySmartSwitchCommandAdapter::~CKySmartSwitchCommandAdapter() = default;

bool CKySmartSwitchCommandAdapter::Rebind()
{
    CQV2Surface* root = CQV2Surface::Current();
    section_ = root != nullptr ? root->GetFirstSectionOfType(sectionKind_) : nullptr;
    return true;
}

// Callers hold the global application lock. Node may be set even when the area returned is null,
// so the return value is the one to test.
CKySurfaceQV2SmartKeyArea* CKySmartSwitchCommandAdapter::FindArea(CKyNodeQV2*& node)
{
    node = nullptr;
    CKyNodeManager* manager = CKyNodeManager::Instance();
    if (manager == nullptr || section_ == nullptr)
        return nullptr;
    const int32_t index = section_->GetRegistrationIndex();
    if (!manager->HasNodeForUnit(index))
        return nullptr;
    node = manager->GetNodeForUnit(index);
    return node != nullptr ? node->GetSmartKeyArea(index) : nullptr;
}

CKySurfaceQV2SmartKeyArea* CKySmartSwitchCommandAdapter::GetArea()
{
    KyScopedLock held(KyGlobalAppLock());
    CKyNodeQV2* node = nullptr;
    return FindArea(node);
}

uint32_t CKySmartSwitchCommandAdapter::Bind(CQVSurfaceControl* control, const std::u16string& path, int32_t layer)
{
    KyScopedLock held(KyGlobalAppLock());
    CKyNodeQV2* node = nullptr;
    CKySurfaceQV2SmartKeyArea* area = FindArea(node);
    if (area == nullptr)
        return kNothingFound;
    switchIndex_ = area->BindSmartSwitch(control, path, layer);
    // An index of -1 means the area took no binding; it is stored all the same and replaces the
    // earlier one.
    return switchIndex_ != -1 ? 0 : kBindFailed;
}

uint32_t CKySmartSwitchCommandAdapter::Unbind(CQVSurfaceControl* control, const std::u16string& /*path*/, int32_t layer)
{
    KyScopedLock held(KyGlobalAppLock());
    CKyNodeQV2* node = nullptr;
    CKySurfaceQV2SmartKeyArea* area = FindArea(node);
    if (area == nullptr)
        return kNothingFound;
    switchIndex_ = area->UnbindSmartSwitch(control, layer);
    return kUnbound;
}

uint32_t CKySmartSwitchCommandAdapter::Execute(const uint16_t* keyState)
{
    KyScopedLock held(KyGlobalAppLock());
    CKyNodeQV2* node = nullptr;
    CKySurfaceQV2SmartKeyArea* area = FindArea(node);
    if (area == nullptr)
        return kNothingFound;
    // A missing key state counts as a release, just like 0.
    area->PressSmartSwitch(switchIndex_, keyState != nullptr && *keyState != 0);
    return 0;
}

bool CKySmartSwitchCommandAdapter::GetLedState()
{
    KyScopedLock held(KyGlobalAppLock());
    CKyNodeQV2* node = nullptr;
    CKySurfaceQV2SmartKeyArea* area = FindArea(node);
    // Without an area the LED reads as off.
    return area != nullptr && area->GetSmartSwitchLed(switchIndex_);
}
