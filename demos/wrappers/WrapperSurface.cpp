// razev_wrapper_surface: a surface program written on the wrapper classes
// alone. Its node publishes one surface holding a fader; it finds an
// application's node among the nodes the library lists, attaches to it,
// browses the application's processor and controls, assigns its fader to
// the application's, moves values, exchanges data blocks and reads the
// groups and knob-map sets that arrive. Commands (one a line; each answers
// one "result" line):
//   init | node | persist ID | register NAME | settle
//   answer EVENT [ANSWER...] | objanswer EVENT [ANSWER...] | provide ID SIZE
//   surface               the surface and its fader
//   find PERSISTENCEID MS the application's node browser, waited for
//   attach CLASS TYPE     the node attached to the application's node
//   controls              the application's first processor and its controls
//   assign                the fader assigned to the application's fader
//   assignsurface FLAG    the application's processor assigned to the surface
//   prim | reqindex INDEX | getindex   the fader's primitive and position
//   burst PRIM request FIRST COUNT GAPUS   positions requested in a row, timed
//   senddata ID SIZE | getdata ID      data blocks with the application's node
//   kmfunctions | kmsetids FUNCTION | kmshow FUNCTION SET
// Callbacks print "event" (node), and "surface" lines with "callback"
// "primitive", "control", "surface" or "completion".
#include <chrono>
#include <cstdio>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "client/KyControlBrowser.h"
#include "client/KyControlKinds.h"
#include "client/KyKnobMap.h"
#include "client/KyKnobMapEntry.h"
#include "client/KyKnobMapSet.h"
#include "client/KyNodeBrowser.h"
#include "client/KyPrimitiveControl.h"
#include "client/KyProcessorBrowser.h"
#include "client/KySurface.h"
#include "client/RazevExportBinding.h"
#include "client/RazevManager.h"
#include "demos/wrappers/WrapperPeerSession.h"
#include "platform/KyProgramHelp.h"

namespace WrapperPeer {
namespace {

constexpr int64_t kLongestFindMilliseconds = 120000;
// The library tells no one when it finds a node: the list is looked at
// again after this pause (the list is the library's own, read in process).
constexpr auto kFindInterval = std::chrono::milliseconds(20);

class SurfaceSide : public KySurface {
public:
    // The fader, to name it in control events.
    const KyControl* fader = nullptr;

    void OnPrimitiveCallback(tEVT event, uint32_t value, uint32_t parentId, uint32_t parentIndex, uint32_t primitiveId,
                             KyPrimitiveControl* primitive, uint16_t index, void*) override
    {
        JsonLine("surface")
            .Add("callback", "primitive")
            .Add("event", static_cast<int32_t>(event))
            .Add("value", value)
            .Add("parentId", parentId)
            .Add("parentIndex", parentIndex)
            .Add("primitiveId", primitiveId)
            .Add("wrapper", Address(primitive))
            .Add("class", ClassOf(primitive))
            .Add("position", static_cast<uint32_t>(index))
            .Print();
    }

    void OnControlCallback(tEVT event, uint32_t kind, uint32_t controlId, uint32_t memberId, KyControl* control,
                           void*) override
    {
        JsonLine("surface")
            .Add("callback", "control")
            .Add("event", static_cast<int32_t>(event))
            .Add("controlKind", kind)
            .Add("controlId", controlId)
            .Add("memberId", memberId)
            .Add("wrapper", Address(control))
            .Add("fader", control != nullptr && control == fader)
            .Print();
    }

    void OnSurfaceCallback(tEVT event, uint32_t value, void* converted) override
    {
        JsonLine line("surface");
        line.Add("callback", "surface").Add("event", static_cast<int32_t>(event)).Add("value", value);
        AnswerReadiness(line, event, converted);
        line.Print();
    }

    void OnPrimitiveAssignmentCompletion(uint32_t parentId, uint32_t parentIndex, uint32_t primitiveId,
                                         KyPrimitiveControl* primitive) override
    {
        JsonLine("surface")
            .Add("callback", "completion")
            .Add("parentId", parentId)
            .Add("parentIndex", parentIndex)
            .Add("primitiveId", primitiveId)
            .Add("wrapper", Address(primitive))
            .Add("class", ClassOf(primitive))
            .Print();
    }
};

class SurfaceSession : public Session {
public:
    SurfaceSession() : Session(kRazevPrioritySurface) {}
    ~SurfaceSession() override
    {
        // Every browser the session received is its own to end.
        for (KyBrowser* browser : browsers_)
            KyBrowser::Destroy(browser);
        // Every object goes before the library stops: the surface before
        // the fader it holds, the node last, so that the library reports the
        // knob-map objects it discards with the node while the deleter is
        // still registered.
        surface_.reset();
        fader_.reset();
        node_.reset();
        StopLibrary();
    }

    static const std::vector<RazevPeer::PeerCommand<SurfaceSession>>& Commands()
    {
        static const std::vector<RazevPeer::PeerCommand<SurfaceSession>> commands = {
            {"init", "", 0, &SurfaceSession::Init},
            {"node", "", 0, &SurfaceSession::MakeNode},
            {"persist", "ID", 1, &SurfaceSession::Persist},
            {"register", "NAME", 1, &SurfaceSession::Register},
            {"settle", "", 0, &SurfaceSession::Settle},
            {"answer", "EVENT [ANSWER...]", 1, &SurfaceSession::Answer},
            {"objanswer", "EVENT [ANSWER...]", 1, &SurfaceSession::ObjectAnswer},
            {"provide", "ID SIZE", 2, &SurfaceSession::Provide},
            {"kmfunctions", "", 0, &SurfaceSession::KnobMapFunctions},
            {"kmsetids", "FUNCTION", 1, &SurfaceSession::KnobMapSetIds},
            {"kmshow", "FUNCTION SET", 2, &SurfaceSession::KnobMapShow},
            {"surface", "", 0, &SurfaceSession::MakeSurface},
            {"find", "PERSISTENCEID MS", 2, &SurfaceSession::Find},
            {"attach", "CLASS TYPE", 2, &SurfaceSession::Attach},
            {"controls", "", 0, &SurfaceSession::Controls},
            {"assign", "", 0, &SurfaceSession::Assign},
            {"assignsurface", "FLAG", 1, &SurfaceSession::AssignSurface},
            {"prim", "", 0, &SurfaceSession::Primitive},
            {"reqindex", "INDEX", 1, &SurfaceSession::RequestIndex},
            {"getindex", "", 0, &SurfaceSession::GetIndex},
            {"burst", "PRIM request FIRST COUNT GAPUS", 5, &SurfaceSession::RequestBurst},
            {"senddata", "ID SIZE", 2, &SurfaceSession::SendData},
            {"getdata", "ID", 1, &SurfaceSession::GetData},
        };
        return commands;
    }

private:
    void MakeSurface(const Words&, JsonLine& result)
    {
        WrapperPeerNode* node = Node(result);
        if (node == nullptr)
            return;
        if (surface_ != nullptr) {
            result.Add("error", "the surface exists");
            return;
        }
        fader_ = std::make_unique<KyControlFader>();
        surface_ = std::make_unique<SurfaceSide>();
        surface_->fader = fader_.get();
        // The fader's primitive is not asked for here: the first callback
        // that reports it makes its wrapper, which every later report and
        // the program's own query ("prim") then give.
        tERR status = surface_->AddControl(fader_.get());
        if (status == 0)
            status = node->RegisterSurface(surface_.get());
        result.Add("status", status);
    }

    // The node browsers the library lists now, with their persistence IDs;
    // the one wanted is kept, the others end at once.
    void Find(const Words& words, JsonLine& result)
    {
        int64_t milliseconds = 0;
        Razev* razev = Razev::GetInstance();
        if (!NumberIn(words[2], 0, kLongestFindMilliseconds, "wait", milliseconds, result))
            return;
        if (razev == nullptr) {
            result.Add("error", "the library is not started");
            return;
        }
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
        for (;;) {
            std::vector<KyNodeBrowser*> nodes;
            const tERR status = razev->GetRegisteredNodes(nodes);
            KyNodeBrowser* found = nullptr;
            for (KyNodeBrowser* browser : nodes) {
                if (browser == nullptr)
                    continue;
                tString id;
                if (found == nullptr && nodeBrowser_ == nullptr &&
                    browser->GetAttributeUint32String(kATR_SimplePersistenceID, id, false, false) == 0 &&
                    Narrow(id) == words[1]) {
                    found = browser;
                    continue;
                }
                if (browser != nodeBrowser_)
                    KyBrowser::Destroy(browser);
            }
            if (found != nullptr) {
                nodeBrowser_ = found;
                browsers_.push_back(found);
                int32_t processors = -1;
                const tERR counted = found->GetContainedProcessorCount(processors);
                result.Add("status", status)
                    .Add("browser", Address(found))
                    .Add("processors", processors)
                    .Add("countStatus", counted);
                return;
            }
            if (status != 0 || std::chrono::steady_clock::now() + kFindInterval > deadline) {
                result.Add("status", status != 0 ? status : kERR_NotFound).Add("error", "not found: " + words[1]);
                return;
            }
            std::this_thread::sleep_for(kFindInterval);
        }
    }

    KyNodeBrowser* NodeBrowser(JsonLine& result)
    {
        if (nodeBrowser_ == nullptr)
            result.Add("error", "no node found");
        return nodeBrowser_;
    }

    void Attach(const Words& words, JsonLine& result)
    {
        KyNodeBrowser* browser = NodeBrowser(result);
        WrapperPeerNode* node = browser != nullptr ? Node(result) : nullptr;
        if (node != nullptr)
            result.Add("status", browser->AttachToNode(*node, words[1].c_str(), words[2].c_str()));
    }

    // The application's first processor and every control it holds, each
    // with its type and the class of its browser; the switch's mode read
    // through its switch browser; the fader's browser kept for "assign".
    void Controls(const Words&, JsonLine& result)
    {
        KyNodeBrowser* browser = NodeBrowser(result);
        if (browser == nullptr)
            return;
        KyProcessorBrowser* processor = nullptr;
        tERR status = browser->GetOneContainedProcessor(0, processor);
        if (processor != nullptr) {
            browsers_.push_back(processor);
            processorBrowser_ = processor;
        }
        if (status == 0 && processor == nullptr)
            status = kRazevWrapperNoObject;
        std::vector<OneKyControlBrowserEntryW> entries;
        if (status == 0)
            status = processor->GetAllContainedControls(entries);
        std::string types = "[", classes = "[", arrays = "[";
        int32_t mode = -1;
        tERR modeStatus = -1;
        for (const OneKyControlBrowserEntryW& entry : entries) {
            if (entry.browser != nullptr)
                browsers_.push_back(entry.browser);
            if (types.size() > 1) {
                types += ',';
                classes += ',';
                arrays += ',';
            }
            types += std::to_string(entry.controlType);
            classes += RazevPeer::JsonQuote(ClassOf(entry.browser));
            arrays += entry.isControlArray ? "true" : "false";
            if (auto* button = dynamic_cast<KyControlSwitchBrowser*>(entry.browser))
                modeStatus = button->GetSwitchMode(mode);
            if (entry.controlType == kCTL_Fader && faderBrowser_ == nullptr)
                faderBrowser_ = entry.browser;
        }
        result.Add("status", status)
            .AddJson("types", types + "]")
            .AddJson("classes", classes + "]")
            .AddJson("isArray", arrays + "]")
            .Add("modeStatus", modeStatus)
            .Add("mode", mode);
    }

    void Assign(const Words&, JsonLine& result)
    {
        if (faderBrowser_ == nullptr || fader_ == nullptr) {
            result.Add("error", "no fader browser or no fader");
            return;
        }
        result.Add("status", faderBrowser_->AssignToControl(*fader_));
    }

    void AssignSurface(const Words& words, JsonLine& result)
    {
        int64_t flag = 0;
        if (!NumberIn(words[1], 0, UINT32_MAX, "flag", flag, result))
            return;
        if (processorBrowser_ == nullptr || surface_ == nullptr) {
            result.Add("error", "no processor browser or no surface");
            return;
        }
        result.Add("status", processorBrowser_->AssignToSurface(*surface_, static_cast<uint32_t>(flag)));
    }

    // The fader's primitive, asked of the fader the first time.
    KyPrimitiveControl* FaderPrimitive(JsonLine& result) override
    {
        if (primitive_ == nullptr && fader_ != nullptr)
            fader_->GetPrimitive(0, primitive_);
        if (primitive_ == nullptr)
            result.Add("error", "no fader primitive");
        return primitive_;
    }

    void Primitive(const Words&, JsonLine& result)
    {
        if (fader_ == nullptr) {
            result.Add("error", "no surface");
            return;
        }
        KyPrimitiveControl* primitive = nullptr;
        const tERR status = fader_->GetPrimitive(0, primitive);
        if (status == 0 && primitive != nullptr)
            primitive_ = primitive;
        result.Add("status", status).Add("wrapper", Address(primitive)).Add("class", ClassOf(primitive));
    }

    void RequestIndex(const Words& words, JsonLine& result)
    {
        int64_t index = 0;
        if (KyPrimitiveControl* primitive = FaderPrimitive(result);
            primitive != nullptr && NumberIn(words[1], 0, UINT16_MAX, "index", index, result))
            result.Add("status", primitive->RequestToChangeIndex(static_cast<uint16_t>(index)));
    }

    // Requests the positions in a row, timed.
    void RequestBurst(const Words& words, JsonLine& result)
    {
        Burst(words, result, "request",
              "a surface requests positions: ", [](KyPrimitiveControl& primitive, uint16_t position) {
                  return primitive.RequestToChangeIndex(position);
              });
    }

    void SendData(const Words& words, JsonLine& result)
    {
        if (KyNodeBrowser* browser = NodeBrowser(result))
            SendBlock(words, result, [browser](const void* bytes, uint32_t size, uint32_t id) {
                return browser->SendSurfaceDataPayloadToRemoteNode(bytes, size, id);
            });
    }

    // The application's block.
    void GetData(const Words& words, JsonLine& result)
    {
        if (KyNodeBrowser* browser = NodeBrowser(result))
            FetchBlock(words, result, [browser](void*& bytes, uint32_t& size, uint32_t id) {
                return browser->GetSurfaceDataPayloadFromRemoteNode(bytes, size, id);
            });
    }

    // A knob-map set that arrived: its maps, and the knob text of the first
    // entry of its first map.
    void KnobMapShow(const Words& words, JsonLine& result)
    {
        WrapperPeerNode* node = Node(result);
        if (node == nullptr)
            return;
        KyRefPtr<KyKnobMapSet> set;
        tERR status = node->GetKnobMapSet(Wide(words[1]), Wide(words[2]), set);
        std::vector<KyRefPtr<KyKnobMap>> maps;
        std::vector<KyRefPtr<KyKnobMapEntry>> entries;
        tString knob;
        if (status == 0 && set)
            status = set->GetKnobMaps(maps);
        if (status == 0 && !maps.empty() && maps[0])
            status = maps[0]->GetEntries(entries);
        if (status == 0 && !entries.empty() && entries[0])
            status = entries[0]->GetKnob(knob);
        result.Add("status", status)
            .Add("set", set.get() != nullptr)
            .Add("maps", static_cast<uint64_t>(maps.size()))
            .Add("entries", static_cast<uint64_t>(entries.size()))
            .Add("knob", Narrow(knob));
    }

    std::unique_ptr<KyControlFader> fader_;
    std::unique_ptr<SurfaceSide> surface_;
    KyPrimitiveControl* primitive_ = nullptr;  // the fader's, owned by the fader
    // Browsers the session received, ended when it ends.
    std::vector<KyBrowser*> browsers_;
    KyNodeBrowser* nodeBrowser_ = nullptr;
    KyProcessorBrowser* processorBrowser_ = nullptr;
    KyControlBrowser* faderBrowser_ = nullptr;
};

}  // namespace
}  // namespace WrapperPeer

int main(int argc, char** argv)
{
    if (KyHelpAsked(argc, argv,
                    "usage: razev_wrapper_surface\n"
                    "A surface program written on the client wrapper classes alone: its node publishes a\n"
                    "surface with a fader; it finds an application's node, attaches, browses and assigns.\n"
                    "Reads one command a line and prints one JSON line per result and per callback (see\n"
                    "scripts/demo.sh).\ncommands:\n" +
                        RazevPeer::PeerCommandsUsage(WrapperPeer::SurfaceSession::Commands())))
        return 0;
    WrapperPeer::SurfaceSession session;
    return WrapperPeer::RunPeer(session, WrapperPeer::SurfaceSession::Commands());
}
