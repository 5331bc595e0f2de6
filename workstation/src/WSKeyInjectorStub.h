// WSKeyInjectorStub: the key injector's stub, which refuses a key sequence
// longer than DOF_WSKeyEventInjector::kMaxSequence from the count the
// request carries, before any of it is read.
#pragma once

#include "WSCaller.h"
#include "WSInjectors.h"

class WSKeyInjectorStub : public WSCallerStub<SDOF_WSKeyEventInjector> {
public:
    using WSCallerStub<SDOF_WSKeyEventInjector>::WSCallerStub;
    int32_t Dispatch(KyDOF::RPCPacket& packet) override;

    // The element count of the sequence a request carries; 0 when it carries
    // none.
    static uint64_t SequenceCount(KyDOF::RPCPacket& packet);
};
