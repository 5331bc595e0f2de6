#include "surfaceapp/node/CNodeWindowHook.h"

#include <memory>
#include <utility>

#include "platform/KyLock.h"

namespace {

template <typename Function>
bool Present(const Function& function)
{
    return static_cast<bool>(function);
}

bool Present(const CForegroundWindowCalls& calls)
{
    return calls.save || calls.restore;
}

// A leaf: the function is copied under it and called after, so that a
// published function may publish again.
template <typename Function>
struct Published {
    KyLock lock{"main window hook"};
    std::shared_ptr<const Function> function KY_GUARDED_BY(lock);

    void Publish(Function replacement)
    {
        auto kept = Present(replacement) ? std::make_shared<const Function>(std::move(replacement)) : nullptr;
        KyScopedLock held(lock);
        function.swap(kept);
    }
    std::shared_ptr<const Function> Current()
    {
        KyScopedLock held(lock);
        return function;
    }
};

Published<CShowMainWindow>& TheShowMainWindow()
{
    static Published<CShowMainWindow> published;
    return published;
}

Published<CShowAssignPage>& TheShowAssignPage()
{
    static Published<CShowAssignPage> published;
    return published;
}

Published<CShowKeyAssignment>& TheShowKeyAssignment()
{
    static Published<CShowKeyAssignment> published;
    return published;
}

Published<CForegroundWindowCalls>& TheForegroundWindow()
{
    static Published<CForegroundWindowCalls> published;
    return published;
}

}  // namespace

void PublishShowMainWindow(CShowMainWindow show)
{
    TheShowMainWindow().Publish(std::move(show));
}

void ShowMainWindow(bool show)
{
    if (const std::shared_ptr<const CShowMainWindow> call = TheShowMainWindow().Current())
        (*call)(show);
}

void PublishShowAssignPage(CShowAssignPage show)
{
    TheShowAssignPage().Publish(std::move(show));
}

void ShowAssignPage(int32_t item)
{
    if (const std::shared_ptr<const CShowAssignPage> call = TheShowAssignPage().Current())
        (*call)(item);
}

void PublishShowKeyAssignment(CShowKeyAssignment show)
{
    TheShowKeyAssignment().Publish(std::move(show));
}

void ShowKeyAssignment(int32_t kind, int32_t index, int32_t layer)
{
    if (const std::shared_ptr<const CShowKeyAssignment> call = TheShowKeyAssignment().Current())
        (*call)(kind, index, layer);
}

void PublishForegroundWindow(CForegroundWindowCalls calls)
{
    TheForegroundWindow().Publish(std::move(calls));
}

void SaveForegroundWindow()
{
    if (const std::shared_ptr<const CForegroundWindowCalls> calls = TheForegroundWindow().Current();
        calls && calls->save)
        calls->save();
}

void RestoreForegroundWindow()
{
    if (const std::shared_ptr<const CForegroundWindowCalls> calls = TheForegroundWindow().Current();
        calls && calls->restore)
        calls->restore();
}
