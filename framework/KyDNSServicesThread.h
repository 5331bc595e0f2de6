// KyDNSServicesThread: the thread "Bonjour" on which every DNS-SD reply of a
// KyDNSServices layer runs.
#pragma once

#include "platform/KyThread.h"

#include <atomic>

class KyDNSServices;

class KyDNSServicesThread final : public KyThread {
public:
    static constexpr int32_t kPriority = 1000;

    explicit KyDNSServicesThread(KyDNSServices& services);

    // Clears the stop flag and starts the thread unless it runs.
    void Start() override;
    // Sets the stop flag; the loop ends within one pass.
    void RequestStop() { m_stop.store(true); }
    bool IsLoopRunning() const { return m_running.load(); }
    void Run() override;

private:
    KyDNSServices& m_services;
    std::atomic<bool> m_running{false};
    std::atomic<bool> m_stop{false};
};
