#include "surfaceapp/commandsets/CWheelModeCommand.h"

#include <utility>

#include "surfaceapp/commandsets/CWheelModeCommandHost.h"
#include "surfaceapp/commandsets/CommandSetNumbers.h"
#include "surfaceapp/runtime/KyAppLock.h"

namespace {

constexpr uint32_t kTransportUnit = 4;
constexpr uint32_t kControlUnit = 1;
constexpr uint32_t kJog = 0;
constexpr uint32_t kShuttle = 1;
constexpr uint16_t kPressed = 1;

// value takes the attribute's number when it is present and a decimal.
void ReadNumber(const CXmlAttributeMap& attributes, const char16_t* name, int32_t& value)
{
    const auto found = attributes.find(name);
    if (found != attributes.end())
        ParseDecimal(found->second, value);
}

tString Signed(uint32_t value)
{
    return Decimal(static_cast<int32_t>(value));
}

}  // namespace

CWheelModeCommand::CWheelModeCommand(uint32_t id, const CWheelModeWheelID& wheel, uint32_t function, std::u16string uid,
                                     uint32_t eci, std::unique_ptr<CQVCommandAdapter> adapter, int32_t layer)
    : CRazevCommand(kWheelMode, std::move(adapter), id, layer), wheel_(wheel)
{
    mode_.function = function;
    mode_.uid = std::move(uid);
    mode_.eci = eci;
}

CWheelModeCommand::~CWheelModeCommand() = default;

std::shared_ptr<CWheelModeCommand> CWheelModeCommand::Make(uint32_t id, const CXmlAttributeMap& attributes,
                                                           int32_t layer, int32_t sectionType)
{
    int32_t surfaceType = 0;
    int32_t surfaceIndex = 0;
    int32_t function = -1;
    int32_t eci = 0;
    int32_t wheelType = -1;
    ReadNumber(attributes, u"SURFTYPE", surfaceType);
    ReadNumber(attributes, u"SURFIDX", surfaceIndex);
    ReadNumber(attributes, u"FUNC", function);
    ReadNumber(attributes, u"ECI", eci);
    ReadNumber(attributes, u"WHEELTYPE", wheelType);
    if (surfaceType == 0 || function == -1)
        return nullptr;
    const auto uid = attributes.find(u"FUNCUID");
    std::unique_ptr<CQVCommandAdapter> adapter;
    if (static_cast<uint32_t>(function) == CWheelMode::kApplicationFunction)
        adapter = MakeAdapter(sectionType);
    const CWheelModeWheelID wheel = CWheelModeWheelID::Make(
        static_cast<uint32_t>(surfaceType), static_cast<uint32_t>(surfaceIndex), static_cast<uint32_t>(wheelType));
    return std::make_shared<CWheelModeCommand>(id, wheel, static_cast<uint32_t>(function),
                                               uid != attributes.end() ? uid->second : std::u16string(),
                                               static_cast<uint32_t>(eci), std::move(adapter), layer);
}

int CWheelModeCommand::Serialize(CFileFormat& writer)
{
    const CXmlAttributeMap attributes = {
        {u"ID", Signed(GetId())},
        {u"TYPE", u"WheelMode"},
        {u"SURFTYPE", Signed(wheel_.surfaceType)},
        {u"SURFIDX", Signed(wheel_.surfaceIndex)},
        {u"FUNC", Signed(mode_.function)},
        {u"ECI", Signed(mode_.eci)},
        {u"WHEELTYPE", Signed(wheel_.wheelType)},
        {u"FUNCUID", mode_.uid},
    };
    writer.BeginElement(u"Command", attributes);
    if (mode_.function == CWheelMode::kApplicationFunction)
        writer.WriteText(mode_.name);
    writer.EndElement();
    return 0;
}

int CWheelModeCommand::Deserialize(CFileFormat& reader)
{
    if (mode_.function != CWheelMode::kApplicationFunction || reader.GetCurrentName() != u"Command")
        return 0;
    tString text;
    if (reader.ReadElementText(text)) {
        mode_.name = text;
        SetCommandText(std::move(text));
    }
    return 0;
}

int CWheelModeCommand::Attach(CQVSurfaceControl* control)
{
    const int status = CRazevCommand::Attach(control);
    if (status != 0) {
        if (const auto host = CWheelModeCommandHost::Published())
            host->SetKeyLed(GetControl(), false, false, 0);
        return status;
    }
    if (BindToMonitor())
        RegisterFunction();
    return status;
}

int CWheelModeCommand::Detach()
{
    UnregisterFunction();
    // After the count: a monitor found anew by it is not listened to either.
    connection_.Disconnect();
    monitor_.reset();
    return CRazevCommand::Detach();
}

int CWheelModeCommand::Perform()
{
    if (BindToMonitor())
        RegisterFunction();
    CWheelMode shown;
    if (monitor_ != nullptr) {
        KyScopedLock held(KyGlobalAppLock());
        shown = monitor_->GetMode();
    }
    CQVCommandAdapter* adapter = GetAdapter();
    if (adapter != nullptr && mode_.function == CWheelMode::kApplicationFunction &&
        !(shown.function != CWheelMode::kApplicationFunction && adapter->GetLedState())) {
        const int status = CRazevCommand::Perform();
        if (status != 0)
            return status;
    }
    if (static_cast<uint16_t>(GetValue()) != kPressed)
        return 0;
    if (mode_.function == CWheelMode::kCustomFunction)
        LoadCustomFunctionKeys();
    if (const auto host = CWheelModeCommandHost::Published())
        host->SelectTransportWheel(static_cast<int32_t>(wheel_.wheelType));
    if (monitor_ != nullptr)
        monitor_->SelectMode(mode_);
    return 0;
}

void CWheelModeCommand::OnModeChanged(const CWheelMode& mode)
{
    const auto host = CWheelModeCommandHost::Published();
    if (host == nullptr || GetLayer() != host->CurrentCommandLayer())
        return;
    const bool selected = mode == mode_;
    host->SetKeyLed(GetControl(), true, !selected, 0);
    if (selected && mode_.function == CWheelMode::kCustomFunction)
        LoadCustomFunctionKeys();
}

void CWheelModeCommand::LoadCustomFunctionKeys() const
{
    if (const auto host = CWheelModeCommandHost::Published())
        host->LoadCustomFunctionKeys(wheel_.surfaceType, mode_.uid);
}

bool CWheelModeCommand::BindToMonitor()
{
    std::shared_ptr<CWheelModeMonitor> found = CWheelModeMonitor::FindMonitor(wheel_);
    if (found == monitor_)
        return false;
    connection_.Disconnect();
    monitor_ = std::move(found);
    if (monitor_ != nullptr)
        connection_ = monitor_->Connect([this](const CWheelMode& mode) { OnModeChanged(mode); });
    return true;
}

void CWheelModeCommand::RegisterFunction()
{
    BindToMonitor();
    if (monitor_ != nullptr && mode_.function == CWheelMode::kApplicationFunction)
        monitor_->AddApplicationFunction(mode_.name, mode_.eci);
}

void CWheelModeCommand::UnregisterFunction()
{
    const bool changed = BindToMonitor();
    if (monitor_ != nullptr && mode_.function == CWheelMode::kApplicationFunction && !changed)
        monitor_->RemoveApplicationFunction(mode_.name, mode_.eci);
}

int CWheelModeCommand::SetFunction(uint32_t function, uint32_t eci, const std::optional<std::u16string>& name,
                                   const std::u16string& uid)
{
    mode_.function = function;
    if (name) {
        mode_.name = *name;
        SetCommandText(*name);
    }
    mode_.uid = uid;
    mode_.eci = eci;
    MarkModified();
    return 0;
}

std::u16string CWheelModeCommand::GetDisplayName() const
{
    switch (mode_.function) {
        case CWheelMode::kApplicationFunction: {
            const auto host = CWheelModeCommandHost::Published();
            return host != nullptr ? host->SwitchDisplayName(mode_.name) : std::u16string();
        }
        case CWheelMode::kCustomFunction: {
            const auto host = CWheelModeCommandHost::Published();
            const std::optional<std::u16string> name =
                host != nullptr ? host->CustomFunctionName(mode_.uid) : std::nullopt;
            return name ? *name : u"Custom";
        }
        case CWheelMode::kAssignableKnob:
            return u"Assignable Knob";
        case CWheelMode::kControlRoomVolume:
            return u"Control Room Volume";
        default:
            return {};
    }
}

namespace {

using MenuItems = std::vector<std::shared_ptr<CWheelModeCommand::CFunctionMenuInfoItem>>;

std::shared_ptr<CWheelModeCommand::CFunctionMenuInfoItem> MenuItem(std::u16string text, uint32_t function,
                                                                   std::u16string name, std::u16string uid,
                                                                   uint32_t eci)
{
    auto item = std::make_shared<CWheelModeCommand::CFunctionMenuInfoItem>();
    item->text = std::move(text);
    item->mode.function = function;
    item->mode.name = std::move(name);
    item->mode.uid = std::move(uid);
    item->mode.eci = eci;
    return item;
}

std::shared_ptr<CWheelModeCommand::CFunctionMenuInfoItem> Separator()
{
    return MenuItem(u"---", CWheelMode::kNone, {}, {}, 0);
}

// One item per child with the known-switch bit, nested as the tree nests.
void AppendSwitches(const CWheelModeCommandHost::SwitchRecord& record, MenuItems& items)
{
    constexpr uint32_t kKnownSwitch = 1;
    for (const auto& child : record.children) {
        if ((child.flags & kKnownSwitch) == 0)
            continue;
        auto item =
            MenuItem(child.displayName, CWheelMode::kApplicationFunction, child.name, {}, (child.flags >> 4) & 0xF);
        AppendSwitches(child, item->children);
        items.push_back(std::move(item));
    }
}

}  // namespace

void CWheelModeCommand::BuildFunctionMenu(int32_t wheelType, std::vector<std::shared_ptr<CFunctionMenuInfoItem>>& items)
{
    KyScopedLock held(KyGlobalAppLock());
    const auto host = CWheelModeCommandHost::Published();
    if (host == nullptr)
        return;
    CWheelModeCommandHost::SwitchRecord root;
    const bool hasNode = host->MenuSwitchTree(root);
    if (hasNode) {
        AppendSwitches(root, items);
        items.push_back(Separator());
    }
    const std::vector<CWheelModeCommandHost::CustomFunction> functions = host->CustomFunctions(wheelType);
    if (!functions.empty()) {
        auto custom = MenuItem(u"Custom", CWheelMode::kCustomFunction, {}, {}, 0);
        for (const auto& function : functions)
            custom->children.push_back(MenuItem(function.name, CWheelMode::kCustomFunction, {}, function.uid, 0));
        items.push_back(std::move(custom));
        items.push_back(Separator());
    }
    if (hasNode) {
        items.push_back(MenuItem(u"Assignable Knob", CWheelMode::kAssignableKnob, {}, {}, 0));
        items.push_back(MenuItem(u"Control Room Volume", CWheelMode::kControlRoomVolume, {}, {}, 0));
    }
}

void CWheelModeCommand::BuildWheelList(std::vector<std::shared_ptr<CWheelModeWheelID>>& wheels)
{
    for (const auto& [type, wheel] :
         {std::pair{kTransportUnit, kJog}, {kTransportUnit, kShuttle}, {kControlUnit, kJog}})
        wheels.push_back(std::make_shared<CWheelModeWheelID>(CWheelModeWheelID::Make(type, 0, wheel)));
}

std::u16string CWheelModeCommand::GetWheelName(const CWheelModeWheelID& wheel)
{
    switch (wheel.wheelType) {
        case kJog:
            return u"Jog";
        case kShuttle:
            return u"Shuttle";
        default:
            return u"Unknown";
    }
}
