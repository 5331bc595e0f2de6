// CNodeInfoService: what the view-side accessor asks of the network service
// (the focused application and two of its preferences). The application
// publishes one while its service exists.
#pragma once

#include <memory>

#include "surfaceapp/service/include/CAppInfo.h"

class CNodeInfoService {
public:
    virtual ~CNodeInfoService() = default;
    // The focused application's record.
    virtual void GetFocusedAppInfo(CAppInfo& app) = 0;
    // The service's preferences "SelectViaTouch" and "UnifiedBanking".
    virtual void SetSelectViaTouch(bool on) = 0;
    virtual void SetUnifiedBanking(bool on) = 0;

    // Null withdraws it.
    static void Publish(std::shared_ptr<CNodeInfoService> service);
    // The one published; null while there is none. Any thread.
    static std::shared_ptr<CNodeInfoService> Current();
};
