// CCommandNull: the one shared command of empty events: never attached,
// holds no control, null, writes nothing and performs nothing.
#pragma once

#include <memory>

#include "surfaceapp/commandsets/CCommand.h"

class CCommandNull : public CCommand {
public:
    static const std::shared_ptr<CCommand>& Instance();

    CCommandNull() : CCommand(kNull) {}
    int Serialize(CFileFormat&) override { return 0; }
    int Deserialize(CFileFormat&) override { return 0; }
    int SetValue(const uint64_t&) override { return 0; }
    int Perform() override { return 0; }
    int PerformEx() override { return 0; }
    bool IsAttached() const override { return false; }
    bool IsNull() const override { return true; }
    void SetControl(CQVSurfaceControl*) override {}
    int Attach(CQVSurfaceControl*) override { return 0; }
    int Detach() override { return 0; }
};
