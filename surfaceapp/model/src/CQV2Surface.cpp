/*
 * Holds the root of the surface's control tree and registers its sections twice: in a list per
 * section type and in one list by order of registration. The fader, transport wheel and control
 * wheel sections live as long as the root; Reset empties both registries and enters these three
 * again. Registry access runs under the global app lock, while the current root is a separate
 * atomic pointer.
 */
#include "surfaceapp/model/CQV2Surface.h"

#include <atomic>

#include "surfaceapp/controls/CSurfaceHWAdapter.h"
#include "surfaceapp/runtime/KyAppLock.h"

namespace {

std::atomic<CQV2Surface*> g_current{nullptr};

// The lists grow by whole steps, so they can end in null slots; sectionCount_, not the list size,
// tells how many registrations there are.
constexpr size_t kTypeListStep = 4;
constexpr size_t kIndexListStep = 8;

}  // namespace

CQV2Surface::CQV2Surface() : CQVSurfaceControl("/QV", nullptr, 0, 0)
{
    // The sections flag themselves as not owned by their parent, so these shared pointers keep
    // them alive. Reset uses all three and has to come after them.
    fader_ = std::make_shared<CQV2SurfaceSectionFader>(this);
    transportWheel_ = std::make_shared<CQV2SurfaceSectionTransportUnitWheel>(this);
    controlWheel_ = std::make_shared<CQV2SurfaceSectionControlWheel>(this);
    Reset();
}

CQV2Surface::~CQV2Surface()
{
    CQV2Surface* self = this;
    // Clears the current root only if it is still this one. A failed exchange overwrites its first
    // argument, hence the local copy of this.
    g_current.compare_exchange_strong(self, nullptr);
    // An adapter that kept this root lets go of it before it is gone.
    CSurfaceHWAdapter::Current().DetachSurface(this);
    // The sections leave the children before the base lets go of them.
    KyScopedLock held(KyGlobalAppLock());
    for (auto& list : byType_)
        list.clear();
    byIndex_.clear();
    fader_.reset();
    transportWheel_.reset();
    controlWheel_.reset();
}

void CQV2Surface::Reset()
{
    KyScopedLock held(KyGlobalAppLock());
    ResetCommandSets();
    for (auto& list : byType_)
        list.clear();
    // Sections may outlive their registration, so each one's index is taken back before the list
    // forgets it. The null check is for the unused slots at the end.
    for (const auto& section : byIndex_)
        if (section)
            section->SetRegistrationIndex(-1);
    byIndex_.clear();
    sectionCount_ = 0;
    fader_->Reset();
    AddSection(fader_, 0);
    AddSection(transportWheel_, 0);
    AddSection(controlWheel_, 0);
    // Attached last, when the three sections are registered again.
    CSurfaceHWAdapter::Current().AttachSurface(this);
}

// Returns the registration index, or -1 when refused. A section whose type is outside the type
// lists, such as -1, goes only into the registration list, and its indexInType is ignored.
int32_t CQV2Surface::AddSection(const std::shared_ptr<CQV2SurfaceSection>& section, int32_t indexInType)
{
    KyScopedLock held(KyGlobalAppLock());
    if (!section)
        return -1;
    const int32_t type = section->GetSectionType();
    const bool typed = type >= 0 && type < kTypeListCount;
    if (typed) {
        if (indexInType < 0 || indexInType >= kMaxIndexInType)
            return -1;
        auto& list = byType_[static_cast<size_t>(type)];
        // Index 5 in an empty list grows it to 4 and then to 8 slots; the slots in between stay
        // null until a section takes them.
        while (list.size() <= static_cast<size_t>(indexInType))
            list.resize(list.size() + kTypeListStep);
        list[static_cast<size_t>(indexInType)] = section;
    }
    if (static_cast<size_t>(sectionCount_) == byIndex_.size())
        byIndex_.resize(byIndex_.size() + kIndexListStep);
    byIndex_[static_cast<size_t>(sectionCount_)] = section;
    section->SetRegistrationIndex(sectionCount_);
    return sectionCount_++;
}

int32_t CQV2Surface::GetSectionCount() const
{
    KyScopedLock held(KyGlobalAppLock());
    return sectionCount_;
}

std::shared_ptr<CQV2SurfaceSection> CQV2Surface::GetSection(int32_t registrationIndex) const
{
    KyScopedLock held(KyGlobalAppLock());
    if (registrationIndex < 0 || registrationIndex >= sectionCount_)
        return nullptr;
    return byIndex_[static_cast<size_t>(registrationIndex)];
}

std::shared_ptr<CQV2SurfaceSection> CQV2Surface::GetFirstSectionOfType(int32_t type) const
{
    return GetSectionOfType(type, 0);
}

std::shared_ptr<CQV2SurfaceSection> CQV2Surface::GetSectionOfType(int32_t type, int32_t indexInType) const
{
    KyScopedLock held(KyGlobalAppLock());
    if (type < 0 || type >= kTypeListCount || indexInType < 0)
        return nullptr;
    const auto& list = byType_[static_cast<size_t>(type)];
    return static_cast<size_t>(indexInType) < list.size() ? list[static_cast<size_t>(indexInType)] : nullptr;
}

std::vector<std::shared_ptr<CQV2SurfaceSection>> CQV2Surface::GetSoftKeySections() const
{
    KyScopedLock held(KyGlobalAppLock());
    std::vector<std::shared_ptr<CQV2SurfaceSection>> sections;
    for (int32_t i = 0; i < sectionCount_; ++i) {
        // Needs no null check: AddSection refuses null and fills the slots below sectionCount_
        // without gaps.
        const auto& section = byIndex_[static_cast<size_t>(i)];
        if ((section->GetFlags() & kFlagSoftKeySection) != 0)
            sections.push_back(section);
    }
    return sections;
}

CQV2Surface* CQV2Surface::Current()
{
    return g_current.load();
}

void CQV2Surface::SetCurrent(CQV2Surface* root)
{
    g_current.store(root);
}
