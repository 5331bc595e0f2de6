// What the command tests share: a command of a chosen kind that counts its
// runs, can refuse to attach and says whether it is ready.
#pragma once

#include <cstdint>

#include "surfaceapp/commandsets/CCommand.h"

namespace CommandTest {

class CountingCommand : public CCommand {
public:
    explicit CountingCommand(int kind = kKey, int attachStatus = 0) : CCommand(kind), attachStatus_(attachStatus) {}
    int Perform() override
    {
        ++performed_;
        performedWith_ = GetArgument();
        return performStatus_;
    }
    int Attach(CQVSurfaceControl* control) override
    {
        return attachStatus_ != 0 ? attachStatus_ : CCommand::Attach(control);
    }
    bool IsReady() const override { return ready_; }

    int performed_ = 0;
    uint64_t performedWith_ = 0;
    int performStatus_ = 0;
    int attachStatus_;
    bool ready_ = true;
};

}  // namespace CommandTest
