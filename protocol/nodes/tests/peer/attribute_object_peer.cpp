// attributeobjectpeer: the other process of the attribute object's
// cross-process test. Serves two DOF_KyAttribute objects through the
// attribute stub on 127.0.0.1: object index 0 as constructed, object index 1
// with the sample attributes added. Prints "PORT <n>" once serving and stops
// on SIGTERM or SIGINT.
#include <cstdio>

#include "dof_comm/AttributeInterface.h"
#include "dof_comm/probe/PeerProgram.h"
#include "dof_comm/probe/ProbeLink.h"
#include "framework/ServerModule.h"
#include "platform/KyProgramHelp.h"
#include "protocol/nodes/DOF_KyAttribute.h"
#include "protocol/nodes/tests/SampleAttributes.h"

int main(int argc, char** argv)
{
    if (KyHelpAsked(argc, argv,
                    "usage: attributeobjectpeer\n"
                    "The attribute object's test peer: serves a fresh and a sample attribute object on\n"
                    "127.0.0.1, prints its port and runs until SIGTERM or SIGINT."))
        return 0;
    KyDOF::Probe::BlockStopSignals();
    DOF_KyAttribute fresh;
    DOF_KyAttribute sample;
    AddSampleAttributes(sample.Attributes());
    SDOF_KyAttribute freshStub(&fresh);
    SDOF_KyAttribute sampleStub(&sample);
    KyDOF::ServerModule module(kAttributeObjectServiceType, "objects", 1005);
    module.RegisterStub(&freshStub);
    module.RegisterStub(&sampleStub);
    const uint16_t port = KyDOF::Probe::ServeOnLoopback(module, 0);
    if (port == 0) {
        std::printf("cannot listen on 127.0.0.1\n");
        return 1;
    }
    std::printf("PORT %u\n", port);
    std::fflush(stdout);
    KyDOF::Probe::WaitForStopSignal();
    module.StopReceiving();
    return 0;
}
