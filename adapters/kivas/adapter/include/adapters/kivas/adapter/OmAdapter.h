// OmAdapter: the adapter's centre, one per process: starts the protocol
// library, owns the node and the processors, binds the host's parameter
// declarations to controls and routes the host's messages.
#pragma once

#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "adapters/kivas/controls/OmAdapterLink.h"
#include "adapters/kivas/controls/OmKyProcessor.h"
#include "adapters/kivas/core/OmNode.h"
#include "adapters/kivas/core/OmParameterDescriptor.h"
#include "adapters/kivas/public/KivasCom.h"

class OmChannelTable;
class OmCommand;
class OmEditController;
class OmMarker;
class OmMonitor;
class OmSystem;
class OmTransport;

class OmAdapter final : public OmAdapterLink, public OmNodeOwner {
public:
    // The protocol library's start that the adapter asks for.
    static constexpr int32_t kThreadPriority = 2;
    static constexpr uint32_t kInterfaceRevision = 26;
    // The status with which the library refuses the revision: the adapter
    // is then inert.
    static constexpr int32_t kRevisionRefused = 2;

    OmAdapter();
    // Stops first when started; then unregisters the node and ends the
    // library. Called without the adapter lock.
    ~OmAdapter();

    OmAdapter(const OmAdapter&) = delete;
    OmAdapter& operator=(const OmAdapter&) = delete;

    // The process-wide adapter lock "KyLock".
    static KyLock& AdapterLock();

    // Each with the adapter lock held exactly once.
    void Start();
    void Stop();
    void Dispatch(const KivasMessageHeader* header, const void* data);

    void SetSink(IRwKIVASSink* sink) { sink_.store(sink, std::memory_order_release); }

    KyLock& GetLock() override { return AdapterLock(); }
    void SendToHost(const KivasMessageHeader& header, const void* data) override;
    void SetParameterControl(uint32_t parameterId, OmKyControl* control) override;
    void RemoveParameterControl(uint32_t parameterId) override;
    OmKyControl* FindParameterControl(uint32_t parameterId) const;

    KyLock& NodeLock() override { return AdapterLock(); }
    void SendIdentity(const std::string& first) override;
    void SendReady();
    void SendNotReady();
    void SendNodeRequest(uint32_t code, uint32_t parameterId);
    void SendNodeData(const void* block, uint32_t length);

    bool IsInert() const { return inert_; }
    bool IsStarted() const { return started_; }
    OmNode* Node() const { return node_.get(); }
    OmChannelTable* Channels() const { return channels_.get(); }
    // The fixed processors in list order (empty while stopped).
    const std::vector<OmKyProcessor*>& Processors() const { return processors_; }
    const OmParameterDescriptor& Descriptor() const { return descriptor_; }

private:
    void OnSystem(const KivasMessageHeader& header, const void* data);
    void OnParameter(const KivasMessageHeader& header, const void* data);
    void OnTick();
    void OnNode(const KivasMessageHeader& header, const void* data);
    void BindDescriptor();
    void EndParameterList();
    void SendReadyState(uint8_t ready);

    bool inert_ = false;
    OmParameterDescriptor descriptor_;
    int32_t currentChannel_ = 0;
    std::vector<OmKyProcessor*> processors_;
    std::map<uint32_t, OmKyControl*> parameters_;
    std::unique_ptr<OmChannelTable> channels_;
    std::unique_ptr<OmEditController> edit0_;
    std::unique_ptr<OmEditController> edit1_;
    std::unique_ptr<OmCommand> commands_;
    OmSystem* system_ = nullptr;  // the process-wide instance
    std::unique_ptr<OmTransport> transport_;
    std::unique_ptr<OmMonitor> monitor_;
    std::unique_ptr<OmMarker> markers_;
    std::unique_ptr<OmNode> node_;
    std::atomic<IRwKIVASSink*> sink_{nullptr};
    bool started_ = false;
    bool listComplete_ = false;
    bool nodeRegistered_ = false;
};
