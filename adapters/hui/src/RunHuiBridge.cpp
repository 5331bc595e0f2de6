#include <cstdio>
#include <cstdlib>

#include "CTestNode.h"
#include "CalderHuiTop.h"
#include "HuiSharedTables.h"
#include "client/KyPrimitiveTable.h"
#include "client/RazevManager.h"
#include "platform/KyText.h"
#include "platform/QLSLog.h"
#include "platform/QLSTags.h"

namespace {

constexpr int32_t kThreadPriority = 2;
constexpr uint32_t kInterfaceRevision = 26;
constexpr uint32_t kFriendlyNameKey = 1;
constexpr int32_t kFirstPort = 1;
constexpr int32_t kLastFirstPort = 29;

}  // namespace

bool ParseHuiBasePort(const std::string& text, int32_t& port)
{
    if (text.empty() || text.size() > 2)
        return false;
    for (char c : text) {
        if (c < '0' || c > '9')
            return false;
    }
    const int32_t value = std::atoi(text.c_str());
    if (value < kFirstPort || value > kLastFirstPort)
        return false;
    port = value;
    return true;
}

void ShowMessageBox(const std::string& text, const std::string& caption)
{
    QLS::Log(QLS::kTags<QLS::kError>, "%s: %s", caption.c_str(), text.c_str());
    std::fprintf(stderr, "%s: %s\n", caption.c_str(), text.c_str());
}

bool RunHuiBridge(CalderHuiTop& top, const std::string& applicationName, const std::string& basePortText,
                  VirtualMidi::DeviceFinder finder)
{
    top.SetUp(applicationName, basePortText);
    if (RazevManager::Initialize(kThreadPriority, kInterfaceRevision) != 0) {
        ShowMessageBox(
            "An error was encountered while starting RAZEV HUI Emulation.  Please check your network "
            "setup, make sure a network port is active, and check your network cabling.  After your "
            "network is established, re-start RAZEV from the Dodoreze control panel",
            "RAZEV HUI Emulation Startup Error");
        return false;
    }
    top.m_libraryUp = true;
    Razev* client = Razev::GetInstance();
    top.m_node = std::make_unique<CTestNode>(top);
    top.m_node->Freeze();
    top.m_node->SetPersistenceID(u"HuiNode");
    HuiSharedTables tables = BuildHuiSharedTables();
    top.m_switchTable = std::move(tables.switchTable);
    top.m_faderTable = std::move(tables.faderTable);
    top.m_joystickTable = std::move(tables.joystickTable);
    top.CreateProcessors();
    top.m_node->Thaw();
    top.m_node->SetAttributeInt32String(kFriendlyNameKey, u"A Simple Friendly Hui Node", 0);
    std::u16string wideName;
    KyNarrowToWide(top.m_appName, wideName);
    if (client != nullptr)
        client->RegisterNode(top.m_node.get(), wideName);
    top.OpenMidi(std::move(finder));
    return true;
}
