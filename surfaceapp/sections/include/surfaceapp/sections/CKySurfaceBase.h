// CKySurfaceBase: what every section surface of a protocol node shares: the
// library surface and its names, the section lock, the enabled, frozen,
// assigned and kept-visible flags, and the queue helper through which the
// section posts its deferred work to the worker queue.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "client/KySurface.h"
#include "platform/KyLock.h"
#include "surfaceapp/runtime/KyWorkQueueHelper.h"
#include "surfaceapp/sections/CSectionNode.h"

class KyControl;
class KyPrimitiveControl;
struct KyAttributeChangeForm;

class CKySurfaceBase : public KySurface {
public:
    // Numeric attributes of the library surface that sections set.
    static constexpr uint32_t kAttrSimpleFriendlyName = 1;
    static constexpr uint32_t kAttrSimpleUserVisibleName = 5;
    static constexpr uint32_t kAttrSurfaceIsVisible = 11;
    // What the path look-ups answer when they find nothing.
    static constexpr tERR kNoSuchPath = 2;

    // Creates the library surface, the queue helper on the worker queue,
    // and names the surface (friendly and user-visible name) after `name`.
    CKySurfaceBase(const std::string& name, CSectionNode* node);
    // Cancels the section's posted work, waiting for a run on another
    // thread (so: destroy a section on the worker thread, or without the
    // global application lock), then destroys the library surface.
    ~CKySurfaceBase() override;

    // The section's control or primitive at a path; kNoSuchPath here.
    virtual tERR FindPrimitiveByPath(const tString& path, KyPrimitiveControl*& primitive);
    virtual tERR FindControlByPath(const tString& path, KyControl*& control);
    // Redraws what the section shows; nothing here.
    virtual void Refresh();
    // Called by the node before it registers / unregisters the section.
    virtual void BeforeRegister();
    virtual void BeforeUnregister();
    virtual bool IsEnabled();
    virtual bool IsFrozen();
    // Stores the flag; disabling cancels every call the section posted
    // that has not run yet (one running now completes).
    virtual void SetEnabled(bool enable);
    virtual bool IsAvailable();

    // Set by the node's processor attachment: the section is assigned to a
    // processor, and whether it stays visible when deactivated.
    void SetAssigned(bool assigned, bool keptVisible);
    bool IsAssigned();
    bool IsKeptVisible();

    const std::string& GetName() const { return name_; }
    CSectionNode* GetNode() const { return node_; }
    KyWorkQueueHelper& QueueHelper() { return *queueHelper_; }
    // The section lock, which the section's knob-set manager shares.
    KyLock& SectionLock() KY_RETURN_CAPABILITY(lock_) { return lock_; }
    // Posts a knob-set call through the section's queue helper (worker
    // thread, app lock; cancelled when the section is disabled); any thread.
    bool PostKnobSetCall(std::function<void()> call);

protected:
    // The integer attribute change a callback's record carries, when it
    // carries one; null otherwise.
    static const KyAttributeChangeForm* IntegerAttributeChange(void* converted);
    // The standard handler of the surface's own events: frozen, thawed,
    // and unassignment (which clears assigned and kept visible).
    void HandleSurfaceState(tEVT event);
    void HandleSurfaceStateLocked(tEVT event) KY_REQUIRES(lock_);
    // Posts call through the section's queue helper (worker thread, app
    // lock, cancelled by SetEnabled(false)); false once the section closes.
    // Under the section lock, so that a post is either kept by the helper
    // before CancelPosted cancels, or refused.
    bool PostSectionCall(std::function<void()> call) KY_REQUIRES(lock_);
    // Closes the section to posts and cancels the posted work; every
    // derived destructor calls it first, so that no posted call runs on a
    // half-destroyed section.
    void CancelPosted();
    // Destroys the library surface now, waiting for its handlers running on
    // library threads; none runs afterwards. Every most-derived destructor
    // calls it last, once its controls are removed and with no lock held:
    // a handler running later would meet members already destroyed.
    void EndLibraryCallbacks();

    // Guards every field of the section and of its subclasses (recursive).
    KyLock lock_;
    bool frozen_ KY_GUARDED_BY(lock_) = false;
    bool enabled_ KY_GUARDED_BY(lock_) = false;
    bool assigned_ KY_GUARDED_BY(lock_) = false;
    bool keptVisible_ KY_GUARDED_BY(lock_) = false;
    bool closing_ KY_GUARDED_BY(lock_) = false;

private:
    const std::unique_ptr<KyWorkQueueHelper> queueHelper_;
    CSectionNode* const node_;
    const std::string name_;
};
