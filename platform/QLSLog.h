// The calling pattern of QLS logging: QLS::Log tests the enabled flag, builds
// the typed arguments and writes one record into the calling thread's
// context; KyLogCallDepthGuard indents the lines of a nested call.
#pragma once

#include "platform/QLSLogManager.h"

#include <array>
#include <cstdint>

namespace QLS {

void LogList(const uint8_t* tags, const char* format, const CLogArgument* args, int count);

// QLS::Log(QLS::kTags<QLS::kError>, "open %s failed: %d", path, code);
template <typename... A>
requires(sizeof...(A) <= CLogContext::kMaxArguments) inline void Log(const uint8_t* tags, const char* format,
                                                                     const A&... args)
{
    if (!IsEnabled())
        return;
    const std::array<CLogArgument, sizeof...(A)> list{CLogArgument(args)...};
    LogList(tags, format, list.data(), int(list.size()));
}

}  // namespace QLS

class KyLogCallDepthGuard {
public:
    KyLogCallDepthGuard();
    ~KyLogCallDepthGuard();
    KyLogCallDepthGuard(const KyLogCallDepthGuard&) = delete;
    KyLogCallDepthGuard& operator=(const KyLogCallDepthGuard&) = delete;

private:
    QLS::CLogContext* m_context = nullptr;
    uint64_t m_epoch = 0;
};
