#include "surfaceapp/node/CNodeWindowHook.h"

#include <memory>
#include <utility>

#include "platform/KyLock.h"

namespace {

// A leaf: the function is copied under it and called after.
struct Published {
    KyLock lock{"main window hook"};
    std::shared_ptr<const CShowMainWindow> show KY_GUARDED_BY(lock);
};

Published& ThePublished()
{
    static Published published;
    return published;
}

}  // namespace

void PublishShowMainWindow(CShowMainWindow show)
{
    auto kept = show ? std::make_shared<const CShowMainWindow>(std::move(show)) : nullptr;
    Published& published = ThePublished();
    KyScopedLock held(published.lock);
    published.show.swap(kept);
}

void ShowMainWindow(bool show)
{
    std::shared_ptr<const CShowMainWindow> call;
    {
        Published& published = ThePublished();
        KyScopedLock held(published.lock);
        call = published.show;
    }
    if (call != nullptr)
        (*call)(show);
}
