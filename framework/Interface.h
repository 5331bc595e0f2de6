// KyDOF::Interface: the base of every remote-interface proxy. It names the
// client module calls go through, the object index of the target stub on the
// server, and the stub itself when the server module lives in this process.
#pragma once

#include <cstdint>

namespace KyDOF {

class ClientModule;
class Stub;

class Interface {
public:
    Interface() = default;
    virtual ~Interface() = default;

    // Called by ClientModule::BindInterface for a same-process binding.
    virtual void SetLocalStub(Stub* stub) { localStub_ = stub; }

    ClientModule* GetClientModule() const { return clientModule_; }
    void SetClientModule(ClientModule* module) { clientModule_ = module; }
    int32_t GetObjectIndex() const { return objectIndex_; }
    void SetObjectIndex(int32_t index) { objectIndex_ = index; }
    Stub* GetLocalStub() const { return localStub_; }

    // Back to the unbound state: no module, index -1, no local stub.
    void Unbind()
    {
        clientModule_ = nullptr;
        objectIndex_ = -1;
        localStub_ = nullptr;
    }

private:
    ClientModule* clientModule_ = nullptr;
    int32_t objectIndex_ = -1;
    Stub* localStub_ = nullptr;
};

}  // namespace KyDOF
