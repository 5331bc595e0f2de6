/*
 * Gives the answers of a node that contains nothing: counts of zero, emptied lists and status 0.
 * The methods share no state besides the trace function, to which some of them report a line after
 * setting their results. Only the process description is looked up afresh, on each call.
 */
#include "dof_comm/probe/ProbeNodeBrowser.h"

#include "dof_comm/KyNodeService.h"
#include "platform/KyText.h"

namespace KyDOF::Probe {

int32_t ProbeNodeBrowser::GetAttributeCount(int32_t& count)
{
    count = 0;
    return 0;
}

int32_t ProbeNodeBrowser::GetAllAttributesForOneObjectW(std::vector<DOF_RAZEV_Types::OneFullAttributeW>& all)
{
    // Clears whatever the caller's vector held, so old entries cannot pass for an answer.
    all.clear();
    return 0;
}

int32_t ProbeNodeBrowser::GetContainedProcessorCount(int32_t& count)
{
    count = 0;
    Line("node: GetContainedProcessorCount() -> 0");
    return 0;
}

int32_t ProbeNodeBrowser::GetAllContainedProcessors(int32_t& count,
                                                    std::vector<DOF_RAZEV_Types::tRemoteHandleSpec>& all)
{
    // Count and list are reset together so that they agree.
    count = 0;
    all.clear();
    return 0;
}

int32_t ProbeNodeBrowser::GetContainedSurfaceCount(int32_t& count)
{
    count = 0;
    Line("node: GetContainedSurfaceCount() -> 0");
    return 0;
}

int32_t ProbeNodeBrowser::GetAllContainedSurfaces(int32_t& count, std::vector<DOF_RAZEV_Types::tRemoteHandleSpec>& all)
{
    count = 0;
    all.clear();
    return 0;
}

int32_t ProbeNodeBrowser::Freeze(int32_t& answer)
{
    // Freeze answers 1 and ThawRoundTrip 0, whatever was called before: no frozen state is kept.
    answer = 1;
    return 0;
}

int32_t ProbeNodeBrowser::ThawRoundTrip(int32_t& answer)
{
    answer = 0;
    return 0;
}

void ProbeNodeBrowser::KeepAlive(int32_t senderNodeId)
{
    // The trace line is the only effect; no time or sender is remembered.
    Line("node: KeepAlive(" + std::to_string(senderNodeId) + ") (one-way)");
}

void ProbeNodeBrowser::GetNodeProcessInfo(tString& host, tString& process, tString& version, uint64_t& processId)
{
    const KyNodeProcessInfo info = KyNodeProcessInfo::OfThisProcess();
    host = info.host;
    process = info.process;
    version = info.version;
    processId = info.processId;
    // The names are wide strings (tString) and are narrowed for the trace only; the caller gets
    // them unchanged.
    Line("node: GetNodeProcessInfo() -> " + KyNarrowString(host) + ", " + KyNarrowString(process) + ", " +
         KyNarrowString(version) + ", pid " + std::to_string(processId));
}

}  // namespace KyDOF::Probe
