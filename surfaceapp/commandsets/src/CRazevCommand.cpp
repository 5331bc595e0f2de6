#include "surfaceapp/commandsets/CRazevCommand.h"

CRazevCommand::CRazevCommand(std::unique_ptr<CQVCommandAdapter> adapter, uint32_t id, int32_t layer)
    : CCommand(kProtocol), adapter_(std::move(adapter)), id_(id), layer_(layer)
{}

int CRazevCommand::Perform()
{
    if (adapter_ == nullptr)
        return 0;
    const auto state = uint16_t(GetArgument());
    return int(adapter_->Execute(&state));
}

int CRazevCommand::Attach(CQVSurfaceControl* control)
{
    SetControl(control);
    const uint32_t status = adapter_ != nullptr ? adapter_->Bind(control, text_, layer_) : 0;
    SetAttached(status == 0);
    return int(status);
}

int CRazevCommand::Detach()
{
    const uint32_t status = adapter_ != nullptr ? adapter_->Unbind(GetControl(), text_, layer_) : 0;
    SetAttached(false);
    return int(status);
}

bool CRazevCommand::Resolve()
{
    return adapter_ == nullptr || adapter_->Rebind();
}
