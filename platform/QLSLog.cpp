/*
 * Each entry point here holds a CLogWriterGuard while it uses the manager or a context, and logs
 * or changes nothing when the guard yields no manager.
 */
#include "platform/QLSLog.h"

namespace QLS {

void LogList(const uint8_t* tags, const char* format, const CLogArgument* args, int count)
{
    CLogWriterGuard guard;
    if (CLogManager* manager = guard.Manager())
        manager->GetContext()->LogMessageGuarded(*manager, tags, format, args, count);
}

}  // namespace QLS

KyLogCallDepthGuard::KyLogCallDepthGuard()
{
    QLS::CLogWriterGuard guard;
    if (QLS::CLogManager* manager = guard.Manager()) {
        m_context = manager->GetContext();
        // Kept beside the pointer, since an address alone cannot tell this run's context from a
        // later one.
        m_epoch = QLS::CLogManager::Epoch();
        m_context->RaiseDepth();
    }
}

KyLogCallDepthGuard::~KyLogCallDepthGuard()
{
    // Nothing was raised, so nothing is lowered.
    if (m_context == nullptr)
        return;
    QLS::CLogWriterGuard guard;
    // Only the context it raised, and only while that run of logging lasts.
    if (guard.Manager() != nullptr && QLS::CLogManager::Epoch() == m_epoch &&
        QLS::CLogManager::PeekContext() == m_context)
        m_context->LowerDepth();
}
