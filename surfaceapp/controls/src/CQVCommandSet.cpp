/*
 * Holds a fixed number of command slots for one control and attaches, detaches and performs the
 * commands in them. An empty slot holds the shared null command instead of a null pointer, so
 * loops call each slot without a test. Attaching is all or nothing, while detaching carries on
 * past failures and reports them at the end.
 */
#include "surfaceapp/controls/CQVCommandSet.h"

#include <algorithm>

#include "surfaceapp/commandsets/CCommandNull.h"
#include "surfaceapp/commandsets/CCompoundCommand.h"

CQVCommandSet::CQVCommandSet(CQVSurfaceControl* control, uint16_t count)
    : control_(control), commands_(count, CCommandNull::Instance())
{}

CQVCommandSet::~CQVCommandSet() = default;

void CQVCommandSet::SetControl(CQVSurfaceControl* control)
{
    control_ = control;
    for (const auto& command : commands_)
        command->SetControl(control);
}

int CQVCommandSet::SetCommand(int slot, const std::shared_ptr<CCommand>& command, bool attachNow)
{
    if (slot < 0 || slot >= GetSlotCount())
        return kBadSlot;
    int leaving = 0;
    // The outgoing command is detached while its slot still holds it. An unclean detach does not
    // stop the replacement; it only shows in the returned status.
    if (attachNow && attached_)
        leaving = commands_[slot]->DetachIfAttached();
    commands_[slot] = command ? command : CCommandNull::Instance();
    if (!command)
        return leaving != 0 ? kDetachUnclean : 0;
    // A set not yet owned through a shared reference has none to give.
    command->SetOwnerSet(weak_from_this().lock());
    if (attachNow && control_ != nullptr) {
        // The command may still be attached from earlier use, so it is released before it gets
        // this control.
        if (command->IsAttached())
            command->DetachIfAttached();
        command->SetControl(control_);
        if (command->Attach(control_) != 0) {
            // A refused command does not stay in the slot, and the command it replaced is not put
            // back.
            commands_[slot] = CCommandNull::Instance();
            return kAttachRefused;
        }
    }
    return leaving != 0 ? kDetachUnclean : 0;
}

int CQVCommandSet::GetCommand(int slot, std::shared_ptr<CCommand>& command) const
{
    if (slot < 0 || slot >= GetSlotCount()) {
        command.reset();
        return kBadSlot;
    }
    command = commands_[slot];
    return 0;
}

int CQVCommandSet::Attach()
{
    // Set even without a control, in which case no command is attached and the call succeeds.
    attached_ = true;
    if (control_ == nullptr)
        return 0;
    for (size_t i = 0; i < commands_.size(); ++i) {
        CCommand& command = *commands_[i];
        if (command.IsAttached())
            command.DetachIfAttached();
        command.SetControl(control_);
        if (command.Attach(control_) != 0) {
            // Undoes the slots before the one that refused. If slot 2 refuses, slots 0 and 1 are
            // detached again, and the set counts as not attached.
            for (size_t j = 0; j < i; ++j)
                if (commands_[j]->GetControl() != nullptr && commands_[j]->IsAttached())
                    commands_[j]->DetachIfAttached();
            attached_ = false;
            return kAttachRefused;
        }
    }
    return 0;
}

int CQVCommandSet::Detach()
{
    attached_ = false;
    if (control_ == nullptr)
        return 0;
    int status = 0;
    for (const auto& command : commands_) {
        // The tests run left to right, so only an attached command with a control is detached. A
        // command that was not attached also makes the result unclean.
        if (command->GetControl() == nullptr || !command->IsAttached() || command->DetachIfAttached() != 0)
            status = kDetachUnclean;
    }
    return status;
}

int CQVCommandSet::Perform(int slot, uint64_t word)
{
    if (slot < 0 || slot >= GetSlotCount())
        return kBadSlot;
    CCommand& command = *commands_[slot];
    // The value goes in first, because Perform() takes no argument; a command that refuses the
    // value is not performed.
    const int status = command.SetValue(word);
    return status != 0 ? status : command.Perform();
}

bool CQVCommandSet::Resolve() const
{
    return std::all_of(commands_.begin(), commands_.end(), [](const auto& command) { return command->Resolve(); });
}

bool CQVCommandSet::IsNull() const
{
    // A set without slots counts as null too, as all_of is true for an empty range.
    return std::all_of(commands_.begin(), commands_.end(), [](const auto& command) { return command->IsNull(); });
}

namespace {

bool HoldsType(const CCommand& command, uint32_t type)
{
    if (command.GetType() != CCommand::kCompound)
        return command.GetType() == type;
    // The type number has just been checked, which is what permits the static cast. A compound is
    // judged by its parts, at any depth.
    const auto& compound = static_cast<const CCompoundCommand&>(command);
    for (uint32_t i = 0; i < compound.GetCount(); ++i)
        if (HoldsType(*compound.GetAt(i), type))
            return true;
    return false;
}

}  // namespace

bool CQVCommandSet::HasCommandOfType(uint32_t type) const
{
    return std::any_of(commands_.begin(), commands_.end(),
                       [type](const auto& command) { return HoldsType(*command, type); });
}

void CQVCommandSet::MarkModified()
{
    if (auto* entry = dynamic_cast<CModifiable*>(GetOwner().get()))
        entry->MarkModified();
}

const std::shared_ptr<CQVCommandSet>& CQVCommandSetNull::Shared()
{
    static const std::shared_ptr<CQVCommandSet> shared = std::make_shared<CQVCommandSetNull>();
    return shared;
}
