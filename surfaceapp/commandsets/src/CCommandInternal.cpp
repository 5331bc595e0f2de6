#include "surfaceapp/commandsets/CCommandInternal.h"

#include <atomic>
#include <mutex>
#include <utility>

namespace {

struct IconEvents {
    int32_t sectionKind;
    uint32_t off;
    uint32_t on;
};

constexpr IconEvents kIconEvents[] = {
    {1, 55, 56}, {3, 53, 54}, {10, 59, 60}, {11, 61, 62}, {12, 57, 58}, {14, 85, 86},
};

std::atomic<bool> gAnnouncing{true};

std::mutex& SinkMutex()
{
    static std::mutex mutex;
    return mutex;
}

CCommandInternal::EventSink& Sink()
{
    static CCommandInternal::EventSink sink;
    return sink;
}

}  // namespace

uint32_t CCommandInternal::GetSoftKeyIconID(int32_t sectionKind, bool on)
{
    for (const IconEvents& events : kIconEvents) {
        if (events.sectionKind == sectionKind)
            return on ? events.on : events.off;
    }
    return kNoEvent;
}

bool CCommandInternal::IsAnnouncing()
{
    return gAnnouncing.load();
}

void CCommandInternal::SetAnnouncing(bool announcing)
{
    gAnnouncing.store(announcing);
}

void CCommandInternal::SetEventSink(EventSink sink)
{
    EventSink previous;
    std::lock_guard<std::mutex> held(SinkMutex());
    previous = std::exchange(Sink(), std::move(sink));
}

void CCommandInternal::TraceAction(int32_t sectionKind, int32_t number)
{
    const uint32_t code = GetSoftKeyIconID(sectionKind, false);
    if (!IsAnnouncing() || code == kNoEvent)
        return;
    EventSink sink;
    {
        std::lock_guard<std::mutex> held(SinkMutex());
        sink = Sink();
    }
    if (sink)
        sink(int32_t(code), number, 0);
}
