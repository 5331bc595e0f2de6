/*
 * Keeps the state the commands share: a value, a weak link to the owner and the control they are
 * bound to. Setting either kind of owner clears the other, so a change is reported along one path,
 * to the set directly or through the enclosing compound. Binding again detaches first.
 */
#include "surfaceapp/commandsets/CCommand.h"

#include <utility>

#include "surfaceapp/commandsets/CCommandNull.h"
#include "surfaceapp/commandsets/CCompoundCommand.h"
#include "surfaceapp/commandsets/CModifiable.h"

CCommand::~CCommand() = default;

std::shared_ptr<CCommand> CCommand::Clone() const
{
    return CCommandNull::Instance();
}

int CCommand::SetValue(const uint64_t& value)
{
    value_ = value;
    return 0;
}

void CCommand::SetOwnerSet(std::weak_ptr<CModifiable> set)
{
    ownerSet_ = std::move(set);
    parent_.reset();
}

void CCommand::SetParentCompound(const std::shared_ptr<CCompoundCommand>& parent)
{
    parent_ = parent;
    ownerSet_.reset();
}

void CCommand::MarkModified()
{
    if (const auto set = ownerSet_.lock()) {
        set->MarkModified();
        return;
    }
    if (const auto parent = parent_.lock())
        parent->MarkModified();
}

int CCommand::AttachTo(CQVSurfaceControl* control)
{
    if (control == nullptr)
        return 0;
    if (IsAttached())
        Detach();
    // Stored before Attach, since an override such as CCommandInternal's reads GetControl() there.
    SetControl(control);
    return Attach(control);
}

int CCommand::DetachIfAttached()
{
    if (control_ == nullptr)
        return 1;
    if (!IsAttached())
        return kNotAttached;
    const int status = Detach();
    // Cleared only after Detach, so an override can still reach its control.
    SetControl(nullptr);
    return status;
}

void CCommand::CopySettings(CCommand& target) const
{
    target.value_ = value_;
    target.userFlag_ = userFlag_;
}

const std::shared_ptr<CCommand>& CCommandNull::Instance()
{
    static const std::shared_ptr<CCommand> instance = std::make_shared<CCommandNull>();
    return instance;
}
