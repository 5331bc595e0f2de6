/*
 * Passes an alert to the published alerter and returns its answer, or logs the texts when there is
 * none; the clean-up call only logs, once per process.
 */
#include "surfaceapp/draw/src/CQDDesktop.h"

#include <memory>
#include <mutex>

#include "platform/QLSLog.h"
#include "surfaceapp/runtime/CPublishedServices.h"

namespace {

const uint8_t* const kInfoTags = QLS::kTags<QLS::kInfo>;

}  // namespace

int ShowAlert(const std::string& first, const std::string& second)
{
    // The shared pointer keeps the alerter alive until Alert returns.
    const std::shared_ptr<CAlerter> alerter = PublishedAlerter().Get();
    if (alerter)
        return alerter->Alert(first, second);
    QLS::Log(kInfoTags, "Alert: %s / %s", first.c_str(), second.c_str());
    return CAlerter::kOk;
}

void CleanNotificationArea()
{
    static std::once_flag logged;
    std::call_once(logged, [] {
        QLS::Log(kInfoTags, "CleanNotificationArea: the notification area keeps no icons of ended programs here");
    });
}
