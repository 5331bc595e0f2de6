// razev_wrapper_app: an application (the processor side) written on the
// wrapper classes alone. Its node publishes one processor holding a fader, a
// switch and a knob-cell array of two cells; it answers the surface's
// attach requests and data requests, confirms values, moves its fader,
// creates groups and knob-map sets. Commands (one a line; each answers one
// "result" line):
//   init | node | persist ID | register NAME | freeze | thaw | settle
//   answer EVENT [ANSWER...] | objanswer EVENT [ANSWER...] | provide ID SIZE
//   processor NAME TABLESIZE SWITCHMODE   the processor and its controls
//   prim                 the fader's primitive, asked twice (same wrapper)
//   setindex INDEX | getindex             the fader's position
//   confirmcb PRIM ON | confirmanswer INDEX...   value confirmations
//   burst PRIM set FIRST COUNT GAPUS      positions set in a row, timed
//   tosurface ID SIZE | requestdata ID    data blocks with the surface node
//   group NAME           a group holding the processor, looked up again
//   knobmap FUNCTION SET FORMFACTOR POSITION TEXT   a set built in one batch
//   kmfunctions | kmsetids FUNCTION
// Callbacks print "event" (node), and "processor" lines with "callback"
// "confirm", "primitive", "control" or "processor".
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "client/KyControlArrays.h"
#include "client/KyControlKinds.h"
#include "client/KyGroup.h"
#include "client/KyKnobMap.h"
#include "client/KyKnobMapEntry.h"
#include "client/KyKnobMapSet.h"
#include "client/KyPrimitiveControl.h"
#include "client/KyProcessor.h"
#include "client/KyRelationshipManager.h"
#include "client/RazevExportBinding.h"
#include "client/RazevManager.h"
#include "demos/wrappers/WrapperPeerProcessor.h"
#include "demos/wrappers/WrapperPeerSession.h"
#include "platform/KyProgramHelp.h"

namespace WrapperPeer {
namespace {

constexpr int32_t kKnobCells = 2;

class AppProcessor : public WrapperPeerProcessor {
public:
    void OnConfirmValueCallback(uint32_t a, uint32_t b, uint32_t c, uint32_t d, KyPrimitiveControl* primitive,
                                uint16_t& value) override
    {
        JsonLine line = ConfirmLine(a, b, c, d, primitive, value);
        // The index set by "confirmanswer", while one is left, replaces the
        // asked one.
        RazevPeer::AnswerConfirmIndex(value);
        line.Add("answer", static_cast<uint32_t>(value)).Print();
    }
};

class AppSession : public Session {
public:
    AppSession() : Session(kRazevPriorityApplication) {}
    ~AppSession() override
    {
        // Every object goes before the library stops; the processor before
        // its controls (Strip's order), the node last.
        groups_.clear();
        sets_.clear();
        processor_.reset();
        node_.reset();
        StopLibrary();
    }

    static const std::vector<RazevPeer::PeerCommand<AppSession>>& Commands()
    {
        static const std::vector<RazevPeer::PeerCommand<AppSession>> commands = {
            {"init", "", 0, &AppSession::Init},
            {"node", "", 0, &AppSession::MakeNode},
            {"persist", "ID", 1, &AppSession::Persist},
            {"register", "NAME", 1, &AppSession::Register},
            {"freeze", "", 0, &AppSession::Freeze},
            {"thaw", "", 0, &AppSession::Thaw},
            {"settle", "", 0, &AppSession::Settle},
            {"answer", "EVENT [ANSWER...]", 1, &AppSession::Answer},
            {"objanswer", "EVENT [ANSWER...]", 1, &AppSession::ObjectAnswer},
            {"provide", "ID SIZE", 2, &AppSession::Provide},
            {"kmfunctions", "", 0, &AppSession::KnobMapFunctions},
            {"kmsetids", "FUNCTION", 1, &AppSession::KnobMapSetIds},
            {"processor", "NAME TABLESIZE SWITCHMODE", 3, &AppSession::MakeProcessor},
            {"prim", "", 0, &AppSession::Primitive},
            {"setindex", "INDEX", 1, &AppSession::SetIndex},
            {"getindex", "", 0, &AppSession::GetIndex},
            {"confirmcb", "PRIM ON", 2, &AppSession::ConfirmCallback},
            {"confirmanswer", "INDEX...", 0, &AppSession::ConfirmAnswer},
            {"burst", "PRIM set FIRST COUNT GAPUS", 5, &AppSession::SetBurst},
            {"tosurface", "ID SIZE", 2, &AppSession::ToSurface},
            {"requestdata", "ID", 1, &AppSession::RequestData},
            {"group", "NAME", 1, &AppSession::Group},
            {"knobmap", "FUNCTION SET FORMFACTOR POSITION TEXT", 5, &AppSession::KnobMap},
        };
        return commands;
    }

private:
    // The processor, its three controls and the two cells of its array;
    // the processor goes first, the array before its cells.
    struct Strip {
        KyControlFader fader;
        KyControlSwitch button;
        KyControlKnobCell cell[kKnobCells];
        KyControlKnobCellArray cells;
        AppProcessor processor;
    };

    void MakeProcessor(const Words& words, JsonLine& result)
    {
        int64_t size = 0, mode = 0;
        WrapperPeerNode* node = Node(result);
        if (node == nullptr || !NumberIn(words[2], 2, UINT16_MAX, "table size", size, result) ||
            !NumberIn(words[3], 0, INT32_MAX, "switch mode", mode, result))
            return;
        if (processor_ != nullptr) {
            result.Add("error", "the processor exists");
            return;
        }
        processor_ = std::make_unique<Strip>();
        Strip& strip = *processor_;
        tERR status = strip.processor.SetPersistenceID(Wide(words[1]));
        for (KyControlKnobCell& cell : strip.cell) {
            uint32_t at = 0;
            if (status == 0)
                status = strip.cells.PushBack(cell, &at);
        }
        if (status == 0)
            status = strip.button.SetSwitchMode(static_cast<int32_t>(mode));
        for (KyControl* control : {static_cast<KyControl*>(&strip.fader), static_cast<KyControl*>(&strip.button),
                                   static_cast<KyControl*>(&strip.cells)}) {
            if (status == 0)
                status = strip.processor.AddControl(control);
        }
        if (status == 0)
            status = strip.fader.GetPrimitive(0, primitive_);
        if (status == 0 && primitive_ == nullptr)
            status = kRazevWrapperNoObject;
        if (status == 0)
            status = primitive_->Initialize(kTYP_Integer, static_cast<uint16_t>(size));
        if (status == 0)
            status = primitive_->LoadValueTableInterpolatedInt32(0, static_cast<int32_t>(size - 1));
        if (status == 0)
            status = node->RegisterProcessor(&strip.processor);
        result.Add("status", status).Add("primitive", Address(primitive_)).Add("class", ClassOf(primitive_));
    }

    KyPrimitiveControl* FaderPrimitive(JsonLine& result) override
    {
        if (primitive_ == nullptr)
            result.Add("error", "no processor");
        return primitive_;
    }

    // The fader's primitive asked of the fader twice: the same wrapper.
    void Primitive(const Words&, JsonLine& result)
    {
        if (processor_ == nullptr) {
            result.Add("error", "no processor");
            return;
        }
        KyPrimitiveControl* first = nullptr;
        KyPrimitiveControl* second = nullptr;
        const tERR status = processor_->fader.GetPrimitive(0, first);
        const tERR again = processor_->fader.GetPrimitive(0, second);
        result.Add("status", status != 0 ? status : again)
            .Add("wrapper", Address(first))
            .Add("again", Address(second))
            .Add("class", ClassOf(first))
            .Add("count", processor_->fader.GetPrimitiveCount());
    }

    void SetIndex(const Words& words, JsonLine& result)
    {
        int64_t index = 0;
        if (KyPrimitiveControl* primitive = FaderPrimitive(result);
            primitive != nullptr && NumberIn(words[1], 0, UINT16_MAX, "index", index, result))
            result.Add("status", primitive->SetCurrentIndex(static_cast<uint16_t>(index), 0));
    }

    void ConfirmCallback(const Words& words, JsonLine& result)
    {
        int64_t on = 0;
        if (!PrimitiveWord(words[1], result) || !NumberIn(words[2], 0, 1, "switch", on, result))
            return;
        primitive_->MakeConfirmationCallback(on != 0);
        bool now = false;
        primitive_->GetMakeConfirmationCallbackStatus(now);
        result.Add("status", 0).Add("on", now);
    }

    // Sets the positions in a row, timed, so that the surface's arrivals
    // can be timed by the same clock.
    void SetBurst(const Words& words, JsonLine& result)
    {
        Burst(words, result, "set", "an application sets positions: ",
              [](KyPrimitiveControl& primitive, uint16_t position) { return primitive.SetCurrentIndex(position, 0); });
    }

    void ToSurface(const Words& words, JsonLine& result)
    {
        if (WrapperPeerNode* node = Node(result))
            SendBlock(words, result, [node](const void* bytes, uint32_t size, uint32_t id) {
                return node->SendDataToSurfaceNode(bytes, size, id);
            });
    }

    // The surface node's block.
    void RequestData(const Words& words, JsonLine& result)
    {
        if (WrapperPeerNode* node = Node(result))
            FetchBlock(words, result, [node](void*& bytes, uint32_t& size, uint32_t id) {
                return node->RequestDataFromSurfaceNode(bytes, size, id);
            });
    }

    // A group of that name holding the processor: made, then found by its
    // name, which must give the very wrapper made.
    void Group(const Words& words, JsonLine& result)
    {
        WrapperPeerNode* node = Node(result);
        if (node == nullptr)
            return;
        if (processor_ == nullptr) {
            result.Add("error", "no processor");
            return;
        }
        KyRelationshipManager* manager = nullptr;
        tERR status = node->GetRelationshipManager(manager);
        if (status == 0 && manager == nullptr)
            status = kRazevWrapperNoObject;
        KyRefPtr<KyGroup> made;
        KyRefPtr<KyGroup> found;
        if (status == 0)
            status = manager->CreateGroup(Wide(words[1]), made);
        if (status == 0 && made)
            status = made->AddChannelStripMember(processor_->processor);
        const tERR lookup = status == 0 ? manager->GetGroupByName(Wide(words[1]), found) : status;
        result.Add("status", status)
            .Add("lookup", lookup)
            .Add("group", Address(made.get()))
            .Add("found", Address(found.get()));
        if (status == 0 && made)
            groups_[words[1]] = made;
    }

    // A knob-map set with one map and one entry, built in one batch: the
    // surface hears of it once the batch ends.
    void KnobMap(const Words& words, JsonLine& result)
    {
        int64_t formFactor = 0, position = 0;
        WrapperPeerNode* node = Node(result);
        if (node == nullptr || !NumberIn(words[3], 0, UINT32_MAX, "form factor", formFactor, result) ||
            !NumberIn(words[4], INT32_MIN, INT32_MAX, "position", position, result))
            return;
        node->BatchKnobMapSetRelatedChanges(1);
        KyRefPtr<KyKnobMapSet> set;
        KyRefPtr<KyKnobMap> map;
        KyRefPtr<KyKnobMapEntry> entry;
        tERR status = node->CreateKnobMapSet(Wide(words[1]), Wide(words[2]), set);
        if (status == 0 && set)
            status = set->CreateKnobMap(static_cast<uint32_t>(formFactor), map);
        if (status == 0 && map)
            status = map->CreateEntry(static_cast<int32_t>(position), entry);
        if (status == 0 && entry)
            status = entry->SetKnob(Wide(words[5]));
        tString knob;
        if (status == 0 && entry)
            status = entry->GetKnob(knob);
        node->BatchKnobMapSetRelatedChanges(0);
        result.Add("status", status)
            .Add("set", Address(set.get()))
            .Add("map", Address(map.get()))
            .Add("entry", Address(entry.get()))
            .Add("knob", Narrow(knob));
        if (status == 0 && set)
            sets_[words[1] + "/" + words[2]] = set;
    }

    std::unique_ptr<Strip> processor_;
    KyPrimitiveControl* primitive_ = nullptr;  // the fader's, owned by the fader
    std::map<std::string, KyRefPtr<KyGroup>> groups_;
    std::map<std::string, KyRefPtr<KyKnobMapSet>> sets_;
};

}  // namespace
}  // namespace WrapperPeer

int main(int argc, char** argv)
{
    if (KyHelpAsked(argc, argv,
                    "usage: razev_wrapper_app\n"
                    "An application written on the client wrapper classes alone: its node publishes a\n"
                    "processor with a fader, a switch and a knob-cell array. Reads one command a line and\n"
                    "prints one JSON line per result and per callback (see scripts/demo.sh).\ncommands:\n" +
                        RazevPeer::PeerCommandsUsage(WrapperPeer::AppSession::Commands())))
        return 0;
    WrapperPeer::AppSession session;
    return WrapperPeer::RunPeer(session, WrapperPeer::AppSession::Commands());
}
