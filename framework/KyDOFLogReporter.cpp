#include "framework/KyDOFLogReporter.h"

#include "framework/KyDOFErrorReporter.h"
#include "platform/QLSLog.h"

namespace {

// KyDOFErrorReporter has formatted the message before it calls a reporter.
void DiscardReport(void*, int, const char*, int, const char*) {}

void LogReport(void*, int severity, const char* file, int line, const char* message)
{
    if (!QLS::CLogManager::IsCreated())
        return;
    const uint8_t* tags =
        severity == 0 ? QLS::kTags<QLS::kInfo, kKyDOFLogCategory> : QLS::kTags<QLS::kError, kKyDOFLogCategory>;
    QLS::Log(tags, "%s:%d %s", file, line, message);
}

}  // namespace

void KyDOFInstallLogReporter(bool loggingEnabled)
{
    if (!loggingEnabled) {
        KyDOFInstallErrorReporter(&DiscardReport, nullptr);
        return;
    }
    QLS::CLogManager::SetTagName(kKyDOFLogCategory, "Razev DOF");
    KyDOFInstallErrorReporter(&LogReport, nullptr);
}
