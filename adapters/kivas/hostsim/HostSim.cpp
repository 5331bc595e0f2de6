// razev_host_sim: the simulated host application. It loads Kivaslink as
// the host does (the path registered in the store, or the one given),
// creates its objects and drives them, one command a line, each answered
// by one "result" line; every message the library sends to the sink is
// printed as a "message" line, marked "host" or "library" by the thread it
// came on. Objects are numbered from 1; N defaults to the last one made.
//   load [PATH] | unload | register | unregister | canunload
//   getclass ok|other|null                DllGetClassObject's answer
//   create | release [N] | setsink [N] | start [N] | stop [N]
//   query [N]                              QueryTriple, QueryValue, and null pointers
//   slot7 [N]                              the unsupported slot
//   send N CLASS CODE ID TYPE [HEX]        one message
//   list N FILE                            a JSON parameter list: class 1 codes 1, 3 to 8, 2
//   nodedata N HEX | nodedatarequest [N] | identity [N]
//   answer on|off                          value requests (class 3 code 2) answered
//                                          from the last list, to the object given
//                                          the sink last; each printed as an "answer" line
//   float ID VALUE | bool ID 0|1 | name ID TEXT   a parameter's value or name
//                                          (class 3 codes 1 and 10) to the last object
//   valuetext ID TEXT                      a parameter's value as text (class 3 code 16)
//   block ID HEX                           a parameter's data block (class 3 code 1)
#include <dlfcn.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iostream>
#include <map>
#include <memory>
#include <sstream>
#include <string>

#include "HostParameterList.h"
#include "HostSink.h"
#include "platform/KyProgramHelp.h"
#include "platform/KySettingsStore.h"
#include "platform/peerlines/PeerCommands.h"

namespace {

using RazevPeer::JsonLine;
using RazevPeer::PeerWords;

constexpr size_t kLongestLine = 1 << 20;
constexpr uint32_t kLargestData = 1 << 20;
// An answer can bring further requests: a command answers this many rounds.
constexpr int kAnswerRounds = 16;

std::string HResultText(HRESULT result)
{
    char text[16];
    std::snprintf(text, sizeof text, "0x%08x", static_cast<uint32_t>(result));
    return text;
}

bool ParseHex(const std::string& text, std::vector<uint8_t>& bytes)
{
    if (text.size() % 2 != 0 || text.size() / 2 > kLargestData)
        return false;
    bytes.clear();
    for (size_t i = 0; i < text.size(); i += 2) {
        char* end = nullptr;
        const std::string two = text.substr(i, 2);
        const long value = std::strtol(two.c_str(), &end, 16);
        if (end != two.c_str() + 2)
            return false;
        bytes.push_back(static_cast<uint8_t>(value));
    }
    return true;
}

class Session {
public:
    ~Session()
    {
        for (auto& [id, object] : objects_)
            object->Release();
        objects_.clear();
        sink_.Flush();
        if (library_ != nullptr)
            dlclose(library_);
    }

    static const std::vector<RazevPeer::PeerCommand<Session>>& Commands()
    {
        static const std::vector<RazevPeer::PeerCommand<Session>> commands = {
            {"load", "[PATH]", 0, &Session::Load},
            {"unload", "", 0, &Session::Unload},
            {"register", "", 0, &Session::Register},
            {"unregister", "", 0, &Session::Unregister},
            {"canunload", "", 0, &Session::CanUnload},
            {"getclass", "ok|other|null", 1, &Session::GetClass},
            {"create", "", 0, &Session::Create},
            {"release", "[N]", 0, &Session::ReleaseObject},
            {"setsink", "[N]", 0, &Session::SetSink},
            {"start", "[N]", 0, &Session::Start},
            {"stop", "[N]", 0, &Session::Stop},
            {"query", "[N]", 0, &Session::Query},
            {"slot7", "[N]", 0, &Session::Slot7},
            {"send", "N CLASS CODE ID TYPE [HEX]", 5, &Session::Send},
            {"list", "N FILE", 2, &Session::List},
            {"nodedata", "N HEX", 2, &Session::NodeData},
            {"nodedatarequest", "[N]", 0, &Session::NodeDataRequest},
            {"identity", "[N]", 0, &Session::Identity},
            {"answer", "on|off", 1, &Session::Answer},
            {"float", "ID VALUE", 2, &Session::HostFloat},
            {"bool", "ID 0|1", 2, &Session::HostBool},
            {"name", "ID TEXT", 2, &Session::HostName},
            {"valuetext", "ID TEXT", 2, &Session::HostValueText},
            {"block", "ID HEX", 2, &Session::HostBlock},
        };
        return commands;
    }

    // Before each command: the messages that came since the last one, and
    // the answers to the value requests among them.
    void Flush() { Settle(); }

private:
    template <class Fn>
    bool Bind(const char* name, Fn& fn, JsonLine& result)
    {
        fn = library_ != nullptr ? reinterpret_cast<Fn>(dlsym(library_, name)) : nullptr;
        if (fn == nullptr)
            result.Add("error", std::string("no ") + name);
        return fn != nullptr;
    }
    // Object N of words[at] or the last made; null with an "error".
    IRwKIVASTransport* Object(const PeerWords& words, size_t at, JsonLine& result)
    {
        int64_t id = last_;
        if (words.size() > at && !RazevPeer::ParseNumber(words[at], id, result))
            return nullptr;
        const auto found = objects_.find(id);
        if (found == objects_.end()) {
            result.Add("error", "no object " + std::to_string(id));
            return nullptr;
        }
        return found->second;
    }
    void Message(IRwKIVASTransport* object, uint16_t cls, uint32_t code, uint32_t id, uint16_t type,
                 const std::vector<uint8_t>& data, JsonLine* result)
    {
        const KivasMessageHeader header{cls, code, id, 0, static_cast<uint32_t>(data.size()), type};
        const HRESULT answer = object->Receive(&header, data.empty() ? nullptr : data.data());
        Settle();
        if (result != nullptr)
            result->Add("hresult", HResultText(answer));
    }

    void Load(const PeerWords& words, JsonLine& result)
    {
        if (library_ != nullptr) {
            result.Add("error", "loaded");
            return;
        }
        std::string path = words.size() > 1 ? words[1] : std::string();
        if (path.empty()) {
            KySettingsData data;
            KySettingsStore::Current().Load(data);
            const KySettingsValues* values =
                data.FindKey(KySettingsRoot::LocalMachine,
                             "Software\\Classes\\CLSID\\{3D7A41C2-5B0E-4F18-A6D9-2C84E7B1905F}\\InprocServer32");
            const auto found = values != nullptr ? values->find("") : KySettingsValues::const_iterator{};
            if (values == nullptr || found == values->end()) {
                result.Add("error", "not registered");
                return;
            }
            path = found->second.data;
        }
        library_ = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (library_ == nullptr) {
            const char* why = dlerror();
            result.Add("error", why != nullptr ? why : "dlopen");
            return;
        }
        result.Add("path", path).Add("status", 0);
    }
    void Unload(const PeerWords&, JsonLine& result)
    {
        if (library_ == nullptr || !objects_.empty()) {
            result.Add("error", library_ == nullptr ? "not loaded" : "objects live");
            return;
        }
        dlclose(library_);
        library_ = nullptr;
        result.Add("status", 0);
    }
    void Register(const PeerWords&, JsonLine& result)
    {
        KivasDllRegisterServer fn = nullptr;
        if (Bind("DllRegisterServer", fn, result))
            result.Add("hresult", HResultText(fn()));
    }
    void Unregister(const PeerWords&, JsonLine& result)
    {
        KivasDllUnregisterServer fn = nullptr;
        if (Bind("DllUnregisterServer", fn, result))
            result.Add("hresult", HResultText(fn()));
    }
    void CanUnload(const PeerWords&, JsonLine& result)
    {
        KivasDllCanUnloadNow fn = nullptr;
        if (Bind("DllCanUnloadNow", fn, result))
            result.Add("hresult", HResultText(fn()));
    }
    void GetClass(const PeerWords& words, JsonLine& result)
    {
        KivasDllGetClassObject fn = nullptr;
        if (!Bind("DllGetClassObject", fn, result))
            return;
        void* object = nullptr;
        const CLSID& clsid = words[1] == "other" ? IID_IRwKIVASTransport : CLSID_RwKIVASRazev;
        result.Add("hresult", HResultText(fn(&clsid, &IID_IClassFactory, words[1] == "null" ? nullptr : &object)));
    }
    void Create(const PeerWords&, JsonLine& result)
    {
        KivasDllGetClassObject fn = nullptr;
        if (!Bind("DllGetClassObject", fn, result))
            return;
        void* factory = nullptr;
        HRESULT answer = fn(&CLSID_RwKIVASRazev, &IID_IClassFactory, &factory);
        void* object = nullptr;
        if (answer == S_OK)
            answer = static_cast<IClassFactory*>(factory)->CreateInstance(nullptr, IID_IRwKIVASTransport, &object);
        result.Add("hresult", HResultText(answer));
        if (answer == S_OK) {
            objects_[++next_] = static_cast<IRwKIVASTransport*>(object);
            last_ = next_;
            result.Add("object", next_);
        }
    }
    void ReleaseObject(const PeerWords& words, JsonLine& result)
    {
        if (IRwKIVASTransport* object = Object(words, 1, result)) {
            for (auto it = objects_.begin(); it != objects_.end(); ++it) {
                if (it->second == object) {
                    objects_.erase(it);
                    break;
                }
            }
            if (object == answerTo_)
                answerTo_ = nullptr;
            result.Add("count", object->Release());
            sink_.Flush();
        }
    }
    void SetSink(const PeerWords& words, JsonLine& result)
    {
        if (IRwKIVASTransport* object = Object(words, 1, result)) {
            result.Add("hresult", HResultText(object->SetSink(&sink_)));
            answerTo_ = object;
        }
    }
    void Start(const PeerWords& words, JsonLine& result)
    {
        if (IRwKIVASTransport* object = Object(words, 1, result))
            result.Add("hresult", HResultText(object->Start()));
        Settle();
    }
    void Stop(const PeerWords& words, JsonLine& result)
    {
        if (IRwKIVASTransport* object = Object(words, 1, result))
            result.Add("hresult", HResultText(object->Stop()));
        Settle();
    }
    void Query(const PeerWords& words, JsonLine& result)
    {
        IRwKIVASTransport* object = Object(words, 1, result);
        if (object == nullptr)
            return;
        int32_t a = -1, b = -1, c = -1, value = -1;
        result.Add("triple", HResultText(object->QueryTriple(&a, &b, &c)))
            .Add("a", a)
            .Add("b", b)
            .Add("c", c)
            .Add("single", HResultText(object->QueryValue(&value)))
            .Add("value", value)
            .Add("nulltriple", HResultText(object->QueryTriple(nullptr, nullptr, nullptr)))
            .Add("nullvalue", HResultText(object->QueryValue(nullptr)));
    }
    void Slot7(const PeerWords& words, JsonLine& result)
    {
        if (IRwKIVASTransport* object = Object(words, 1, result))
            result.Add("hresult", HResultText(object->Unsupported(nullptr, nullptr)));
    }
    void Send(const PeerWords& words, JsonLine& result)
    {
        IRwKIVASTransport* object = Object(words, 1, result);
        int64_t cls = 0, code = 0, id = 0, type = 0;
        std::vector<uint8_t> data;
        if (object == nullptr || !RazevPeer::ParseNumberIn(words[2], 0, 65535, "class", cls, result) ||
            !RazevPeer::ParseNumberIn(words[3], 0, 4294967295LL, "code", code, result) ||
            !RazevPeer::ParseNumberIn(words[4], 0, 4294967295LL, "id", id, result) ||
            !RazevPeer::ParseNumberIn(words[5], 0, 65535, "type", type, result))
            return;
        if (words.size() > 6 && !ParseHex(words[6], data)) {
            result.Add("error", "bad hex");
            return;
        }
        Message(object, static_cast<uint16_t>(cls), static_cast<uint32_t>(code), static_cast<uint32_t>(id),
                static_cast<uint16_t>(type), data, &result);
    }
    // The last object and the parameter id of words[1]; null with an "error".
    IRwKIVASTransport* Parameter(const PeerWords& words, uint32_t& id, JsonLine& result)
    {
        int64_t number = 0;
        if (!RazevPeer::ParseNumberIn(words[1], 0, 4294967295LL, "id", number, result))
            return nullptr;
        id = static_cast<uint32_t>(number);
        return Object({}, 0, result);
    }
    void HostFloat(const PeerWords& words, JsonLine& result)
    {
        uint32_t id = 0;
        char* end = nullptr;
        const float value = std::strtof(words[2].c_str(), &end);
        if (end == words[2].c_str() || *end != '\0') {
            result.Add("error", "bad value");
            return;
        }
        if (IRwKIVASTransport* object = Parameter(words, id, result)) {
            std::vector<uint8_t> data(sizeof value);
            std::memcpy(data.data(), &value, sizeof value);
            Message(object, kKivasClassParameter, kKivasParameterValue, id, kKivasValueFloat, data, &result);
        }
    }
    void HostBool(const PeerWords& words, JsonLine& result)
    {
        uint32_t id = 0;
        int64_t value = 0;
        if (!RazevPeer::ParseNumberIn(words[2], 0, 1, "value", value, result))
            return;
        if (IRwKIVASTransport* object = Parameter(words, id, result))
            Message(object, kKivasClassParameter, kKivasParameterValue, id, kKivasValueBool,
                    {static_cast<uint8_t>(value)}, &result);
    }
    void HostBlock(const PeerWords& words, JsonLine& result)
    {
        uint32_t id = 0;
        std::vector<uint8_t> data;
        if (!ParseHex(words[2], data)) {
            result.Add("error", "bad hex");
            return;
        }
        if (IRwKIVASTransport* object = Parameter(words, id, result))
            Message(object, kKivasClassParameter, kKivasParameterValue, id, kKivasValueBlock, data, &result);
    }
    // The words from the third on, a space between, as a text of that code.
    void HostText(const PeerWords& words, uint32_t code, JsonLine& result)
    {
        uint32_t id = 0;
        const std::string text = RazevPeer::JoinWords(words, 2);
        std::vector<uint8_t> data(text.begin(), text.end());
        data.push_back(0);
        if (IRwKIVASTransport* object = Parameter(words, id, result))
            Message(object, kKivasClassParameter, code, id, kKivasValueText, data, &result);
    }
    void HostName(const PeerWords& words, JsonLine& result) { HostText(words, kKivasParameterName, result); }
    void HostValueText(const PeerWords& words, JsonLine& result) { HostText(words, kKivasParameterValueText, result); }
    void List(const PeerWords& words, JsonLine& result)
    {
        IRwKIVASTransport* object = Object(words, 1, result);
        if (object == nullptr)
            return;
        std::ifstream file(words[2]);
        std::stringstream text;
        text << file.rdbuf();
        std::vector<HostParameter> list;
        std::string error;
        if (!file || !ParseHostParameters(text.str(), list, error)) {
            result.Add("error", error.empty() ? "cannot read " + words[2] : error);
            return;
        }
        const auto Text = [](const std::string& value) {
            std::vector<uint8_t> bytes(value.begin(), value.end());
            bytes.push_back(0);
            return bytes;
        };
        const auto Float = [](double value) {
            const float single = static_cast<float>(value);
            std::vector<uint8_t> bytes(sizeof single);
            std::memcpy(bytes.data(), &single, sizeof single);
            return bytes;
        };
        parameters_.clear();
        for (const HostParameter& p : list)
            parameters_[p.id] = p;
        Message(object, kKivasClassSystem, kKivasBeginParameterList, 0, 0, {}, nullptr);
        for (const HostParameter& p : list) {
            Message(object, kKivasClassSystem, kKivasDeclareParameter, p.id, kKivasValueText, Text(p.path), nullptr);
            if (p.detail)
                Message(object, kKivasClassSystem, kKivasParameterDetail, 0, kKivasValueText, Text(*p.detail), nullptr);
            if (p.extra)
                Message(object, kKivasClassSystem, kKivasParameterExtra, 0, kKivasValueText, Text(*p.extra), nullptr);
            if (p.type)
                Message(object, kKivasClassSystem, kKivasParameterValueType, 0, kKivasValueFloat, Float(*p.type),
                        nullptr);
            if (p.first)
                Message(object, kKivasClassSystem, kKivasParameterNumber1, 0, kKivasValueFloat, Float(*p.first),
                        nullptr);
            if (p.second)
                Message(object, kKivasClassSystem, kKivasParameterNumber2, 0, kKivasValueFloat, Float(*p.second),
                        nullptr);
        }
        Message(object, kKivasClassSystem, kKivasEndParameterList, 0, 0, {}, nullptr);
        result.Add("parameters", static_cast<uint64_t>(list.size())).Add("status", 0);
    }
    void NodeData(const PeerWords& words, JsonLine& result)
    {
        IRwKIVASTransport* object = Object(words, 1, result);
        std::vector<uint8_t> data;
        if (object == nullptr)
            return;
        if (!ParseHex(words[2], data)) {
            result.Add("error", "bad hex");
            return;
        }
        Message(object, kKivasClassNode, kKivasNodeData, 0, kKivasValueBlock, data, &result);
    }
    void NodeDataRequest(const PeerWords& words, JsonLine& result)
    {
        if (IRwKIVASTransport* object = Object(words, 1, result))
            Message(object, kKivasClassNode, kKivasNodeDataRequest, 0, 0, {}, &result);
    }
    void Identity(const PeerWords& words, JsonLine& result)
    {
        if (IRwKIVASTransport* object = Object(words, 1, result))
            Message(object, kKivasClassNode, kKivasNodeIdentityRequest, 0, 0, {}, &result);
    }

    void Answer(const PeerWords& words, JsonLine& result)
    {
        if (words[1] != "on" && words[1] != "off") {
            result.Add("error", "on or off");
            return;
        }
        sink_.SetAnswering(words[1] == "on");
        result.Add("status", 0);
    }

    // The messages so far printed; then each value request kept answered in
    // turn, with what the answers bring.
    void Settle()
    {
        sink_.Flush();
        for (int round = 0; round < kAnswerRounds; ++round) {
            const std::vector<uint32_t> ids = sink_.TakeRequests();
            if (ids.empty())
                return;
            for (const uint32_t id : ids) {
                JsonLine line("answer");
                line.Add("id", id);
                const auto found = parameters_.find(id);
                uint16_t type = 0;
                std::vector<uint8_t> data;
                if (answerTo_ == nullptr || found == parameters_.end() || !HostAnswerData(found->second, type, data)) {
                    line.Add("answered", false).Print();
                    continue;
                }
                line.Add("answered", true)
                    .Add("type", static_cast<uint32_t>(type))
                    .Add("data", HostHex(data.data(), data.size()))
                    .Print();
                const KivasMessageHeader header{
                    kKivasClassParameter, kKivasParameterValue, id, 0, static_cast<uint32_t>(data.size()), type};
                answerTo_->Receive(&header, data.data());
                sink_.Flush();
            }
        }
    }

    void* library_ = nullptr;
    HostSink sink_;
    std::map<int64_t, IRwKIVASTransport*> objects_;
    int64_t next_ = 0;
    int64_t last_ = 0;
    // The object given the sink last: the one the answers go to.
    IRwKIVASTransport* answerTo_ = nullptr;
    // The last list, by parameter id.
    std::map<uint32_t, HostParameter> parameters_;
};

}  // namespace

int main(int argc, char** argv)
{
    if (KyHelpAsked(
            argc, argv,
            "usage: razev_host_sim\ncommands, one a line:\n" + RazevPeer::PeerCommandsUsage(Session::Commands())))
        return 0;
    Session session;
    RazevPeer::JsonLine("ready").Print();
    uint64_t sequence = 0;
    std::string line;
    while (std::getline(std::cin, line)) {
        if (line.size() > kLongestLine)
            line.resize(kLongestLine);
        session.Flush();
        if (!RazevPeer::RunPeerCommand(session, Session::Commands(), line, sequence))
            break;
    }
    return 0;
}
