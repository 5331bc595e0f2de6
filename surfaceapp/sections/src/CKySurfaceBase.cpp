/*
 * Holds the state common to the sections: enabled, frozen, assigned and kept-visible flags under
 * one section lock, plus the queue on which a section defers work. Events change the flags through
 * HandleSurfaceState, and PostSectionCall queues calls until CancelPosted closes the section. A
 * derived destructor has to call CancelPosted and EndLibraryCallbacks itself while its own members
 * still exist, as the base destructor runs too late for them.
 */
#include "surfaceapp/sections/CKySurfaceBase.h"

#include <utility>

#include "client/KyCallbackArgForms.h"
#include "platform/KyText.h"

CKySurfaceBase::CKySurfaceBase(const std::string& name, CSectionNode* node)
    : lock_("Section " + name), queueHelper_(std::make_unique<KyWorkQueueHelper>()), node_(node), name_(name)
{
    const tString wide = KyWideString(name);
    SetAttributeInt32String(kAttrSimpleFriendlyName, wide, 0);
    SetAttributeInt32String(kAttrSimpleUserVisibleName, wide, 0);
}

CKySurfaceBase::~CKySurfaceBase()
{
    CancelPosted();
    EndLibraryCallbacks();
}

void CKySurfaceBase::EndLibraryCallbacks()
{
    DestroyLibraryObject();
}

tERR CKySurfaceBase::FindPrimitiveByPath(const tString&, KyPrimitiveControl*&)
{
    return kNoSuchPath;
}

tERR CKySurfaceBase::FindControlByPath(const tString&, KyControl*&)
{
    return kNoSuchPath;
}

void CKySurfaceBase::Refresh() {}

void CKySurfaceBase::BeforeRegister() {}

void CKySurfaceBase::BeforeUnregister() {}

bool CKySurfaceBase::IsEnabled()
{
    KyScopedLock held(lock_);
    return enabled_;
}

bool CKySurfaceBase::IsFrozen()
{
    KyScopedLock held(lock_);
    return frozen_;
}

void CKySurfaceBase::SetEnabled(bool enable)
{
    {
        KyScopedLock held(lock_);
        enabled_ = enable;
    }
    // Outside the section lock: a posted call that runs now may be waiting
    // for it. Not waiting: the caller may hold the global application lock,
    // which that call takes.
    if (!enable)
        queueHelper_->CancelAll(false);
}

bool CKySurfaceBase::IsAvailable()
{
    return true;
}

void CKySurfaceBase::SetAssigned(bool assigned, bool keptVisible)
{
    KyScopedLock held(lock_);
    assigned_ = assigned;
    keptVisible_ = keptVisible;
}

bool CKySurfaceBase::IsAssigned()
{
    KyScopedLock held(lock_);
    return assigned_;
}

bool CKySurfaceBase::IsKeptVisible()
{
    KyScopedLock held(lock_);
    return keptVisible_;
}

const KyAttributeChangeForm* CKySurfaceBase::IntegerAttributeChange(void* converted)
{
    // Lets through a change whose key and value are both integers. Text forms and a null pointer
    // give nullptr, so callers need one test.
    const auto* change = static_cast<const KyAttributeChangeForm*>(converted);
    if (change == nullptr || change->keyIsText != 0 || change->valueIsText != 0)
        return nullptr;
    return change;
}

void CKySurfaceBase::HandleSurfaceState(tEVT event)
{
    KyScopedLock held(lock_);
    HandleSurfaceStateLocked(event);
}

void CKySurfaceBase::HandleSurfaceStateLocked(tEVT event)
{
    switch (event) {
        case kEVT_Frozen:
            frozen_ = true;
            break;
        case kEVT_Thawed:
            frozen_ = false;
            break;
        // Unassignment leaves frozen_ as it was; in this handler a thaw has to clear it.
        case kEVT_Unassignment:
            assigned_ = false;
            keptVisible_ = false;
            break;
        default:
            break;
    }
}

// Reads closing_ without locking, so the caller must hold lock_; PostKnobSetCall is the variant
// that takes it. False means the call was not queued.
bool CKySurfaceBase::PostSectionCall(std::function<void()> call)
{
    return !closing_ && queueHelper_->Post(std::move(call));
}

bool CKySurfaceBase::PostKnobSetCall(std::function<void()> call)
{
    KyScopedLock held(lock_);
    return PostSectionCall(std::move(call));
}

void CKySurfaceBase::CancelPosted()
{
    {
        KyScopedLock held(lock_);
        // closing_ is set under the lock first, so no call can slip in behind the cancel. The wait
        // itself is outside the lock, since a running call may need the lock to finish.
        closing_ = true;
    }
    queueHelper_->CancelAll(true);
}
