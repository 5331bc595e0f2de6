// The binding operations of DOF_QV2.
#include "platform/QLSLog.h"
#include "surfaceapp/service/include/DOF_QV2.h"
#include "surfaceapp/service/include/QVShortReceive.h"

int32_t DOF_QV2::Bind(const std::string& key)
{
    return BindOrVisit(key, false);
}

void DOF_QV2::Visit(const std::string& key)
{
    BindOrVisit(key, true);
}

QVWorkstationContext* DOF_QV2::BoundContext()
{
    // Null also when the bound key has left the list. Callers hold the global lock, since the
    // context is valid only that long.
    return boundKey_.empty() ? nullptr : application_.Workstations().Find(boundKey_);
}

int32_t DOF_QV2::BindOrVisit(const std::string& key, bool visit)
{
    KyScopedLock global(application_.GlobalLock());
    if (!application_.HasNodeManager())
        return 0;
    QVShortReceive receive(kBindingReceiveMilliseconds);
    QVWorkstationContext* context = application_.Workstations().Find(key);
    QVWorkstationContext* bound = BoundContext();
    if (visit) {
        // A key that is not in the list takes the same branch as a repeated visit: it ends the
        // visit.
        const std::string id = context != nullptr ? context->InstanceId() : std::string();
        if (context != nullptr && id != visitedKey_ && (bound == nullptr || id != bound->InstanceId())) {
            QLS::Log(QLS::kTags<QLS::kInfo>, "VISITing ws %s...\n", id);
            visitedKey_ = id;
            application_.RouteInput(context, false);
        } else {
            // Must read visitedKey_ before it is cleared. With A bound and B visited, a second
            // Visit(B) passes false and input returns to A; with nothing visited, Visit(A) passes
            // true and input goes to this computer.
            SetLocalInput(visitedKey_.empty());
            QLS::Log(QLS::kTags<QLS::kInfo>, "UN-VISITed ws %s...", visitedKey_);
            visitedKey_.clear();
        }
        return 0;
    }
    if (context == nullptr)
        return kNoSuchWorkstation;
    try {
        {
            // The longer time-out covers this test alone; leaving the block restores 333 ms for
            // the Bind call below.
            QVShortReceive test(kBoundTestReceiveMilliseconds);
            if (context->IsConnectedAndBound())
                return kBindRefused;
        }
        // Reached for the bound workstation only when it did not answer the test above as
        // connected and bound. The binding is kept, and a visit ends with input back on it.
        if (bound != nullptr && context->InstanceId() == bound->InstanceId()) {
            QLS::Log(QLS::kTags<QLS::kInfo>, "DOF_QV2: Bind to already bound workstation %s", key);
            if (!visitedKey_.empty()) {
                SetLocalInput(false);
                visitedKey_.clear();
            }
            return 0;
        }
        QLS::Log(QLS::kTags<QLS::kInfo>, "DOF_QV2: Binding to workstation %s", key);
        // The new workstation is bound before the old one is released, so a refusal leaves the
        // present binding as it was.
        if (!context->Bind(GetInstanceName())) {
            QLS::Log(QLS::kTags<QLS::kError>, "DOF_QV2: bind to remote ws FAILED!");
            return kBindRefused;
        }
        visitedKey_.clear();
        // Clears boundKey_ and hands input to this computer, so the new key is stored after it.
        // SetLocalInput finds its target through boundKey_ and therefore comes last.
        UnbindCurrent(false);
        boundKey_ = key;
        application_.SetCurrentWorkstation(context);
        SetLocalInput(false);
        return 0;
    } catch (...) {
        return kNoSuchWorkstation;
    }
}

int32_t DOF_QV2::BindNext()
{
    KyScopedLock global(application_.GlobalLock());
    const std::string bound = boundKey_;
    std::string next = application_.Workstations().NextKey(bound);
    int32_t status = 0;
    // The second try is the workstation after the one that failed.
    for (int attempt = 0; attempt < 2 && !next.empty() && next != bound; ++attempt) {
        // Bind takes the global lock again on this thread, as many calls here do, so that lock has
        // to be recursive.
        status = Bind(next);
        if (status == 0)
            break;
        // With A bound in a list A, B, C, a failed B leads to C. An empty next key, or A itself,
        // ends the search.
        next = application_.Workstations().NextKey(next);
    }
    return status;
}

void DOF_QV2::UnbindCurrent(bool reload)
{
    KyScopedLock global(application_.GlobalLock());
    if (!boundKey_.empty())
        UnbindFromWorkstation(boundKey_, reload ? 1 : 0);
}

void DOF_QV2::ClearFocus()
{
    focused_ = CAppInfo();
    focusedNodeId_.clear();
    focusedNode_ = false;
}

void DOF_QV2::UnbindFromWorkstation(const std::string& key, int32_t mode)
{
    KyScopedLock global(application_.GlobalLock());
    QVShortReceive receive(kBindingReceiveMilliseconds);
    QVWorkstationContext* context = application_.Workstations().Find(key);
    if (context == nullptr)
        return;
    // Copied because the posted command may run after RemoveWorkstation has removed the context.
    const tString hostName = context->HostName();
    bool unbound = false;
    if (key == boundKey_) {
        try {
            context->Unbind();
        } catch (...) {
            QLS::Log(QLS::kTags<QLS::kError>, "exception while calling UnbindFromWS");
        }
        // UnbindCurrent passes boundKey_ itself as key, so key can turn empty here and must not be
        // read below. The local binding is cleared even when the remote call threw.
        boundKey_.clear();
        application_.SetCurrentWorkstation(nullptr);
        application_.DeactivateFocusedNode();
        SetLocalInput(true);
        ClearFocus();
        unbound = true;
    }
    // Mode 1 for a workstation that is not the bound one reloads nothing.
    const bool reload = (mode & 1) != 0 && unbound;
    if ((mode & 2) != 0) {
        KyScopedLock held(focusQueueLock_);
        if (worker_ != nullptr) {
            // With mode 3 the reload waits on the worker until the nodes are gone; with mode 1 it
            // runs at once on the calling thread.
            worker_->Post([this, reload, hostName] {
                KyScopedLock global(application_.GlobalLock());
                application_.RemoveNodesOfHost(hostName);
                if (reload)
                    application_.ReloadCommandSet(0);
            });
        }
    } else if (reload) {
        application_.ReloadCommandSet(0);
    }
}

int32_t DOF_QV2::AddWorkstation(const std::string& key)
{
    KyScopedLock global(application_.GlobalLock());
    QVShortReceive receive(kBindingReceiveMilliseconds);
    // Adding the bound workstation again first unbinds it and drops its context.
    if (!boundKey_.empty() && key == boundKey_)
        RemoveWorkstation(key);
    return application_.Workstations().Add(key) ? 0 : kListRefused;
}

int32_t DOF_QV2::RemoveWorkstation(const std::string& key)
{
    KyScopedLock global(application_.GlobalLock());
    QVShortReceive receive(kBindingReceiveMilliseconds);
    if (application_.Workstations().Find(key) == nullptr)
        return kNoContext;
    try {
        // Comes before Remove, because unbinding needs the context that Find returns.
        UnbindFromWorkstation(key, 2);
        application_.Workstations().Remove(key);
    } catch (...) {
        QLS::Log(QLS::kTags<QLS::kError>, "exception while unassigning ws context");
    }
    return kWorkstationRemoved;
}

void DOF_QV2::ReleaseAll()
{
    KyScopedLock global(application_.GlobalLock());
    UnbindCurrent(true);
    visitedKey_.clear();
    application_.ClearAllNodes();
    // UnbindCurrent clears the focus only when a workstation was bound, so it is cleared here for
    // the other case.
    ClearFocus();
}

void DOF_QV2::SetLocalInput(bool local)
{
    KyScopedLock global(application_.GlobalLock());
    // With nothing bound the filter gets null, which is why unbinding clears boundKey_ before
    // calling this.
    application_.RouteInput(BoundContext(), local);
}

void DOF_QV2::ReloadAfterNodeRemoval()
{
    KyScopedLock global(application_.GlobalLock());
    application_.ReloadCommandSet(1);
}

std::string DOF_QV2::BoundKey()
{
    KyScopedLock global(application_.GlobalLock());
    return boundKey_;
}

std::string DOF_QV2::VisitedKey()
{
    KyScopedLock global(application_.GlobalLock());
    return visitedKey_;
}
