// CKeyCommandContextOfWorkstation: the key context of the keystroke
// commands: their key sequences go to the current workstation's injector.
#pragma once

#include "surfaceapp/commandsets/CQVKeyCommandContextCallback.h"

class CKeyCommandContextOfWorkstation : public CQVKeyCommandContextCallback {
public:
    // The sink of the current workstation; none while no workstation is bound.
    CKeySink* GetKeyInjector() override;

private:
    class CurrentWorkstationSink : public CKeySink {
    public:
        // The keys as key records, the pause in the extra word.
        void InjectKeySequence(const std::vector<Key>& keys) override;
    };
    CurrentWorkstationSink sink_;
};
