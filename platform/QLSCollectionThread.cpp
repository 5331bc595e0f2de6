/*
 * Runs CollectOnce first and waits only after a pass that returned false, so a true result ends
 * the thread without delay.
 */
#include "platform/QLSCollectionThread.h"

#include "platform/QLSLogManager.h"

namespace QLS {

CCollectionThread::CCollectionThread()
{
    SetName("QLS::Collection");
}

void CCollectionThread::Run()
{
    m_wake.Reset();
    CLogManager::MarkCollectionThread();
    CLogManager* manager = CLogManager::Instance();
    while (manager != nullptr && !manager->CollectOnce())
        m_wake.Wait(100);
}

}  // namespace QLS
