// ProbeServer: a server module serving the probe object, for the fuzz targets
// that feed bytes to a server's connections; made once per target, with the
// time-outs of the thread that fuzzes short. Each input starts with an empty
// probe (Forget), so that what earlier inputs stored neither piles up nor
// changes what an input does.
#pragma once

#include <cstdint>

#include "dof_comm/probe/ProbeInterface.h"
#include "dof_comm/probe/ProbeObject.h"
#include "framework/ServerModule.h"
#include "framework/TransportTimeouts.h"

// The probe object without its one slow operation.
class QuickProbe : public KyDOF::Probe::ProbeObject {
public:
    int32_t Pause(int32_t milliseconds, int32_t& paused) override
    {
        paused = milliseconds;
        return 0;
    }
};

struct ProbeServer {
    ProbeServer()
    {
        // A block cut short waits no longer than this for the rest, and a
        // reply no longer for room.
        KyDOF::SetThreadTimeoutOverride(KyDOF::kShortReceiveTimeout, 5);
        KyDOF::SetThreadTimeoutOverride(KyDOF::kSendTimeout, 5);
        module.RegisterStub(&stub);
    }

    QuickProbe object;
    KyDOF::Probe::ProbeStub stub{&object};
    KyDOF::ServerModule module{"RAZEV_Probe", "fuzz", 1005};
};
