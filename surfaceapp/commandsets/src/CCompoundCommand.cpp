#include "surfaceapp/commandsets/CCompoundCommand.h"

#include <algorithm>

#include "surfaceapp/commandsets/CCommandHost.h"
#include "surfaceapp/commandsets/CWheelModeCommand.h"

namespace {

// Calls run on each command in order up to the first non-zero status.
template <typename Run>
int UntilRefused(const std::vector<std::shared_ptr<CCommand>>& commands, Run run)
{
    for (const auto& command : commands) {
        const int status = run(*command);
        if (status != 0)
            return status;
    }
    return 0;
}

// Detaches command when it holds a control and is attached.
void DetachHeld(CCommand& command)
{
    if (command.GetControl() != nullptr && command.IsAttached())
        command.DetachIfAttached();
}

}  // namespace

CCompoundCommand::~CCompoundCommand()
{
    RemoveAll();
}

int CCompoundCommand::Serialize(CFileFormat& writer)
{
    return UntilRefused(commands_, [&writer](CCommand& command) { return command.Serialize(writer); });
}

int CCompoundCommand::Deserialize(CFileFormat&)
{
    return 2;
}

std::shared_ptr<CCommand> CCompoundCommand::Clone() const
{
    auto clone = std::make_shared<CCompoundCommand>(live_);
    CopySettings(*clone);
    for (const auto& command : commands_)
        clone->Insert(command->Clone(), kAppend);
    return clone;
}

int CCompoundCommand::SetValue(const uint64_t& value)
{
    CCommand::SetValue(value);
    return UntilRefused(commands_, [&value](CCommand& command) { return command.SetValue(value); });
}

int CCompoundCommand::Perform()
{
    return UntilRefused(commands_, [](CCommand& command) { return command.Perform(); });
}

int CCompoundCommand::PerformEx()
{
    return UntilRefused(commands_, [](CCommand& command) { return command.PerformEx(); });
}

bool CCompoundCommand::Resolve()
{
    return std::all_of(commands_.begin(), commands_.end(), [](const auto& command) { return command->Resolve(); });
}

bool CCompoundCommand::IsNull() const
{
    return std::all_of(commands_.begin(), commands_.end(), [](const auto& command) { return command->IsNull(); });
}

int CCompoundCommand::Attach(CQVSurfaceControl* control)
{
    if (live_ && control != nullptr) {
        for (size_t i = 0; i < commands_.size(); ++i) {
            CCommand& command = *commands_[i];
            if (command.IsAttached())
                command.Detach();
            command.SetControl(control);
            const int status = command.Attach(control);
            if (status != 0) {
                for (size_t j = 0; j < i; ++j)
                    DetachHeld(*commands_[j]);
                UpdateSwitchLed();
                return status;
            }
        }
    }
    UpdateSwitchLed();
    return 0;
}

int CCompoundCommand::Detach()
{
    if (!live_)
        return 0;
    int first = 0;
    for (const auto& command : commands_) {
        const int status = command->DetachIfAttached();
        if (first == 0)
            first = status;
    }
    return first;
}

int CCompoundCommand::Insert(const std::shared_ptr<CCommand>& command, uint32_t position)
{
    if (!command)
        return 0;
    // A compound not held by a shared pointer has no link to hand out.
    command->SetParentCompound(weak_from_this().lock());
    if (position < commands_.size())
        commands_.insert(commands_.begin() + position, command);
    else
        commands_.push_back(command);
    const int status = live_ && IsAttached() ? command->AttachTo(GetControl()) : 0;
    MarkModified();
    return status;
}

int CCompoundCommand::RemoveAt(uint32_t position)
{
    const int status = live_ && IsAttached() ? commands_[position]->DetachIfAttached() : 0;
    commands_.erase(commands_.begin() + position);
    MarkModified();
    return status;
}

int CCompoundCommand::RemoveAll()
{
    int first = 0;
    for (auto position = GetCount(); position > 0; --position) {
        const int status = RemoveAt(position - 1);
        if (first == 0)
            first = status;
    }
    MarkModified();
    return first;
}

int CCompoundCommand::Remove(const std::shared_ptr<CCommand>& command, bool mark)
{
    const auto found = std::find(commands_.begin(), commands_.end(), command);
    const int status = found != commands_.end() ? 0 : 1;
    if (found != commands_.end()) {
        if (live_ && IsAttached())
            DetachHeld(**found);
        commands_.erase(found);
    }
    if (mark)
        MarkModified();
    return status;
}

bool CCompoundCommand::FindByType(uint32_t type, std::shared_ptr<CCommand>& found) const
{
    const auto match = std::find_if(commands_.begin(), commands_.end(),
                                    [type](const auto& command) { return command->GetType() == type; });
    if (match == commands_.end())
        return false;
    found = *match;
    return true;
}

void CCompoundCommand::UpdateSwitchLed()
{
    const auto host = CCommandHost::Published();
    if (host == nullptr || GetControl() == nullptr || GetLayer() != host->CurrentCommandLayer())
        return;
    std::shared_ptr<CCommand> found;
    if (FindByType(kKey, found) && !FindByType(kProtocol, found))
        host->SetKeyLed(GetControl(), true, false, 0);
}

void CCompoundCommand::RemoveWheelFunctionReferences(const std::u16string& uid)
{
    for (auto position = GetCount(); position > 0; --position) {
        const auto& command = commands_[position - 1];
        if (command->GetType() == kCompound) {
            static_cast<CCompoundCommand&>(*command).RemoveWheelFunctionReferences(uid);
        } else if (command->GetType() == kWheelMode) {
            if (static_cast<const CWheelModeCommand&>(*command).GetMode().uid == uid)
                RemoveAt(position - 1);
        }
    }
}
