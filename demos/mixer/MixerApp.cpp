// razev_mixer_app: a workstation application simulated on the wrapper
// classes alone. It publishes the mixer a description file gives
// (MixerDescription.h) and answers commands on standard input, one a line,
// each with one "result" line; every callback prints a line of its own
// (platform/peerlines). Usage:
//   razev_mixer_app --mixer FILE [--name NAME]
// A description at fault stops it before anything is published: one
// "description" line with the file, the place and the fault, exit code 2.
// Commands (PROC: a processor's id; CTL: a control's address, its id then
// member positions, "pN" a member's peer, "cN" its child array, e.g. 8/c0/3):
//   freeze node | freeze proc PROC | freeze ctl PROC CTL   (thaw alike)
//   addprocessor JSON | removeprocessor PROC
//   addcontrol PROC JSON | removecontrol PROC CTL
//   addmember PROC CTL JSON | removemember PROC CTL POSITION
//   setindex PROC CTL PRIM INDEX | getindex PROC CTL PRIM
//   settext PROC CTL PRIM INDEX TEXT
//   setattr node KEY int|text VALUE | setattr proc PROC KEY ... | setattr ctl PROC CTL KEY ...
//   confirm PROC CTL PRIM pass | refuse | replace INDEX
//   burst PROC CTL PRIM FIRST COUNT GAPUS    indices set in a row, timed
//   meters PROC CTL PRIM LEVEL COUNT GAPUS   a meter level set in a row, timed
//   meterslot PROC CTL    a multi-meter's visibility handle (its slot)
//   assigned              the primitives a surface has assigned
//   surfacedata           the surface data blocks kept
//   keepdata ID           fetches the surface node's block ID and keeps it,
//                         as an application does when told that it changed
//   answer EVENT [ANSWER...] | objanswer EVENT [ANSWER...] | provide ID SIZE
//   settle | quit
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "client/KyCallbackArgForms.h"
#include "client/KyClientText.h"
#include "client/KyControlKinds.h"
#include "client/RazevExportBinding.h"
#include "client/RazevManager.h"
#include "demos/mixer/MixerDescription.h"
#include "demos/mixer/MixerModel.h"
#include "demos/mixer/MixerSurfaceData.h"
#include "demos/wrappers/WrapperPeerSession.h"
#include "platform/KySettingsFolder.h"
#include "platform/peerlines/PeerBurst.h"

namespace Mixer {
namespace {

using WrapperPeer::JsonLine;
using Words = RazevPeer::PeerWords;

// An application passes thread priority 2.
constexpr int32_t kApplicationPriority = 2;
// The events MixerNode handles itself; its switch passes the others on to WrapperPeerNode.
constexpr int32_t kSurfaceSendingData = 18;
constexpr int32_t kSurfaceRequestingData = 19;
constexpr int32_t kVisibilityChanged = 65;

// The records of a visibility list as JSON.
std::string VisibilityJson(const void* list)
{
    // A null list is allowed and gives "[]". The text starts as the bracket alone, so a length
    // above 1 means that a record is already there and a comma is due; the other lists in this
    // program are built the same way.
    std::string json = "[";
    if (const auto* records = static_cast<const KyControlInfoList*>(list)) {
        for (const tOneKyControlInfo& record : *records) {
            if (json.size() > 1)
                json += ',';
            json += JsonLine("record")
                        .Add("visibility", record.visibility)
                        .Add("format", record.format)
                        .Add("client", record.clientValue)
                        .Object();
        }
    }
    return json + "]";
}

// An attribute of the node. An integer goes in by the second form, which
// takes the node's own copies of 94 and 95 first; the node's store hands
// either form of those two to its meter channel.
int32_t SetNodeAttribute(KyNode& node, const AttributeSpec& attribute)
{
    if (const auto* number = std::get_if<int32_t>(&attribute.value))
        return node.SetAttribute2Uint32Int32(attribute.key, *number, true);
    return SetAttribute(node, attribute);
}

// The node: keeps the blocks the surface node sends and hands them back
// when asked; tells of meters shown and hidden; every other event as the
// wrapper programs' node does.
class MixerNode : public WrapperPeer::WrapperPeerNode {
public:
    // The store is held by reference and belongs to the session, so it has to outlive the node.
    explicit MixerNode(SurfaceDataStore& store) : store_(store) {}

    void OnCallback(tEVT event, void* first, void* second, void* third, int32_t& result) override
    {
        switch (static_cast<int32_t>(event)) {
            case kSurfaceSendingData:
                return Keep(first, result);
            case kSurfaceRequestingData:
                return HandBack(first, second, third, result);
            case kVisibilityChanged:
                // The first argument lists what was hidden and the second what is shown now. The
                // third points to the node id and may be null, in which case 0 is printed.
                JsonLine("event")
                    .Add("event", static_cast<int32_t>(event))
                    .AddJson("hidden", VisibilityJson(first))
                    .AddJson("shown", VisibilityJson(second))
                    .Add("nodeId", third != nullptr ? *static_cast<const int32_t*>(third) : 0)
                    .Print();
                return;
            default:
                return WrapperPeerNode::OnCallback(event, first, second, third, result);
        }
    }

private:
    // The block arrives as a KyDataTransferForm: first is the id, second the size, and value the
    // address of the bytes as an integer. The result is printed but not changed here.
    void Keep(void* first, int32_t& result)
    {
        JsonLine line("event");
        line.Add("event", kSurfaceSendingData).Add("preset", result);
        const auto* block = static_cast<const KyDataTransferForm*>(first);
        const void* bytes =
            block != nullptr ? reinterpret_cast<const void*>(static_cast<uintptr_t>(block->value)) : nullptr;
        // The sign is tested before the cast, because a size of -1 would turn into 4294967295.
        // Null bytes are accepted only with size 0, so an empty block passes and a length without
        // data does not.
        if (block == nullptr || block->second < 0 ||
            static_cast<uint32_t>(block->second) > WrapperPeer::kLargestBlock ||
            (bytes == nullptr && block->second != 0)) {
            line.Add("error", "no block").Print();
            return;
        }
        const uint32_t size = static_cast<uint32_t>(block->second);
        WrapperPeer::AddBlock(line.Add("id", block->first), block->first, size, bytes);
        std::string error;
        // A block the store refuses changes nothing in the answer to the caller: the line gets the
        // error text and "stored" as false.
        if (!store_.Store(static_cast<uint32_t>(block->first), static_cast<const uint8_t*>(bytes), size, error))
            line.Add("error", error);
        line.Add("stored", error.empty()).Print();
    }

    void HandBack(void* first, void* second, void* third, int32_t& result)
    {
        auto* request = static_cast<KyDataTransferForm*>(first);
        const uint8_t* bytes = nullptr;
        size_t size = 0;
        // With no request or no block kept under this id, the base class answers as it does for a
        // plain node, and it prints its own line.
        if (request == nullptr || !store_.Block(static_cast<uint32_t>(request->first), bytes, size))
            return WrapperPeerNode::OnCallback(static_cast<tEVT>(kSurfaceRequestingData), first, second, third, result);
        JsonLine line("event");
        // The preset is recorded before the result is overwritten, so the line shows the value on
        // arrival here and the answer given at the end.
        line.Add("event", kSurfaceRequestingData).Add("preset", result).Add("id", request->first);
        // The request is filled in place. The address is the one the store gave and not a copy, so
        // the store has to leave the block where it is for as long as the receiver reads it.
        request->second = static_cast<int32_t>(size);
        request->value = reinterpret_cast<uintptr_t>(bytes);
        result = 0;
        line.Add("stored", true)
            .Add("size", static_cast<uint64_t>(size))
            .Add("digest", WrapperPeer::Digest(bytes, size));
        line.Add("answer", result).Print();
    }

    SurfaceDataStore& store_;
};

class MixerSession : public WrapperPeer::Session {
public:
    MixerSession(MixerSpec spec, std::string name)
        : Session(kApplicationPriority), spec_(std::move(spec)), name_(std::move(name))
    {}
    // node_ belongs to the base class, so without these lines it would end after store_, to which
    // the node holds a reference. The model was built on the node and therefore goes before it.
    ~MixerSession() override
    {
        // Every object goes before the library stops: the processors, then
        // the node.
        model_.reset();
        node_.reset();
        StopLibrary();
    }

    // The library, the node with its identity, registered, and the mixer;
    // false after a "start" line with the step that failed.
    bool Start()
    {
        // Init fills this line but it is not printed here; whether the library runs is read from
        // GetInstance afterwards.
        JsonLine started("init");
        Init({}, started);
        JsonLine line("start");
        if (Razev::GetInstance() == nullptr) {
            line.Add("error", "the library did not start").Print();
            return false;
        }
        std::string error;
        // Blocks that cannot be loaded do not stop the start. The error gets a line of its own and
        // the session goes on.
        if (!store_.Load(SurfaceDataStore::FileFor(KyGetSettingsFolder(), spec_.node.persistenceId), error))
            JsonLine("surfacedata").Add("error", error).Print();
        auto node = std::make_unique<MixerNode>(store_);
        // The reference stays good after the move below, since moving a unique_ptr changes the
        // owner and not the address of the object.
        MixerNode& made = *node;
        node_ = std::move(node);
        // A node without a library object starts with a failed status. The later steps then add no
        // step name, and neither registration nor building is tried.
        tERR status = made.Handle() != nullptr ? 0 : kRazevWrapperNoObject;
        // Only the first failure is kept, with its name. The argument is evaluated before the
        // lambda runs, so the setters below are all called even after one has failed; registering
        // and building need the explicit status test for that reason.
        const auto step = [&](const char* what, tERR answer) {
            if (status == 0 && answer != 0) {
                status = answer;
                line.Add("step", what);
            }
        };
        step("SetPersistenceID", made.SetPersistenceID(Wide(spec_.node.persistenceId)));
        if (!spec_.node.application.empty())
            step("SetUserVisibleName", made.SetUserVisibleName(Wide(spec_.node.application)));
        if (!spec_.node.type.empty())
            step("SetSimpleFriendlyName", made.SetSimpleFriendlyName(Wide(spec_.node.type)));
        // Identity, names and attributes are set before the node is registered, and the processors
        // are built only once it is.
        for (const AttributeSpec& attribute : spec_.node.attributes)
            step("attribute", SetNodeAttribute(made, attribute));
        if (status == 0)
            step("RegisterNode", Razev::GetInstance()->RegisterNode(&made, Wide(name_)));
        if (status == 0) {
            model_ = std::make_unique<MixerModel>(made);
            const BuildStatus built = model_->Build(spec_);
            step("build", built.status);
            if (built.Failed())
                line.Add("where", built.where);
        }
        // Printed on success and on failure alike. The number of processors is the one described,
        // not the number built, so it has to be read together with the status.
        line.Add("status", status).Add("processors", static_cast<uint64_t>(spec_.processors.size())).Print();
        return status == 0;
    }

    static const std::vector<RazevPeer::PeerCommand<MixerSession>>& Commands()
    {
        // The number in each entry is the least count of arguments. Handlers rely on it: SetIndex
        // reads words[1] to words[4] without looking at the size, so its entry needs 4. A handler
        // that reads further has to raise the number or check the size itself, as FreezeOrThaw
        // does. The table is built once, on the first call.
        static const std::vector<RazevPeer::PeerCommand<MixerSession>> commands = {
            {"settle", "", 0, &MixerSession::Settle},
            {"answer", "EVENT [ANSWER...]", 1, &MixerSession::Answer},
            {"objanswer", "EVENT [ANSWER...]", 1, &MixerSession::ObjectAnswer},
            {"provide", "ID SIZE", 2, &MixerSession::Provide},
            {"freeze", "node | proc PROC | ctl PROC CTL", 1, &MixerSession::FreezeCommand},
            {"thaw", "node | proc PROC | ctl PROC CTL", 1, &MixerSession::ThawCommand},
            {"addprocessor", "JSON", 1, &MixerSession::AddProcessor},
            {"removeprocessor", "PROC", 1, &MixerSession::RemoveProcessor},
            {"addcontrol", "PROC JSON", 2, &MixerSession::AddControl},
            {"removecontrol", "PROC CTL", 2, &MixerSession::RemoveControl},
            {"addmember", "PROC CTL JSON", 3, &MixerSession::AddMember},
            {"removemember", "PROC CTL POSITION", 3, &MixerSession::RemoveMember},
            {"setindex", "PROC CTL PRIM INDEX", 4, &MixerSession::SetIndex},
            {"getindex", "PROC CTL PRIM", 3, &MixerSession::GetIndexOf},
            {"settext", "PROC CTL PRIM INDEX TEXT", 5, &MixerSession::SetText},
            {"setattr", "node|proc PROC|ctl PROC CTL KEY int|text VALUE", 4, &MixerSession::SetAttr},
            {"confirm", "PROC CTL PRIM pass|refuse|replace INDEX", 4, &MixerSession::Confirm},
            {"burst", "PROC CTL PRIM FIRST COUNT GAPUS", 6, &MixerSession::IndexBurst},
            {"meters", "PROC CTL PRIM LEVEL COUNT GAPUS", 6, &MixerSession::Meters},
            {"meterslot", "PROC CTL", 2, &MixerSession::MeterSlot},
            {"assigned", "", 0, &MixerSession::Assigned},
            {"surfacedata", "", 0, &MixerSession::SurfaceData},
            {"keepdata", "ID", 1, &MixerSession::KeepData},
            {"unregister", "", 0, &MixerSession::Unregister},
        };
        return commands;
    }

private:
    // No single fader: every primitive command names its control.
    KyPrimitiveControl* FaderPrimitive(JsonLine& result) override
    {
        result.Add("error", "name the control");
        return nullptr;
    }

    BuiltProcessor* ProcessorNamed(const std::string& id, JsonLine& result)
    {
        // Until Start has registered the node there is no model, and every id is answered as
        // unknown.
        BuiltProcessor* processor = model_ != nullptr ? model_->FindProcessor(id) : nullptr;
        if (processor == nullptr)
            result.Add("error", "no processor " + id);
        return processor;
    }

    // Takes the processor from words[at] and the control's address from the word after it. Null
    // means that the error is already in the result, so callers just return and add no second
    // text.
    BuiltControl* ControlNamed(const Words& words, size_t at, JsonLine& result, BuiltProcessor** holder = nullptr)
    {
        BuiltProcessor* processor = ProcessorNamed(words[at], result);
        if (processor == nullptr)
            return nullptr;
        // Set as soon as the processor is known, even if the control is then not found; the
        // returned pointer decides whether to go on.
        if (holder != nullptr)
            *holder = processor;
        std::string error;
        BuiltControl* control = model_->FindControl(*processor, words[at + 1], error);
        if (control == nullptr)
            result.Add("error", error);
        return control;
    }

    // PROC CTL PRIM from words[at] on.
    KyPrimitiveControl* PrimitiveNamed(const Words& words, size_t at, JsonLine& result)
    {
        BuiltControl* control = ControlNamed(words, at, result);
        int64_t index = 0;
        // A null control ends the test before NumberIn runs, so a second error cannot be added.
        if (control == nullptr || !NumberIn(words[at + 2], 0, INT32_MAX, "primitive", index, result))
            return nullptr;
        // The count is the first index refused: with three primitives, 0 to 2 pass. An index in
        // range can still lead to no primitive, which is why the pointer is tested again below.
        if (index >= control->wrapper->GetPrimitiveCount()) {
            result.Add("error", "bad primitive: " + words[at + 2]);
            return nullptr;
        }
        KyPrimitiveControl* primitive = MixerModel::Primitive(*control, static_cast<uint32_t>(index));
        if (primitive == nullptr)
            result.Add("error", "no primitive " + words[at + 2]);
        return primitive;
    }

    // "where" appears only for a failed build, so its presence alone tells that the description
    // was not carried out in full.
    static void AddBuild(JsonLine& result, const BuildStatus& status)
    {
        result.Add("status", status.status);
        if (status.Failed())
            result.Add("where", status.where);
    }

    static void AddFault(JsonLine& result, const DescriptionFault& fault)
    {
        result.Add("error", "description").Add("path", fault.path).Add("fault", fault.fault);
    }

    // freeze/thaw node | proc PROC | ctl PROC CTL.
    void FreezeOrThaw(const Words& words, JsonLine& result, bool freeze)
    {
        // The counts include the command itself: "freeze ctl 5 8" is four words. They are tested
        // before words[2] is read, since the command table asks for only one argument, and a count
        // that does not fit falls through to the usage text.
        if (words[1] == "node" && words.size() == 2) {
            if (freeze)
                Session::Freeze(words, result);
            else
                Session::Thaw(words, result);
        } else if (words[1] == "proc" && words.size() == 3) {
            if (BuiltProcessor* processor = ProcessorNamed(words[2], result))
                result.Add("status", freeze ? processor->wrapper->Freeze() : processor->wrapper->Thaw());
        } else if (words[1] == "ctl" && words.size() == 4) {
            if (BuiltControl* control = ControlNamed(words, 2, result))
                result.Add("status", freeze ? control->wrapper->Freeze() : control->wrapper->Thaw());
        } else {
            result.Add("error", "usage: " + words[0] + " node | proc PROC | ctl PROC CTL");
        }
    }
    // The command table holds member functions of one signature, which leaves no room for the
    // flag; these two supply it.
    void FreezeCommand(const Words& words, JsonLine& result) { FreezeOrThaw(words, result, true); }
    void ThawCommand(const Words& words, JsonLine& result) { FreezeOrThaw(words, result, false); }

    void AddProcessor(const Words& words, JsonLine& result)
    {
        // The JSON was split at its spaces along with the rest of the line and is joined again
        // from the second word on. The reader also gets the names of the model's tables.
        const auto read = ReadProcessorText(RazevPeer::JoinWords(words, 1), model_->TableNames());
        if (const auto* fault = std::get_if<DescriptionFault>(&read))
            return AddFault(result, *fault);
        const ProcessorSpec& spec = std::get<ProcessorSpec>(read);
        // The id is looked up before the model is touched, so a repeated one changes nothing. Add
        // returns a value and this function none; the cast lets the error and the return share one
        // statement.
        if (model_->FindProcessor(spec.id) != nullptr)
            return static_cast<void>(result.Add("error", "the processor exists: " + spec.id));
        AddBuild(result, model_->AddProcessor(spec));
    }

    void RemoveProcessor(const Words& words, JsonLine& result)
    {
        // The lookup is there for its error text; the removal itself goes by id.
        if (ProcessorNamed(words[1], result) != nullptr)
            result.Add("status", model_->RemoveProcessor(words[1]));
    }

    void AddControl(const Words& words, JsonLine& result)
    {
        // The processor comes first, so an unknown one is reported even if the JSON is at fault as
        // well.
        BuiltProcessor* processor = ProcessorNamed(words[1], result);
        if (processor == nullptr)
            return;
        const auto read = ReadControlText(RazevPeer::JoinWords(words, 2), model_->TableNames());
        if (const auto* fault = std::get_if<DescriptionFault>(&read))
            return AddFault(result, *fault);
        const ControlSpec& spec = std::get<ControlSpec>(read);
        // The reader accepts a control without an id, but one added straight to a processor is
        // addressed by its id, so a control without one could not be named in later commands.
        if (!spec.id)
            return static_cast<void>(result.Add("error", "a control added needs an id"));
        // Finding nothing is the good case here, so the text that explains the failed lookup is
        // thrown away.
        std::string ignored;
        if (model_->FindControl(*processor, std::to_string(*spec.id), ignored) != nullptr)
            return static_cast<void>(result.Add("error", "duplicate id"));
        AddBuild(result, model_->AddControl(*processor, spec));
    }

    void RemoveControl(const Words& words, JsonLine& result)
    {
        BuiltProcessor* processor = nullptr;
        if (BuiltControl* control = ControlNamed(words, 1, result, &processor)) {
            // An address with a slash, such as 8/c0/3, leads to something inside another control
            // and not to an entry of the processor's own list. Members are taken out with
            // removemember.
            if (words[2].find('/') != std::string::npos)
                return static_cast<void>(result.Add("error", "not a control of the processor: " + words[2]));
            result.Add("status", model_->RemoveControl(*processor, *control));
        }
    }

    void AddMember(const Words& words, JsonLine& result)
    {
        BuiltControl* array = ControlNamed(words, 1, result);
        if (array == nullptr)
            return;
        // The kind in the description decides whether the control can take members, and it is
        // tested before the JSON is read.
        if (!IsArrayKind(array->spec.kind))
            return static_cast<void>(result.Add("error", "not an array: " + words[2]));
        const auto read = ReadControlText(RazevPeer::JoinWords(words, 3), model_->TableNames());
        if (const auto* fault = std::get_if<DescriptionFault>(&read))
            return AddFault(result, *fault);
        // Starts at 0 and is printed whatever the status, so the id means something only together
        // with status 0. The member count is read after the attempt.
        uint32_t memberId = 0;
        AddBuild(result, model_->AddMember(*array, std::get<ControlSpec>(read), memberId));
        result.Add("memberId", memberId).Add("members", static_cast<uint64_t>(array->members.size()));
    }

    void RemoveMember(const Words& words, JsonLine& result)
    {
        BuiltControl* array = ControlNamed(words, 1, result);
        int64_t position = 0;
        if (array == nullptr)
            return;
        if (!IsArrayKind(array->spec.kind))
            return static_cast<void>(result.Add("error", "not an array: " + words[2]));
        // The size is made signed before 1 is taken off. An empty array then allows 0 to -1, which
        // no number meets, where an unsigned size would wrap to a huge upper bound.
        if (!NumberIn(words[3], 0, static_cast<int64_t>(array->members.size()) - 1, "position", position, result))
            return;
        // The chained calls run from left to right, as C++17 guarantees, so the member is gone
        // before the count is read: three members give "members" 2 after a successful removal.
        result.Add("status", model_->RemoveMember(*array, static_cast<uint32_t>(position)))
            .Add("members", static_cast<uint64_t>(array->members.size()));
    }

    void SetIndex(const Words& words, JsonLine& result)
    {
        int64_t index = 0;
        // The primitive is tested first, so a failed lookup adds just its own error. The range
        // keeps the number within 0 to 65535, and the cast below loses nothing.
        if (KyPrimitiveControl* primitive = PrimitiveNamed(words, 1, result);
            primitive != nullptr && NumberIn(words[4], 0, UINT16_MAX, "index", index, result))
            result.Add("status", primitive->SetCurrentIndex(static_cast<uint16_t>(index), 0));
    }

    void GetIndexOf(const Words& words, JsonLine& result)
    {
        if (KyPrimitiveControl* primitive = PrimitiveNamed(words, 1, result)) {
            // Printed with a failed status too; the 0 is then only the starting value.
            uint16_t index = 0;
            const tERR status = primitive->GetCurrentIndex(index);
            result.Add("status", status).Add("index", static_cast<uint32_t>(index));
        }
    }

    void SetText(const Words& words, JsonLine& result)
    {
        // The text is the last argument and may contain spaces, so everything from words[5] on is
        // joined again.
        int64_t index = 0;
        if (KyPrimitiveControl* primitive = PrimitiveNamed(words, 1, result);
            primitive != nullptr && NumberIn(words[4], 0, UINT16_MAX, "index", index, result))
            result.Add("status",
                       primitive->ChangeText(Wide(RazevPeer::JoinWords(words, 5)), static_cast<uint16_t>(index)));
    }

    // setattr node|proc PROC|ctl PROC CTL KEY int|text VALUE.
    void SetAttr(const Words& words, JsonLine& result)
    {
        // Holds the position of KEY, which depends on how many words name the object: 2 for the
        // node, 3 for a processor, 4 for a control. The type follows at at + 1 and the value at at
        // + 2, so a complete command has at least at + 3 words.
        size_t at = 0;
        KyCommon* object = nullptr;
        if (words[1] == "node") {
            at = 2;
            object = Node(result);
        } else if (words[1] == "proc" && words.size() >= 6) {
            at = 3;
            BuiltProcessor* processor = ProcessorNamed(words[2], result);
            object = processor != nullptr ? processor->wrapper.get() : nullptr;
        } else if (words[1] == "ctl" && words.size() >= 7) {
            at = 4;
            BuiltControl* control = ControlNamed(words, 2, result);
            object = control != nullptr ? control->wrapper.get() : nullptr;
        } else {
            return static_cast<void>(
                result.Add("error", "usage: setattr node|proc PROC|ctl PROC CTL KEY int|text VALUE"));
        }
        int64_t key = 0, number = 0;
        // Three ways to fail share one exit. The lookup has already reported a missing object and
        // NumberIn a bad key, so only a command that is too short still needs a text.
        if (object == nullptr || words.size() < at + 3 || !NumberIn(words[at], 0, UINT32_MAX, "key", key, result)) {
            if (object != nullptr && words.size() < at + 3)
                result.Add("error", "usage: setattr ... KEY int|text VALUE");
            return;
        }
        AttributeSpec attribute;
        attribute.key = static_cast<uint32_t>(key);
        if (words[at + 1] == "int") {
            // An integer is exactly one word and anything after it is refused. A text takes the
            // whole rest of the line.
            if (words.size() != at + 3 || !NumberIn(words[at + 2], INT32_MIN, INT32_MAX, "value", number, result))
                return;
            attribute.value = static_cast<int32_t>(number);
        } else if (words[at + 1] == "text") {
            attribute.value = RazevPeer::JoinWords(words, at + 2);
        } else {
            return static_cast<void>(result.Add("error", "bad type: " + words[at + 1]));
        }
        // The node has its own path because its integers go in by the second form; processors and
        // controls share the general function.
        result.Add("status",
                   words[1] == "node" ? SetNodeAttribute(*node_, attribute) : Mixer::SetAttribute(*object, attribute));
    }

    void Confirm(const Words& words, JsonLine& result)
    {
        KyPrimitiveControl* primitive = PrimitiveNamed(words, 1, result);
        if (primitive == nullptr)
            return;
        ConfirmPolicy policy;
        int64_t index = 0;
        // The word count is part of each test, so "pass 3" or "replace" without an index ends in
        // the usage text instead of being half accepted.
        if (words[4] == "pass" && words.size() == 5) {
            policy.answer = ConfirmPolicy::Answer::Pass;
        } else if (words[4] == "refuse" && words.size() == 5) {
            policy.answer = ConfirmPolicy::Answer::Refuse;
        } else if (words[4] == "replace" && words.size() == 6) {
            if (!NumberIn(words[5], 0, UINT16_MAX, "index", index, result))
                return;
            policy.answer = ConfirmPolicy::Answer::Replace;
            policy.index = static_cast<uint16_t>(index);
        } else {
            return static_cast<void>(result.Add("error", "usage: confirm PROC CTL PRIM pass|refuse|replace INDEX"));
        }
        // The policy is stored before the callback is switched on, so the first confirmation
        // already finds its answer. It is kept under the primitive's address, and each primitive
        // can have its own.
        Confirmations().Set(primitive, policy);
        primitive->MakeConfirmationCallback(true);
        // The state is read back from the wrapper, so "on" shows what it reports and not what was
        // asked for.
        bool on = false;
        primitive->GetMakeConfirmationCallbackStatus(on);
        result.Add("status", 0).Add("on", on);
    }

    void IndexBurst(const Words& words, JsonLine& result)
    {
        KyPrimitiveControl* primitive = PrimitiveNamed(words, 1, result);
        RazevPeer::PeerBurst burst;
        // FIRST, COUNT and GAPUS are read from words[4] on, and the burst calls the lambda with
        // each index to set.
        if (primitive != nullptr && RazevPeer::ParseBurst(words, 4, burst, result))
            RazevPeer::RunBurst(
                burst, [&](uint16_t position) { return primitive->SetCurrentIndex(position, 0); }, result);
    }

    // The level set COUNT times, GAPUS apart, through the primitive's
    // value (a level primitive stages it for the batched meter stream).
    void Meters(const Words& words, JsonLine& result)
    {
        KyPrimitiveControl* primitive = PrimitiveNamed(words, 1, result);
        if (primitive == nullptr)
            return;
        char* end = nullptr;
        const float level = std::strtof(words[4].c_str(), &end);
        // Equal pointers mean that no number was read, and a character left over means text after
        // it, as in "3dB". strtof also accepts "inf" and "nan" and turns a number too large into
        // infinity, so the value has to be finite as well.
        if (end == words[4].c_str() || *end != '\0' || !std::isfinite(level))
            return static_cast<void>(result.Add("error", "bad level: " + words[4]));
        // ParseBurst wants a first index, which a meter does not have, so a "0" takes its place:
        // "meters 5 8 0 -6 100 500" is parsed as "meters 0 100 500". The lambda ignores the
        // position and sets the same level each time.
        Words burstWords = {words[0], "0", words[5], words[6]};
        RazevPeer::PeerBurst burst;
        if (RazevPeer::ParseBurst(burstWords, 1, burst, result))
            RazevPeer::RunBurst(
                burst, [&](uint16_t) { return primitive->SetCurrentValueFloat(level); }, result);
    }

    void MeterSlot(const Words& words, JsonLine& result)
    {
        BuiltControl* control = ControlNamed(words, 1, result);
        if (control == nullptr)
            return;
        // The address can name a control of another kind, and the visibility handle is a method of
        // the multi-meter; the cast gives null for the others.
        auto* meter = dynamic_cast<KyControlMultiMeter*>(control->wrapper.get());
        if (meter == nullptr)
            return static_cast<void>(result.Add("error", "not a multi-meter: " + words[2]));
        // Starts at -1, so a slot that was never written does not look like slot 0.
        int32_t slot = -1;
        const tERR status = meter->GetVisibilityHandle(slot);
        result.Add("status", status).Add("slot", slot);
    }

    // The node leaves the library's registry; its processors stay built.
    void Unregister(const Words&, JsonLine& result)
    {
        // The session still owns the node and the model stays as it is, so commands that name
        // controls go on finding their wrappers.
        result.Add("status", Razev::GetInstance()->UnregisterNode(node_.get()));
    }

    // Every primitive of every control that names the control assigned to it.
    void Assigned(const Words&, JsonLine& result)
    {
        std::string json = "[";
        tERR failure = 0;
        for (const std::unique_ptr<BuiltProcessor>& processor : model_->Processors()) {
            // The address starts with the control's id, or 0 for a control without one.
            // AddAssigned then walks down through the members and adds to the same text.
            for (const std::unique_ptr<BuiltControl>& control : processor->controls)
                AddAssigned(processor->spec.id, std::to_string(control->spec.id.value_or(0)), *control, json, failure);
        }
        result.Add("status", failure).AddJson("assigned", json + "]");
    }

    static void AddAssigned(const std::string& processor, const std::string& address, BuiltControl& control,
                            std::string& json, tERR& failure)
    {
        for (int index = 0; index < control.wrapper->GetPrimitiveCount(); ++index) {
            KyPrimitiveControl* primitive = MixerModel::Primitive(control, static_cast<uint32_t>(index));
            tString assigned;
            // A position without a primitive counts as status 0 with an empty name, so it is
            // skipped below without being reported as a failure.
            const tERR status = primitive != nullptr ? primitive->GetPersistenceIDForAssignedControl(assigned) : 0;
            // The first failure is kept for the result and the walk goes on, so one bad primitive
            // does not hide the assignments of the others.
            if (status != 0 && failure == 0)
                failure = status;
            if (status != 0 || assigned.empty())
                continue;
            if (json.size() > 1)
                json += ',';
            json += JsonLine("assigned")
                        .Add("processor", processor)
                        .Add("control", address)
                        .Add("primitive", index)
                        .Add("to", WrapperPeer::Narrow(assigned))
                        .Object();
        }
        // A member's address is its array's address plus its position: the third member of control
        // 8 is "8/2". Arrays within arrays extend it further in the same way.
        for (size_t i = 0; i < control.members.size(); ++i)
            AddAssigned(processor, address + "/" + std::to_string(i), *control.members[i], json, failure);
    }

    void SurfaceData(const Words&, JsonLine& result)
    {
        std::string json = "[";
        for (const auto& [id, size] : store_.Sizes()) {
            if (json.size() > 1)
                json += ',';
            json += JsonLine("block").Add("id", id).Add("size", static_cast<uint64_t>(size)).Object();
        }
        result.Add("status", 0).AddJson("blocks", json + "]");
    }

    void KeepData(const Words& words, JsonLine& result)
    {
        if (node_ == nullptr) {
            result.Add("error", "no node");
            return;
        }
        // The base class parses the command and prints the result; the lambda adds the storing. A
        // block the store refuses gets its own "surfacedata" line, while the returned status stays
        // that of the request.
        FetchBlock(words, result, [this](void*& bytes, uint32_t& size, uint32_t id) {
            const tERR status = node_->RequestDataFromSurfaceNode(bytes, size, id);
            std::string error;
            // Null bytes are passed on only with size 0, the same rule Keep applies to blocks that
            // arrive unasked.
            if (status == 0 && (bytes != nullptr || size == 0) &&
                !store_.Store(id, static_cast<const uint8_t*>(bytes), size, error))
                JsonLine("surfacedata").Add("error", error).Print();
            return status;
        });
    }

    MixerSpec spec_;
    std::string name_;
    // The node refers to this store, so the node has to be gone before it; the destructor sees to
    // that.
    SurfaceDataStore store_;
    // Null until the node is registered. AddProcessor and the listing commands use it without a
    // test, so commands may run only after Start has succeeded.
    std::unique_ptr<MixerModel> model_;
};

constexpr const char* kUsage = "usage: razev_mixer_app --mixer FILE [--name NAME]";

}  // namespace
}  // namespace Mixer

int main(int argc, char** argv)
{
    using RazevPeer::JsonLine;
    std::string file;
    std::string name;
    for (int i = 1; i < argc; ++i) {
        const std::string argument = argv[i];
        if (argument == "--help") {
            std::printf("%s\n", Mixer::kUsage);
            return 0;
        }
        // An option as the last word has no value and ends in the usage line. Otherwise ++i takes
        // the following word, whatever it is, so it is not read as an option.
        if ((argument == "--mixer" || argument == "--name") && i + 1 < argc) {
            (argument == "--mixer" ? file : name) = argv[++i];
            continue;
        }
        JsonLine("usage").Add("error", std::string(Mixer::kUsage)).Print();
        return 2;
    }
    if (file.empty()) {
        JsonLine("usage").Add("error", std::string(Mixer::kUsage)).Print();
        return 2;
    }
    // The variant is not const because the description is moved out of it below once it is known
    // to hold no fault.
    auto read = Mixer::ReadMixerFile(file);
    if (const auto* fault = std::get_if<Mixer::DescriptionFault>(&read)) {
        JsonLine("description").Add("file", file).Add("path", fault->path).Add("error", fault->fault).Print();
        return 2;
    }
    Mixer::MixerSpec spec = std::move(std::get<Mixer::MixerSpec>(read));
    // The fallback name is copied before the description is moved into the session; afterwards
    // spec would no longer hold it.
    if (name.empty())
        name = spec.node.name;
    Mixer::MixerSession session(std::move(spec), name);
    // A failed start returns 1, apart from the 2 for a bad command line or description. The
    // session's destructor runs on this path too, so whatever was built is taken down and the
    // library stopped.
    if (!session.Start())
        return 1;
    return WrapperPeer::RunPeer(session, Mixer::MixerSession::Commands());
}
