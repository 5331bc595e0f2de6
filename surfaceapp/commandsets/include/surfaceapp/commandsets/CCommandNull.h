// CCommandNull: the one shared command of empty slots: never attached, holds
// no control, empty, writes nothing and performs nothing.
#pragma once

#include <memory>

#include "surfaceapp/commandsets/CCommand.h"

class CCommandNull : public CCommand {
public:
    static const std::shared_ptr<CCommand>& Instance();

    CCommandNull() : CCommand(kNull) {}
    int SetArgument(uint64_t) override { return 0; }
    int Perform() override { return 0; }
    bool IsEmpty() const override { return true; }
    void SetControl(CQVSurfaceControl*) override {}
    int Attach(CQVSurfaceControl*) override { return 0; }
    int Detach() override { return 0; }
};
