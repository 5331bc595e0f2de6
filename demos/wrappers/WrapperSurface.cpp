// razev_wrapper_surface: a surface program written on the wrapper classes
// alone. Its node publishes one surface holding a fader; it finds an
// application's node among the nodes the library lists, attaches to it,
// browses the application's processor and controls, assigns its fader to
// the application's, moves values, exchanges data blocks and reads the
// groups and knob-map sets that arrive. Commands (one a line; each answers
// one "result" line):
//   init | node | persist ID | register NAME | settle
//   answer EVENT [ANSWER...] | objanswer EVENT [ANSWER...] | provide ID SIZE
//   surface [meter CODE]  the surface and its fader (and a multi-meter)
//   find PERSISTENCEID MS the application's node browser, waited for
//   attach CLASS TYPE     the node attached to the application's node
//   controls [INDEX]      the application's processor INDEX (the first when
//                         none is given) and its controls
//   assign                the fader assigned to the application's fader
//   assignsurface FLAG    the application's processor assigned to the surface
//   prim | reqindex INDEX [PRIM] | getindex   the fader's primitive and
//                         position (reqindex: of the fader's primitive PRIM)
//   burst PRIM request FIRST COUNT GAPUS   positions requested in a row, timed
//   senddata ID SIZE | getdata ID      data blocks with the application's node
//   kmfunctions | kmsetids FUNCTION | kmshow FUNCTION SET
//   list KEY...           every processor and control of the application,
//                         with the processors' attributes of those keys
//   surfarray KIND MEMBERS CODE   a switch or knob-cell array of the surface
//                         (arrays and the meter with Layout Rule 0 2 and
//                         Layout Name 0 CODE)
//   assignproc INDEX FLAG the application's processor INDEX assigned to the surface
//   assignmeter INDEX CODE the surface's multi-meter assigned to the control of
//                         Layout Name 0 CODE of the application's processor INDEX
//   showmeter | hidemeter the surface's multi-meter shown or hidden
//   assignswitch | assignknob | assigndisplay | assigngraph INDEX CODE   a
//                         control of that kind made, numbered from 100, and
//                         assigned to the control of Layout Name 0 CODE
//   reqmade MADE INDEX    the made control's first primitive asked for INDEX
//   nodeattr KEY VALUE    an integer attribute of the node
//   surfattr KEY VALUE MODE   an integer attribute of the surface, set with
//                         that mode (2 tells the assigned processors)
//   announce              tells the attached application the surface's data changed
// Callbacks print "event" (node), and "surface" lines with "callback"
// "primitive", "control", "surface" or "completion".
#include <chrono>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "client/KyControlArrays.h"
#include "client/KyControlBrowser.h"
#include "client/KyControlKinds.h"
#include "client/KyKnobMap.h"
#include "client/KyKnobMapEntry.h"
#include "client/KyKnobMapSet.h"
#include "client/KyNodeBrowser.h"
#include "client/KyPrimitiveControl.h"
#include "client/KyPrimitiveKinds.h"
#include "client/KyProcessorBrowser.h"
#include "client/KySurface.h"
#include "client/RazevExportBinding.h"
#include "client/RazevManager.h"
#include "demos/wrappers/WrapperListing.h"
#include "demos/wrappers/WrapperPeerSession.h"
#include "platform/KyProgramHelp.h"

namespace WrapperPeer {
namespace {

constexpr int64_t kLongestFindMilliseconds = 120000;
// The library tells no one when it finds a node: the list is looked at
// again after this pause (the list is the library's own, read in process).
constexpr auto kFindInterval = std::chrono::milliseconds(20);
constexpr uint32_t kLayoutRule0 = 27;
constexpr uint32_t kLayoutName0 = 35;
// The rule the surface's own arrays and meter are matched by.
constexpr int32_t kSurfaceLayoutRule = 2;
constexpr int64_t kLargestArray = 256;
// The surface's multi-meter's control id (its other controls keep 0).
constexpr uint32_t kSurfaceMeterId = 1;
// The controls the "assign..." commands make take ids from here on.
constexpr uint32_t kFirstMadeId = 100;
// The length class of a text read in full.
constexpr int32_t kLongText = 2;

// A curve as "x:y" pairs, a space between, four decimals each.
std::string CurveText(const std::vector<KyPrimitiveGraph::tPoint>& curve)
{
    std::string text;
    for (const KyPrimitiveGraph::tPoint& point : curve) {
        char pair[40];
        std::snprintf(pair, sizeof pair, "%s%.4f:%.4f", text.empty() ? "" : " ", static_cast<double>(point.x),
                      static_cast<double>(point.y));
        text += pair;
    }
    return text;
}

class SurfaceSide : public KySurface {
public:
    // No handler may run on a half-destroyed surface.
    ~SurfaceSide() override { DestroyLibraryObject(); }

    // The fader, to name it in control events.
    const KyControl* fader = nullptr;

    void OnPrimitiveCallback(tEVT event, uint32_t value, uint32_t parentId, uint32_t parentIndex, uint32_t primitiveId,
                             KyPrimitiveControl* primitive, uint16_t index, void*) override
    {
        JsonLine line("surface");
        line.Add("callback", "primitive")
            .Add("event", static_cast<int32_t>(event))
            .Add("value", value)
            .Add("parentId", parentId)
            .Add("parentIndex", parentIndex)
            .Add("primitiveId", primitiveId)
            .Add("wrapper", Address(primitive))
            .Add("class", ClassOf(primitive))
            .Add("position", static_cast<uint32_t>(index));
        // A display's text at the position, as it reads now.
        tString text;
        if (dynamic_cast<KyPrimitiveTextDisplay*>(primitive) != nullptr &&
            primitive->GetValueAtString(index, text, kLongText) == 0)
            line.Add("text", Narrow(text));
        // A graph's curve as it reads now: "x:y" pairs, four decimals.
        std::vector<KyPrimitiveGraph::tPoint> curve;
        if (auto* graph = dynamic_cast<KyPrimitiveGraph*>(primitive); graph != nullptr && graph->GetCurve(curve) == 0)
            line.Add("curve", CurveText(curve));
        line.Print();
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
        arrays_.clear();
        cells_.clear();
        meter_.reset();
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
            {"surface", "[meter CODE]", 0, &SurfaceSession::MakeSurface},
            {"find", "PERSISTENCEID MS", 2, &SurfaceSession::Find},
            {"attach", "CLASS TYPE", 2, &SurfaceSession::Attach},
            {"controls", "[INDEX]", 0, &SurfaceSession::Controls},
            {"assign", "", 0, &SurfaceSession::Assign},
            {"assignsurface", "FLAG", 1, &SurfaceSession::AssignSurface},
            {"prim", "", 0, &SurfaceSession::Primitive},
            {"reqindex", "INDEX [PRIM]", 1, &SurfaceSession::RequestIndex},
            {"getindex", "", 0, &SurfaceSession::GetIndex},
            {"burst", "PRIM request FIRST COUNT GAPUS", 5, &SurfaceSession::RequestBurst},
            {"senddata", "ID SIZE", 2, &SurfaceSession::SendData},
            {"getdata", "ID", 1, &SurfaceSession::GetData},
            {"list", "KEY...", 0, &SurfaceSession::List},
            {"surfarray", "switch|knobcell MEMBERS CODE", 3, &SurfaceSession::SurfaceArray},
            {"assignproc", "INDEX FLAG", 2, &SurfaceSession::AssignProcessor},
            {"assignmeter", "INDEX CODE", 2, &SurfaceSession::AssignMeter},
            {"assignswitch", "INDEX CODE", 2, &SurfaceSession::AssignSwitch},
            {"assignknob", "INDEX CODE", 2, &SurfaceSession::AssignKnob},
            {"assigndisplay", "INDEX CODE", 2, &SurfaceSession::AssignDisplay},
            {"assigngraph", "INDEX CODE", 2, &SurfaceSession::AssignGraph},
            {"reqmade", "MADE INDEX", 2, &SurfaceSession::RequestMadeIndex},
            {"showmeter", "", 0, &SurfaceSession::ShowMeter},
            {"hidemeter", "", 0, &SurfaceSession::HideMeter},
            {"nodeattr", "KEY VALUE", 2, &SurfaceSession::NodeAttribute},
            {"surfattr", "KEY VALUE MODE", 3, &SurfaceSession::SurfaceAttribute},
            {"announce", "", 0, &SurfaceSession::Announce},
        };
        return commands;
    }

private:
    void MakeSurface(const Words& words, JsonLine& result)
    {
        WrapperPeerNode* node = Node(result);
        int64_t meterCode = 0;
        if (node == nullptr)
            return;
        if (words.size() != 1 && (words.size() != 3 || words[1] != "meter"))
            return static_cast<void>(result.Add("error", "usage: surface [meter CODE]"));
        if (words.size() == 3 && !NumberIn(words[2], INT32_MIN, INT32_MAX, "code", meterCode, result))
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
        // The meter is in the surface before the node binds its controls,
        // so that it takes its place in the node's table of meters. An
        // assignment names the surface control it fills by its id: the
        // meter's differs from the fader's.
        if (status == 0 && words.size() == 3) {
            meter_ = std::make_unique<KyControlMultiMeter>();
            status = meter_->SetId(kSurfaceMeterId);
            if (status == 0)
                status = AddSurfaceControl(*meter_, meterCode);
        }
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

    // The application's processor (the first, or the one of words[1]) and
    // every control it holds, each with its type and the class of its
    // browser; the switch's mode read through its switch browser; the
    // fader's browser kept for "assign".
    void Controls(const Words& words, JsonLine& result)
    {
        int64_t index = 0;
        if (words.size() > 1 && !NumberIn(words[1], 0, INT32_MAX, "index", index, result))
            return;
        KyNodeBrowser* browser = NodeBrowser(result);
        if (browser == nullptr)
            return;
        KyProcessorBrowser* processor = nullptr;
        tERR status = browser->GetOneContainedProcessor(static_cast<int32_t>(index), processor);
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

    // A position of the fader's primitive 0, or of the primitive words[2].
    void RequestIndex(const Words& words, JsonLine& result)
    {
        int64_t index = 0;
        int64_t which = 0;
        if (!NumberIn(words[1], 0, UINT16_MAX, "index", index, result) ||
            (words.size() > 2 && !NumberIn(words[2], 0, UINT16_MAX, "primitive", which, result)))
            return;
        KyPrimitiveControl* primitive = nullptr;
        if (which == 0) {
            primitive = FaderPrimitive(result);
        } else if (fader_ == nullptr || fader_->GetPrimitive(static_cast<uint32_t>(which), primitive) != 0 ||
                   primitive == nullptr) {
            result.Add("error", "no such fader primitive");
            return;
        }
        if (primitive != nullptr)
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

    void Announce(const Words&, JsonLine& result)
    {
        if (WrapperPeerNode* node = Node(result)) {
            node->SurfaceDataHasChanged();
            result.Add("status", 0);
        }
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

    // Everything the application's node holds, as the surface sees it.
    void List(const Words& words, JsonLine& result)
    {
        std::vector<uint32_t> keys;
        for (size_t i = 1; i < words.size(); ++i) {
            int64_t key = 0;
            if (!NumberIn(words[i], 0, UINT32_MAX, "key", key, result))
                return;
            keys.push_back(static_cast<uint32_t>(key));
        }
        KyNodeBrowser* browser = NodeBrowser(result);
        if (browser == nullptr)
            return;
        int32_t status = 0;
        const std::string processors = ListProcessors(*browser, keys, status);
        result.Add("status", status).AddJson("processors", processors);
    }

    // A control of the surface with the surface's layout rule and CODE.
    tERR AddSurfaceControl(KyControl& control, int64_t code)
    {
        tERR status = control.SetAttributeInt32Int32(kLayoutRule0, kSurfaceLayoutRule, 0);
        if (status == 0)
            status = control.SetAttributeInt32Int32(kLayoutName0, static_cast<int32_t>(code), 0);
        if (status == 0)
            status = surface_->AddControl(&control);
        return status;
    }

    // An array of that many new members, which the session keeps.
    template <class Array, class Member>
    std::unique_ptr<KyControl> MakeArray(int64_t members, tERR& status)
    {
        auto array = std::make_unique<Array>();
        for (int64_t i = 0; i < members && status == 0; ++i) {
            auto member = std::make_unique<Member>();
            uint32_t id = 0;
            status = array->PushBack(*member, &id);
            cells_.push_back(std::move(member));
        }
        return array;
    }

    void SurfaceArray(const Words& words, JsonLine& result)
    {
        int64_t members = 0, code = 0;
        if (!NumberIn(words[2], 0, kLargestArray, "members", members, result) ||
            !NumberIn(words[3], INT32_MIN, INT32_MAX, "code", code, result))
            return;
        if (surface_ == nullptr)
            return static_cast<void>(result.Add("error", "no surface"));
        std::unique_ptr<KyControl> array;
        tERR status = 0;
        if (words[1] == "switch")
            array = MakeArray<KyControlSwitchArray, KyControlSwitch>(members, status);
        else if (words[1] == "knobcell")
            array = MakeArray<KyControlKnobCellArray, KyControlKnobCell>(members, status);
        else
            return static_cast<void>(result.Add("error", "bad kind: " + words[1]));
        if (status == 0)
            status = AddSurfaceControl(*array, code);
        result.Add("status", status).Add("wrapper", Address(array.get()));
        arrays_.push_back(std::move(array));
    }

    // The browser of the application's processor at index, which the
    // session keeps; 0 or the lookup's status.
    tERR ProcessorAt(KyNodeBrowser& browser, int64_t index, KyProcessorBrowser*& processor)
    {
        tERR status = browser.GetOneContainedProcessor(static_cast<int32_t>(index), processor);
        if (status == 0 && processor == nullptr)
            status = kRazevWrapperNoObject;
        if (processor != nullptr)
            browsers_.push_back(processor);
        return status;
    }

    void AssignProcessor(const Words& words, JsonLine& result)
    {
        int64_t index = 0, flag = 0;
        KyNodeBrowser* browser = NodeBrowser(result);
        if (browser == nullptr || !NumberIn(words[1], 0, INT32_MAX, "index", index, result) ||
            !NumberIn(words[2], 0, UINT32_MAX, "flag", flag, result))
            return;
        if (surface_ == nullptr)
            return static_cast<void>(result.Add("error", "no surface"));
        KyProcessorBrowser* processor = nullptr;
        tERR status = ProcessorAt(*browser, index, processor);
        if (status == 0)
            status = processor->AssignToSurface(*surface_, static_cast<uint32_t>(flag));
        result.Add("status", status);
    }

    void AssignMeter(const Words& words, JsonLine& result)
    {
        if (meter_ == nullptr)
            return static_cast<void>(result.Add("error", "no meter"));
        AssignByCode(words, result, [this](JsonLine&) -> KyControl* { return meter_.get(); });
    }

    // A switch or a text display of the surface, given the next id from
    // kFirstMadeId on, assigned to the processor's control of that layout
    // code.
    void AssignSwitch(const Words& words, JsonLine& result) { AssignMade<KyControlSwitch>(words, result); }
    void AssignDisplay(const Words& words, JsonLine& result) { AssignMade<KyControlTextDisplay>(words, result); }
    void AssignKnob(const Words& words, JsonLine& result) { AssignMade<KyControlKnob>(words, result); }
    void AssignGraph(const Words& words, JsonLine& result) { AssignMade<KyControlGraph>(words, result); }
    template <class Kind>
    void AssignMade(const Words& words, JsonLine& result)
    {
        AssignByCode(words, result, [this](JsonLine& made) -> KyControl* {
            auto control = std::make_unique<Kind>();
            const uint32_t id = kFirstMadeId + static_cast<uint32_t>(made_.size());
            tERR status = control->SetId(id);
            if (status == 0)
                status = surface_ != nullptr ? surface_->AddControl(control.get()) : kRazevWrapperNoObject;
            if (status != 0) {
                made.Add("addStatus", status);
                return nullptr;
            }
            made.Add("id", id);
            made_.push_back(std::move(control));
            return made_.back().get();
        });
    }

    // The processor at words[1] (an index), its control of layout code
    // words[2] assigned to the surface control control() gives (null: the
    // result says why).
    void AssignByCode(const Words& words, JsonLine& result, const std::function<KyControl*(JsonLine&)>& control)
    {
        int64_t index = 0, code = 0;
        KyNodeBrowser* browser = NodeBrowser(result);
        if (browser == nullptr || !NumberIn(words[1], 0, INT32_MAX, "index", index, result) ||
            !NumberIn(words[2], INT32_MIN, INT32_MAX, "code", code, result))
            return;
        KyProcessorBrowser* processor = nullptr;
        tERR status = ProcessorAt(*browser, index, processor);
        OneKyControlBrowserEntryW entry;
        if (status == 0)
            status = processor->GetContainedControlByLayoutName(static_cast<int32_t>(code), entry);
        if (entry.browser != nullptr)
            browsers_.push_back(entry.browser);
        if (status == 0 && entry.browser == nullptr)
            status = kRazevWrapperNoObject;
        KyControl* target = status == 0 ? control(result) : nullptr;
        if (status == 0 && target == nullptr)
            status = kRazevWrapperNoObject;
        if (status == 0)
            status = entry.browser->AssignToControl(*target);
        result.Add("status", status);
    }

    // The first primitive of a control "assignswitch" or "assigndisplay"
    // made (the first made is 0) asked to change to the index.
    void RequestMadeIndex(const Words& words, JsonLine& result)
    {
        int64_t which = 0, index = 0;
        if (!NumberIn(words[1], 0, INT32_MAX, "control", which, result) ||
            !NumberIn(words[2], 0, UINT16_MAX, "index", index, result))
            return;
        KyPrimitiveControl* primitive = nullptr;
        if (static_cast<size_t>(which) >= made_.size() ||
            made_[static_cast<size_t>(which)]->GetPrimitive(0, primitive) != 0 || primitive == nullptr)
            return static_cast<void>(result.Add("error", "no such control"));
        result.Add("status", primitive->RequestToChangeIndex(static_cast<uint16_t>(index)));
    }

    void MeterVisibility(JsonLine& result, bool show)
    {
        WrapperPeerNode* node = Node(result);
        if (node == nullptr)
            return;
        if (meter_ == nullptr)
            return static_cast<void>(result.Add("error", "no meter"));
        const std::vector<KyControl*> none;
        const std::vector<KyControl*> meter = {meter_.get()};
        result.Add("status", show ? node->ChangeVisibility(none, meter) : node->ChangeVisibility(meter, none));
    }
    void ShowMeter(const Words&, JsonLine& result) { MeterVisibility(result, true); }
    void HideMeter(const Words&, JsonLine& result) { MeterVisibility(result, false); }

    // By the second form, which the node also copies into its meter
    // channel (94, 95).
    void SurfaceAttribute(const Words& words, JsonLine& result)
    {
        int64_t key = 0, value = 0, mode = 0;
        if (!NumberIn(words[1], 0, UINT32_MAX, "key", key, result) ||
            !NumberIn(words[2], INT32_MIN, INT32_MAX, "value", value, result) ||
            !NumberIn(words[3], 0, UINT32_MAX, "mode", mode, result))
            return;
        if (surface_ == nullptr) {
            result.Add("error", "no surface");
            return;
        }
        result.Add("status", surface_->SetAttributeInt32Int32(static_cast<uint32_t>(key), static_cast<int32_t>(value),
                                                              static_cast<uint32_t>(mode)));
    }

    void NodeAttribute(const Words& words, JsonLine& result)
    {
        int64_t key = 0, value = 0;
        WrapperPeerNode* node = Node(result);
        if (node != nullptr && NumberIn(words[1], 0, UINT32_MAX, "key", key, result) &&
            NumberIn(words[2], INT32_MIN, INT32_MAX, "value", value, result))
            result.Add("status",
                       node->SetAttribute2Uint32Int32(static_cast<uint32_t>(key), static_cast<int32_t>(value), true));
    }

    std::unique_ptr<KyControlFader> fader_;
    std::unique_ptr<KyControlMultiMeter> meter_;
    // The controls "assignswitch" and "assigndisplay" made, in order.
    std::vector<std::unique_ptr<KyControl>> made_;
    // The members of the surface's arrays; each array goes before them.
    std::vector<std::unique_ptr<KyControl>> cells_;
    std::vector<std::unique_ptr<KyControl>> arrays_;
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
