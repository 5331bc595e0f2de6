#include "framework/KyDNSServicesThread.h"

#include "framework/KyDNSServices.h"

KyDNSServicesThread::KyDNSServicesThread(KyDNSServices& services) : m_services(services)
{
    SetName("Bonjour");
    SetPriority(kPriority);
}

void KyDNSServicesThread::Start()
{
    if (IsRunning())
        return;
    // Cleared here, not in Run, so that a stop asked for before the thread
    // got going is not lost.
    m_stop.store(false);
    KyThread::Start();
}

void KyDNSServicesThread::Run()
{
    m_running.store(true);
    while (!m_stop.load())
        m_services.WaitPass();
    m_running.store(false);
}
