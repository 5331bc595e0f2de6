#include "surfaceapp/commandsets/CCommand.h"

#include <algorithm>
#include <utility>

#include "surfaceapp/commandsets/CCommandNull.h"
#include "surfaceapp/commandsets/CCompoundCommand.h"

int CCommand::SetArgument(uint64_t word)
{
    argument_ = word;
    return 0;
}

int CCommand::Attach(CQVSurfaceControl* control)
{
    SetControl(control);
    attached_ = true;
    return 0;
}

int CCommand::Detach()
{
    attached_ = false;
    return 0;
}

int CCommand::DetachFromControl(CCommand& command)
{
    if (command.GetControl() == nullptr)
        return 1;
    if (!command.IsAttached())
        return kNotAttached;
    const int status = command.Detach();
    command.SetControl(nullptr);
    return status;
}

const std::shared_ptr<CCommand>& CCommandNull::Instance()
{
    static const std::shared_ptr<CCommand> instance = std::make_shared<CCommandNull>();
    return instance;
}

void CCompoundCommand::Add(std::shared_ptr<CCommand> part)
{
    if (part)
        parts_.push_back(std::move(part));
}

bool CCompoundCommand::HasCommandOfKind(int kind) const
{
    return std::any_of(parts_.begin(), parts_.end(), [kind](const auto& part) { return HoldsKind(*part, kind); });
}

bool CCompoundCommand::HoldsKind(const CCommand& command, int kind)
{
    if (command.GetKind() == kCompound)
        return static_cast<const CCompoundCommand&>(command).HasCommandOfKind(kind);
    return command.GetKind() == kind;
}

int CCompoundCommand::SetArgument(uint64_t word)
{
    int status = CCommand::SetArgument(word);
    for (const auto& part : parts_) {
        const int result = part->SetArgument(word);
        if (status == 0)
            status = result;
    }
    return status;
}

int CCompoundCommand::Perform()
{
    int status = 0;
    for (const auto& part : parts_) {
        const int result = part->Perform();
        if (status == 0)
            status = result;
    }
    return status;
}

bool CCompoundCommand::IsReady() const
{
    return std::all_of(parts_.begin(), parts_.end(), [](const auto& part) { return part->IsReady(); });
}

bool CCompoundCommand::IsEmpty() const
{
    return std::all_of(parts_.begin(), parts_.end(), [](const auto& part) { return part->IsEmpty(); });
}

int CCompoundCommand::Attach(CQVSurfaceControl* control)
{
    for (size_t i = 0; i < parts_.size(); ++i) {
        const int status = parts_[i]->Attach(control);
        if (status != 0) {
            for (size_t j = 0; j < i; ++j)
                DetachFromControl(*parts_[j]);
            return status;
        }
    }
    return CCommand::Attach(control);
}

int CCompoundCommand::Detach()
{
    int status = 0;
    for (const auto& part : parts_) {
        const int result = part->IsAttached() ? DetachFromControl(*part) : 0;
        if (status == 0)
            status = result;
    }
    CCommand::Detach();
    return status;
}
