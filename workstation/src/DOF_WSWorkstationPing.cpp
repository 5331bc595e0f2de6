// The ping pass of the workstation's service object.
#include "DOF_WSWorkstation.h"
#include "WSLogCategories.h"
#include "platform/QLSLog.h"

namespace {

// A ping fails when no reply came: the answer is set only by a reply.
bool Ping(IDOF_QV_Net& proxy)
{
    bool alive = false;
    proxy.Ping(alive);
    return alive;
}

}  // namespace

void DOF_WSWorkstation::PingHosts()
{
    KyScopedLock hold(lock_);
    const bool hostOnline = HostOnline();
    const bool secondOnline = secondHostModule_.GetState() == KyDOF::ClientModule::kOnline;
    // The comparison is made only after a bind or unbind. When both modules are online on one
    // service, the host's ping stands for both.
    if (bindingChanged_) {
        sameHost_ = hostOnline && secondOnline && hostModule_.GetServiceName() == secondHostModule_.GetServiceName();
        bindingChanged_ = false;
    }
    if (hostOnline) {
        if (Ping(host_)) {
            hostFailures_ = 0;
            tString name;
            host_.GetSurfaceName(name);
            UpdateQVNameTXT(name);
        } else if (++hostFailures_ > kPingFailuresTolerated) {
            QLS::Log(QLS::kTags<QLS::kWarning, kWSCategoryError>, "DOF_WS: the bound QV stopped answering pings");
            // The second binding is dropped here as well, because the block below skips a second
            // host on the same service.
            if (sameHost_)
                UnbindFromGlasmoorproQV();
            UnbindFromQV();
            hostFailures_ = 0;
        }
    } else if (bindCount_ != 0) {
        // The host went away without unbinding.
        if (sameHost_)
            UnbindFromGlasmoorproQV();
        UnbindFromQV();
        // Clearing the count keeps the next pass from entering this branch again for the same lost
        // host.
        bindCount_ = 0;
        hostAddress_.reset();
    }
    if (secondOnline && !sameHost_) {
        if (Ping(secondHost_)) {
            secondHostFailures_ = 0;
        } else if (++secondHostFailures_ > kPingFailuresTolerated) {
            UnbindFromGlasmoorproQV();
            secondHostFailures_ = 0;
        }
    }
}
