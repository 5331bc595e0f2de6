// ProbeNodeBrowser: the node-browser object of the test peer program, standing
// in for a node: it has no processors or surfaces, answers every attribute and
// node-browser method with the neutral answer of an empty node, and describes
// this process for GetNodeProcessInfo. Each call it serves is handed to an
// optional trace function as one line.
#pragma once

#include <functional>
#include <string>

#include "dof_comm/NodeBrowserInterface.h"

namespace KyDOF::Probe {

// Implements the whole operations interface, mostly with inline bodies that do nothing or return a
// fixed status. Methods defined in the .cpp file either set their out values or write a trace
// line. It holds no state but the trace function, so no call changes the answer to a later one.
class ProbeNodeBrowser : public KyNodeBrowserOperations {
public:
    using Trace = std::function<void(const std::string& line)>;
    // The trace is optional; without one the object works the same but silently. The function is
    // called on whichever thread serves the call, so it must be fit for that.
    explicit ProbeNodeBrowser(Trace trace = nullptr) : trace_(std::move(trace)) {}

    // Attribute methods.
    void GetStringAttributeByInt(int32_t, std::string&) override {}
    // Leaves the out string as it came in, as the other single-attribute getters do; there is no
    // status to tell the caller that nothing was found.
    void GetStringAttributeByIntW(int32_t, tString&) override {}
    void GetStringAttributeByString(const std::string&, std::string&) override {}
    void GetStringAttributeByStringW(const tString&, tString&) override {}
    void GetIntAttributeByInt(int32_t, int32_t&) override {}
    int32_t GetAttributeCount(int32_t& count) override;
    // With a count of 0 every position is past the end, so the status is fixed and the out strings
    // stay untouched.
    int32_t GetOneAttributePairW(int32_t, tString&, tString&) override { return kNoSuchEntry; }
    int32_t GetOneAttributePair(int32_t, std::string&, std::string&) override { return kNoSuchEntry; }
    // Status 0 with the vector untouched, unlike GetAllAttributesForOneObjectW, which clears it.
    int32_t GetAllAttributesW(std::vector<DOF_RAZEV_Types::OneAttributeBindingW>&) override { return 0; }
    int32_t GetAllAttributesForOneObjectW(std::vector<DOF_RAZEV_Types::OneFullAttributeW>& all) override;
    int32_t GetAllAttributesForOneObjectRIFF(std::vector<uint8_t>&, int32_t) override { return 0; }
    // Reports success without reading the command or filling the reply.
    int32_t TwoWayAttributeBackdoorCommand(int32_t, const DOF_RAZEV_Types::BackdoorSendData&,
                                           DOF_RAZEV_Types::BackdoorReplyData&) override
    {
        return 0;
    }
    void OneWayAttributeBackdoorCommand(int32_t, const DOF_RAZEV_Types::BackdoorSendData&) override {}

    // Node-browser methods.
    int32_t GetContainedProcessorCount(int32_t& count) override;
    // Agrees with the processor count of 0: no index can name an entry, so the handle is left
    // unset.
    int32_t GetOneContainedProcessor(int32_t, DOF_RAZEV_Types::tRemoteHandleSpec&) override { return kNoSuchEntry; }
    int32_t GetAllContainedProcessors(int32_t& count, std::vector<DOF_RAZEV_Types::tRemoteHandleSpec>& all) override;
    int32_t GetContainedSurfaceCount(int32_t& count) override;
    // The same rule for surfaces, whose count is 0 too.
    int32_t GetOneContainedSurface(int32_t, DOF_RAZEV_Types::tRemoteHandleSpec&) override { return kNoSuchEntry; }
    int32_t GetAllContainedSurfaces(int32_t& count, std::vector<DOF_RAZEV_Types::tRemoteHandleSpec>& all) override;
    // Accepts the text and drops it; status 0 does not mean that an object was found.
    int32_t SendObjectText(const DOF_RAZEV_Types::tRemoteHandleSpec&, const tString&) override { return 0; }
    int32_t RemoteUnassign(const std::string&, bool) override { return 0; }
    int32_t RemoteUnassignByFullPersistenceIDW(const tString&, bool) override { return 0; }
    // Succeeds although AttachToNode refuses everyone, so a peer may detach without having been
    // attached.
    int32_t DetachFromNode(int32_t, bool) override { return 0; }
    void DetachFromNodeOneWay(int32_t, bool) override {}
    void StopKeepAlive() override {}
    // Refuses whatever the arguments are and leaves the three out parameters as they came in; a
    // caller must look at the status before using them.
    int32_t AttachToNode(const std::string&, const tString&, const tString&, int32_t, const std::string&,
                         const std::string&, std::string&, tString&, int32_t&) override
    {
        return kAttachRefused;
    }
    // Success with neither the number nor the bytes filled in, so the caller sees its own initial
    // values.
    int32_t RequestDataFromSurfaceNode(int32_t, uint32_t&, std::vector<uint8_t>&) override { return 0; }
    int32_t SendDataToSurfaceNode(int32_t, uint32_t, const std::vector<uint8_t>&) override { return 0; }
    int32_t RequestDataFromProcessorNode(int32_t, uint32_t&, std::vector<uint8_t>&) override { return 0; }
    int32_t SendDataToProcessorNode(int32_t, uint32_t, const std::vector<uint8_t>&) override { return 0; }
    void SendNotificationToProcessorNode(int32_t) override {}
    void SendNotificationToSurfaceNode(int32_t) override {}
    int32_t SendNodeMessageWithReply(int32_t, const DOF_RAZEV_Types::BackdoorSendData&,
                                     DOF_RAZEV_Types::BackdoorReplyData&) override
    {
        return 0;
    }
    void SendNodeMessage(int32_t, const DOF_RAZEV_Types::BackdoorSendData&) override {}
    int32_t Freeze(int32_t& answer) override;
    int32_t ThawRoundTrip(int32_t& answer) override;
    // Nothing to undo, since Freeze changes no state.
    void Thaw() override {}
    void KeepAlive(int32_t senderNodeId) override;
    void GetNodeProcessInfo(tString& host, tString& process, tString& version, uint64_t& processId) override;

    // Status of a lookup by index or position past the end.
    static constexpr int32_t kNoSuchEntry = 20;
    // An empty node refuses attachments (the node's refusal status).
    static constexpr int32_t kAttachRefused = 43;

private:
    // The single way to the trace function, so that callers need not check whether one was given.
    void Line(const std::string& line) const
    {
        // Calling an empty std::function throws std::bad_function_call, hence the test.
        if (trace_)
            trace_(line);
    }
    Trace trace_;
};

}  // namespace KyDOF::Probe
