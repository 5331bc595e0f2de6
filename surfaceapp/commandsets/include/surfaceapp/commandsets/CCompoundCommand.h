// CCompoundCommand: a command made of sub-commands, run in order with the
// same argument and attached to the same control.
#pragma once

#include <memory>
#include <vector>

#include "surfaceapp/commandsets/CCommand.h"

class CCompoundCommand : public CCommand {
public:
    CCompoundCommand() : CCommand(kCompound) {}

    // Appends part (an empty reference is ignored).
    void Add(std::shared_ptr<CCommand> part);
    const std::vector<std::shared_ptr<CCommand>>& Parts() const { return parts_; }
    // True when a part, or a part of a compound part, is of kind.
    bool HasCommandOfKind(int kind) const;
    // True when command is of kind or, being compound, holds one that is.
    static bool HoldsKind(const CCommand& command, int kind);

    // Hands the word to every part; the first non-zero status.
    int SetArgument(uint64_t word) override;
    // Performs every part in order; the first non-zero status.
    int Perform() override;
    bool IsReady() const override;
    // True when every part is empty (a compound without parts is).
    bool IsEmpty() const override;
    // Attaches every part to control as well; when one refuses, those
    // attached before it are detached again and its status returned.
    int Attach(CQVSurfaceControl* control) override;
    int Detach() override;

private:
    std::vector<std::shared_ptr<CCommand>> parts_;
};
