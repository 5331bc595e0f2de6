#include "surfaceapp/commandsets/CRazevCommand.h"

#include <mutex>
#include <string>
#include <utility>

#include "surfaceapp/commandsets/CCommandHost.h"
#include "surfaceapp/config/CFileFormat.h"

namespace {

std::mutex& MakerMutex()
{
    static std::mutex mutex;
    return mutex;
}

CRazevCommand::AdapterMaker& Maker()
{
    static CRazevCommand::AdapterMaker maker;
    return maker;
}

}  // namespace

CRazevCommand::CRazevCommand(std::unique_ptr<CQVCommandAdapter> adapter, uint32_t id, int32_t layer)
    : CRazevCommand(kProtocol, std::move(adapter), id, layer)
{}

CRazevCommand::CRazevCommand(uint32_t type, std::unique_ptr<CQVCommandAdapter> adapter, uint32_t id, int32_t layer)
    : CCommand(type), adapter_(std::move(adapter)), id_(id)
{
    SetLayer(layer);
}

std::shared_ptr<CCommand> CRazevCommand::Clone() const
{
    return nullptr;
}

int CRazevCommand::Perform()
{
    if (adapter_ == nullptr)
        return 0;
    const auto state = uint16_t(GetValue());
    return int(adapter_->Execute(&state));
}

int CRazevCommand::PerformEx()
{
    return adapter_ != nullptr ? int(adapter_->Forward()) : 0;
}

int CRazevCommand::Attach(CQVSurfaceControl* control)
{
    const uint32_t status = adapter_ != nullptr ? adapter_->Bind(control, text_, GetLayer()) : 0;
    // A smart switch whose command did not bind stays dark.
    if (const auto host = CCommandHost::Published(); status != 0 && host != nullptr && host->IsSmartSwitch(control))
        host->SetKeyLed(control, false, false, 0);
    return int(status);
}

int CRazevCommand::Detach()
{
    const uint32_t status = adapter_ != nullptr ? adapter_->Unbind(GetControl(), text_, GetLayer()) : 0;
    return int(status);
}

bool CRazevCommand::Resolve()
{
    return adapter_ == nullptr || adapter_->Rebind();
}

void CRazevCommand::SetAdapterMaker(AdapterMaker maker)
{
    AdapterMaker previous;
    std::lock_guard<std::mutex> held(MakerMutex());
    previous = std::exchange(Maker(), std::move(maker));
}

std::unique_ptr<CQVCommandAdapter> CRazevCommand::MakeAdapter(int32_t sectionType)
{
    AdapterMaker maker;
    {
        std::lock_guard<std::mutex> held(MakerMutex());
        maker = Maker();
    }
    return maker ? maker(sectionType >= 0 ? sectionType : kNoSectionType) : nullptr;
}

std::unique_ptr<CRazevCommand> CRazevCommand::Make(uint32_t id, int32_t layer, int32_t sectionType)
{
    return std::make_unique<CRazevCommand>(MakeAdapter(sectionType), id, layer);
}

int CRazevCommand::Serialize(CFileFormat& writer)
{
    const std::string id = std::to_string(id_);
    writer.BeginElement(u"Command", {{u"ID", tString(id.begin(), id.end())}, {u"TYPE", u"Razev"}});
    writer.WriteText(text_);
    writer.EndElement();
    return 0;
}

int CRazevCommand::Deserialize(CFileFormat& reader)
{
    tString text;
    if (reader.GetCurrentName() == u"Command" && reader.ReadElementText(text))
        text_ = std::move(text);
    return 0;
}
