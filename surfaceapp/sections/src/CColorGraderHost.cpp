/*
 * Keeps one process-wide record of the published host, the poster of its refreshes and the
 * connection to its list signal. Publish swaps the whole record, which ends the old host's posts;
 * HookUnitListAndRefresh connects the signal once per published host and posts a refresh at every
 * call. The mutex covers the record, while connecting and posting happen outside it.
 */
#include "surfaceapp/sections/CColorGraderHost.h"

#include <mutex>
#include <utility>

#include "surfaceapp/runtime/KyWorkQueueHelper.h"

namespace {

// The refresh posted for the host's list hook; the posts end with the hook.
void RefreshColorUnit(const std::weak_ptr<CColorGraderHost>& weak)
{
    const std::shared_ptr<CColorGraderHost> host = weak.lock();
    if (host == nullptr)
        return;
    if (const std::shared_ptr<CColorGraderPersonality> personality = host->ColorUnitPersonality())
        personality->RefreshUnit();
}

struct ListHook {
    std::shared_ptr<CColorGraderHost> host;
    std::shared_ptr<KyWorkQueueHelper> poster;
    CColorGraderHost::Connection connection;
    bool hooked = false;
};

std::mutex& HookMutex()
{
    static std::mutex mutex;
    return mutex;
}

ListHook& TheHook()
{
    static ListHook hook;
    return hook;
}

}  // namespace

std::shared_ptr<CColorGraderHost> CColorGraderHost::Published()
{
    std::lock_guard<std::mutex> held(HookMutex());
    return TheHook().host;
}

void CColorGraderHost::Publish(std::shared_ptr<CColorGraderHost> host)
{
    ListHook previous;
    {
        std::lock_guard<std::mutex> held(HookMutex());
        // The new record starts unhooked, so the next HookUnitListAndRefresh connects the new host
        // with a fresh poster.
        previous = std::exchange(TheHook(), ListHook{std::move(host), nullptr, nullptr, false});
    }
    // Outside the lock: a listener running now may post.
    previous.connection.reset();
    if (previous.poster != nullptr)
        previous.poster->CancelAll(false);
}

void CColorGraderHost::HookUnitListAndRefresh()
{
    std::shared_ptr<CColorGraderHost> host;
    std::shared_ptr<KyWorkQueueHelper> poster;
    bool hook = false;
    {
        std::lock_guard<std::mutex> held(HookMutex());
        ListHook& kept = TheHook();
        if (kept.host == nullptr)
            return;
        if (!kept.hooked) {
            // Set under the lock before connecting, so that of two concurrent callers one connects
            // and the other just posts.
            kept.hooked = true;
            kept.poster = std::make_shared<KyWorkQueueHelper>();
            hook = true;
        }
        host = kept.host;
        poster = kept.poster;
    }
    const std::weak_ptr<CColorGraderHost> weakHost = host;
    const std::weak_ptr<KyWorkQueueHelper> weakPoster = poster;
    // Weak captures keep the listener and its queued work from prolonging the life of the host or
    // poster.
    auto post = [weakHost, weakPoster] {
        if (const std::shared_ptr<KyWorkQueueHelper> kept = weakPoster.lock())
            kept->Post([weakHost] { RefreshColorUnit(weakHost); });
    };
    // Every grader built has the unit refreshed: its tick counts reach the
    // grader of a node attached after the first.
    post();
    if (!hook)
        return;
    Connection connection = host->ConnectListChanged(post);
    std::lock_guard<std::mutex> held(HookMutex());
    // A Publish since the first lock has changed the poster; the connection to the old host is
    // then dropped, not stored with the new one.
    if (TheHook().poster == poster)
        TheHook().connection = std::move(connection);
}
