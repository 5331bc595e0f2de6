// CWendrel: the workstation client's main object. It creates the broker,
// publishes the services "RAZEV_Workstation" and "RAZEV_Node_Observer" under
// this computer's host id with their TXT record, reports the protocol nodes
// that already run on this computer, and takes it all down again.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "CWSPingTask.h"
#include "DOF_WSWorkstation.h"
#include "framework/KyTXTRecord.h"

class CWendrel {
public:
    static constexpr int32_t kOnlineWaitMilliseconds = 10000;
    static constexpr int32_t kNodeWaitMilliseconds = 5000;

    // facts: the process seam of the application table (null: this
    // computer's). devices: what the injectors send to.
    explicit CWendrel(std::unique_ptr<WSProcessFacts> facts = nullptr, WSInputDevices devices = {});
    ~CWendrel();

    CWendrel(const CWendrel&) = delete;
    CWendrel& operator=(const CWendrel&) = delete;

    // 0 when both services are online, 1 otherwise (the reason is logged).
    int Start();
    // Stops the ping task, withdraws the workstation service and destroys
    // the broker.
    void Stop();

    // The TXT record both services are registered with.
    KyTXTMap BuildTXTRecord() const;
    DOF_WSWorkstation& Service() { return *service_; }
    const std::string& GetHostId() const { return hostId_; }
    // Whether the broker reaches the DNS-SD daemon.
    bool DNSServicesReachable();

private:
    void RegisterOnline(KyDOF::ServerModule& server, KyTXTMap txt, const char* registerError, const char* timeoutError);
    // Reports the nodes of this computer's "RAZEV_Node_Browser" services to
    // the service object, as though each had just been created.
    void CallNodeCreatedForEachRegisteredLocalNode();
    // The names of the node-browser services whose "Host_ID" is this one's.
    std::vector<std::string> LocalNodeBrowsers();

    std::string hostId_;
    std::unique_ptr<DOF_WSWorkstation> service_;
    CWSPingTask pingTask_;
};

// The transport's reports, logged: severity 0 as Info, 1 and 2 as errors.
void TransportDiagnosticCallback(int severity, const char* file, int line, const char* message);
