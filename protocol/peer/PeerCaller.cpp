#include "protocol/peer/PeerCaller.h"

#include "dof_comm/IDOF_KyNodeLocal.h"

namespace RazevPeer {

PeerCaller::PeerCaller(IDOF_KyNodeLocal& proxy) : proxy_(proxy)
{
    SetName("razevpeer calls");
}

PeerCaller::~PeerCaller()
{
    Stop();
}

void PeerCaller::Stop()
{
    stop_.store(true);
    Join();
}

void PeerCaller::Run()
{
    while (!stop_.load()) {
        int32_t count = -1;
        if (proxy_.GetContainedProcessorCount(count) == 0)
            ++succeeded_;
        else
            ++failed_;
    }
}

}  // namespace RazevPeer
