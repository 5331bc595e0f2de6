#include "surfaceapp/workstationsim/SimWorkstation.h"

#include "framework/BonjORB.h"
#include "platform/KyNetworkAdapter.h"
#include "platform/KyText.h"
#include "platform/KyUserName.h"
#include "platform/peerlines/PeerOutput.h"

namespace WorkstationSim {
namespace {

using RazevPeer::JsonLine;

// How long a bind waits for its link to the service to come online.
constexpr int32_t kBindWaitMilliseconds = 5000;

JsonLine Call(const char* object, const char* method)
{
    JsonLine line("call");
    line.Add("object", object).Add("method", method);
    return line;
}

// A call to an injector also names its method number, which is what
// travels on the wire.
JsonLine Injection(const char* object, const char* method, uint16_t number)
{
    JsonLine line = Call(object, method);
    line.Add("number", number);
    return line;
}

// Appended piece by piece, which the optimised g++ build reads without a
// false overlap warning.
std::string KeyJson(const QVTypes::tKeyEvent& key)
{
    std::string json = "{\"vk\":";
    json += std::to_string(key.virtualKey);
    json += ",\"flags\":";
    json += std::to_string(key.flags);
    json += ",\"extra\":";
    json += std::to_string(key.extra);
    json += '}';
    return json;
}

}  // namespace

SimWorkstation::SimWorkstation(std::string hostId, std::string instanceName)
    : hostId_(std::move(hostId)), instanceName_(std::move(instanceName))
{}

SimWorkstation::~SimWorkstation()
{
    Disconnect();
}

bool SimWorkstation::Connect(const std::string& serviceInstanceName)
{
    std::lock_guard<std::mutex> hold(linkLock_);
    if (link_ != nullptr)
        KyDOF::BonjORB::Instance()->RemoveClientModule(*link_);
    service_.Unbind();
    link_ = std::make_unique<KyDOF::ClientModule>("RAZEV_QV", serviceInstanceName);
    return KyDOF::BonjORB::Instance()->AddClientModule(*link_) &&
           link_->WaitForState(KyDOF::ClientModule::kOnline, kBindWaitMilliseconds) &&
           link_->BindInterface(service_, 0);
}

void SimWorkstation::Disconnect()
{
    std::lock_guard<std::mutex> hold(linkLock_);
    if (link_ != nullptr)
        KyDOF::BonjORB::Instance()->RemoveClientModule(*link_);
    service_.Unbind();
    link_.reset();
}

void SimWorkstation::NodeCreated(const std::string& nodeInstanceName, const tString& hostName,
                                 const tString& processName, const tString& processVersion, uint64_t processId)
{
    Call("observer", "NodeCreated")
        .Add("node", nodeInstanceName)
        .Add("host", KyNarrowString(hostName))
        .Add("process", KyNarrowString(processName))
        .Add("version", KyNarrowString(processVersion))
        .Add("pid", processId)
        .Print();
}

void SimWorkstation::NodeDestroyed(const std::string& nodeInstanceName, const tString& hostName,
                                   const tString& processName, uint64_t processId)
{
    Call("observer", "NodeDestroyed")
        .Add("node", nodeInstanceName)
        .Add("host", KyNarrowString(hostName))
        .Add("process", KyNarrowString(processName))
        .Add("pid", processId)
        .Print();
}

void SimWorkstation::GetApplications(std::vector<QVTypes::tWSApplication>& applications)
{
    Call("workstation", "GetApplications").Add("count", static_cast<uint64_t>(applications.size())).Print();
    applications.clear();
}

void SimWorkstation::GetWorkstationInfo(QVTypes::tWorkstationInfo& info)
{
    info.hostName = KyGetHostName();
    info.macAddress = KyWideString(hostId_);
    info.ipAddress = u"127.0.0.1";
    info.systemName = u"Linux";
    info.revision = 2;
    info.servicePack = u"";
    info.clientVersion = u"1.0";
    info.userName = KyGetUserName();
    info.instanceName = instanceName_;
    Call("workstation", "GetWorkstationInfo").Print();
}

void SimWorkstation::BindToQV(const std::string& serviceInstanceName, bool& bound)
{
    bound = Connect(serviceInstanceName);
    Call("workstation", "BindToQV").Add("service", serviceInstanceName).Add("bound", bound).Print();
}

void SimWorkstation::UnbindFromQV()
{
    Disconnect();
    Call("workstation", "UnbindFromQV").Print();
}

void SimWorkstation::BindToGlasmoorproQV(const std::string& serviceInstanceName, bool& bound)
{
    bound = false;
    Call("workstation", "BindToGlasmoorproQV").Add("service", serviceInstanceName).Print();
}

void SimWorkstation::UnbindFromGlasmoorproQV()
{
    Call("workstation", "UnbindFromGlasmoorproQV").Print();
}

void SimWorkstation::IsGlasmoorproQVBound()
{
    Call("workstation", "IsGlasmoorproQVBound").Print();
}

void SimWorkstation::IsQVBound(bool& bound)
{
    bound = WithService([](IDOF_QV_Net&) {});
    Call("workstation", "IsQVBound").Add("bound", bound).Print();
}

void SimWorkstation::Text8(const std::string& text)
{
    Call("workstation", "Text8").Add("text", text).Print();
}

void SimWorkstation::Notice9()
{
    Call("workstation", "Notice9").Print();
}

void SimWorkstation::GetMouseInjectorIndex(uint32_t& index)
{
    index = kMouseInjectorIndex;
    Call("workstation", "GetMouseInjectorIndex").Add("index", index).Print();
}

void SimWorkstation::GetKeyInjectorIndex(uint32_t& index)
{
    index = kKeyInjectorIndex;
    Call("workstation", "GetKeyInjectorIndex").Add("index", index).Print();
}

void SimWorkstation::GetFocusedProcessId(tString& processId)
{
    processId = u"0";
    Call("workstation", "GetFocusedProcessId").Print();
}

void SimWorkstation::Report13(bool flag, const std::string& first, const std::string& second, const std::string& third,
                              const std::string& fourth, const std::string& fifth, const std::string& sixth)
{
    std::string texts = "[";
    for (const std::string* text : {&first, &second, &third, &fourth, &fifth, &sixth}) {
        texts += RazevPeer::JsonQuote(*text);
        texts += text == &sixth ? ']' : ',';
    }
    Call("workstation", "Report13").Add("flag", flag).AddJson("texts", texts).Print();
}

void SimWorkstation::SyncToggleKeysState(bool capsLock, bool numLock, bool scrollLock)
{
    Injection("keys", "SyncToggleKeysState", WSKeyEventInjectorMethods::SyncToggleKeysState::kNumber)
        .Add("caps", capsLock)
        .Add("num", numLock)
        .Add("scroll", scrollLock)
        .Print();
}

void SimWorkstation::InjectKeySequence(const std::vector<QVTypes::tKeyEvent>& keys)
{
    std::string list = "[";
    for (size_t i = 0; i < keys.size(); ++i) {
        if (i != 0)
            list += ',';
        list += KeyJson(keys[i]);
    }
    list += ']';
    Injection("keys", "InjectKeySequence", WSKeyEventInjectorMethods::InjectKeySequence::kNumber)
        .AddJson("keys", list)
        .Print();
}

void SimWorkstation::InjectKeyUp(const QVTypes::tKeyEvent& key)
{
    Injection("keys", "InjectKeyUp", WSKeyEventInjectorMethods::InjectKeyUp::kNumber)
        .AddJson("key", KeyJson(key))
        .Print();
}

void SimWorkstation::InjectKeyDown(const QVTypes::tKeyEvent& key)
{
    Injection("keys", "InjectKeyDown", WSKeyEventInjectorMethods::InjectKeyDown::kNumber)
        .AddJson("key", KeyJson(key))
        .Print();
}

void SimWorkstation::ResetKeys()
{
    Injection("keys", "ResetKeys", WSKeyEventInjectorMethods::ResetKeys::kNumber).Print();
}

void SimWorkstation::InjectMouseEvent(int32_t x, int32_t y, int32_t flags, int32_t data)
{
    Injection("mouse", "InjectMouseEvent", WSMouseEventInjectorMethods::InjectMouseEvent::kNumber)
        .Add("x", x)
        .Add("y", y)
        .Add("flags", flags)
        .Add("data", data)
        .Print();
}

void SimWorkstation::SetMouseDoubleClickSpeed(uint32_t speed)
{
    Injection("mouse", "SetMouseDoubleClickSpeed", WSMouseEventInjectorMethods::SetMouseDoubleClickSpeed::kNumber)
        .Add("speed", speed)
        .Print();
}

}  // namespace WorkstationSim
