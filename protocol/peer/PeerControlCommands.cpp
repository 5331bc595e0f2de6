// The razevpeer commands of controls and their primitives: making a control
// of a kind in a processor or surface, listing its primitives, the
// primitives' value tables, setting, requesting and reading values,
// freezing and thawing a primitive, changing an entry's text, and recording
// a control of another process as a control's peer. Primitive callbacks of
// processors and surfaces print one "primitive" line each.
#include <climits>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/KyText.h"
#include "platform/peerlines/PeerOutput.h"
#include "protocol/api/KyControlKinds.h"
#include "protocol/api/KyControlLegacy.h"
#include "protocol/api/KyControlMaker.h"
#include "protocol/api/KyPrimitiveControlLegacy.h"
#include "protocol/api/KyProcessorLegacy.h"
#include "protocol/api/KySurfaceLegacy.h"
#include "protocol/model/ImplKyControl.h"
#include "protocol/model/ImplKyPrimitiveControl.h"
#include "protocol/peer/PeerPayloadJson.h"
#include "protocol/peer/PeerSession.h"

namespace RazevPeer {
namespace {

// The text of an entry that the reads print: the long one.
constexpr int32_t kLongText = 2;
constexpr int64_t kLastControlType = kCTL_Wheel;
constexpr int64_t kLastPrimitiveId = 254;

// The table types the commands name.
struct TableType {
    const char* name;
    int32_t type;
};
constexpr TableType kTableTypes[] = {{"int", kTYP_Integer}, {"float", kTYP_Float}, {"text", kTYP_Text}};

const TableType* FindTableType(const std::string& name)
{
    for (const TableType& type : kTableTypes) {
        if (name == type.name)
            return &type;
    }
    return nullptr;
}

std::string FloatJson(float value)
{
    char text[32];
    std::snprintf(text, sizeof text, "%g", static_cast<double>(value));
    return text;
}

// What a primitive event hands the client, as a JSON object.
std::string PrimitivePayloadJson(const KyNodeEventPayload& payload)
{
    std::string out = "{\"kind\":" + std::to_string(payload.kind);
    if (payload.data == nullptr)
        return out + "}";
    switch (payload.kind) {
        case kPrimPayloadRequestWord:
            out += ",\"word\":" + std::to_string(*static_cast<const int32_t*>(payload.data));
            break;
        case kPrimPayloadAttributeChange:
            return PayloadJson(payload);
        case kPrimPayloadAlgorithmic:
            out += ",\"index\":" + std::to_string(static_cast<const KyAlgorithmicRequest*>(payload.data)->index);
            break;
        case kPrimPayloadNotification: {
            const auto& values = static_cast<const KyPrimitiveNotification*>(payload.data)->values;
            out += ",\"values\":[" + std::to_string(values[0]) + "," + std::to_string(values[1]) + "," +
                   std::to_string(values[2]) + "]";
            break;
        }
        default:
            break;
    }
    return out + "}";
}

// A primitive's table size and current index as the listing prints them.
std::string PrimitiveJson(KyPrimitiveControlLegacy& primitive, const KyControlKind& kind)
{
    ImplKyPrimitiveControl& implementation = primitive.Implementation();
    uint8_t id = 0;
    implementation.GetId(id);
    tPRM type = kPRM_Unset;
    implementation.GetType(type);
    std::string name;
    for (const KyKindPrimitive& entry : kind.primitives) {
        if (entry.id == id)
            name = KyNarrowString(entry.name);
    }
    uint16_t size = 0;
    uint16_t index = 0;
    implementation.GetValueTableSize(size);
    implementation.GetCurrentIndex(index);
    return "{\"id\":" + std::to_string(id) + ",\"type\":" + std::to_string(type) + ",\"name\":" + JsonQuote(name) +
           ",\"size\":" + std::to_string(size) + ",\"index\":" + std::to_string(index) + "}";
}

}  // namespace

bool PeerSession::NumberIn(const std::string& word, int64_t low, int64_t high, const char* what, int64_t& value,
                           JsonLine& result)
{
    return RazevPeer::ParseNumberIn(word, low, high, what, value, result);
}

KyControlLegacy* PeerSession::ControlAt(const std::string& word, JsonLine& result)
{
    return ItemAt(controls_, word, "control", result);
}

KyPrimitiveControlLegacy* PeerSession::PrimitiveAt(const Words& words, JsonLine& result)
{
    KyControlLegacy* control = ControlAt(words[1], result);
    int64_t id = 0;
    if (control == nullptr || !NumberIn(words[2], 0, kLastPrimitiveId, "primitive id", id, result))
        return nullptr;
    KyPrimitiveControlLegacy* primitive = nullptr;
    if (control->Implementation().GetPrimitive(static_cast<uint32_t>(id), primitive) != 0 || primitive == nullptr) {
        result.Add("error", "no primitive " + words[2] + " in control " + words[1]);
        return nullptr;
    }
    return primitive;
}

std::function<KyControlHolder::PrimitiveEventCallback> PeerSession::PrimitiveCallback(const char* holder, size_t index)
{
    return [holder, index](const KyPrimitiveEvent& event) {
        JsonLine line("primitive");
        line.Add("holder", holder)
            .Add(holder, static_cast<uint64_t>(index))
            .Add("event", event.event)
            .Add("control", event.parentId)
            .Add("parentIndex", event.parentIndex)
            .Add("primitive", event.primitiveId)
            .Add("index", static_cast<uint32_t>(event.index))
            .Add("timeStamp", event.timeStamp)
            .AddJson("payload", PrimitivePayloadJson(event.data))
            .Print();
    };
}

// control proc|surf INDEX TYPE: a control of the kind TYPE (a tCTL number)
// with its kind's primitives, held by the processor or surface.
void PeerSession::MakeControl(const Words& words, JsonLine& result)
{
    KyControlHolder* holder = HolderAt(words[1], words[2], result);
    int64_t type = 0;
    if (holder == nullptr || !NumberIn(words[3], 0, kLastControlType, "control type", type, result))
        return;
    std::unique_ptr<KyControlLegacy> control = KyMakeControl(static_cast<tCTL>(type), u"control");
    const size_t index = controls_.size();
    control->SetId(static_cast<uint32_t>(index + 1));
    const int32_t status = holder->AddControl(*control);
    result.Add("status", status);
    if (status != 0)
        return;
    tRemoteHandleSpec handle;
    control->Implementation().MakeOwnHandleSpec(handle, 0);
    std::vector<KyPrimitiveControlLegacy*> primitives;
    control->Implementation().GetContainedPrimitives(primitives);
    result.Add("control", static_cast<uint64_t>(index))
        .Add("id", static_cast<uint64_t>(index + 1))
        .AddJson("handle", HandleJson(handle))
        .Add("primitives", static_cast<uint64_t>(primitives.size()));
    controls_.push_back(std::move(control));
}

void PeerSession::ListPrimitives(const Words& words, JsonLine& result)
{
    KyControlLegacy* control = ControlAt(words[1], result);
    if (control == nullptr)
        return;
    std::vector<KyPrimitiveControlLegacy*> primitives;
    const int32_t status = control->Implementation().GetContainedPrimitives(primitives);
    const KyControlKind& kind = KyFindControlKind(control->GetType());
    std::vector<std::string> items;
    for (KyPrimitiveControlLegacy* primitive : primitives) {
        if (primitive != nullptr && primitive->HasImplementation())
            items.push_back(PrimitiveJson(*primitive, kind));
    }
    result.Add("status", status).AddJson("primitives", JsonArray(items));
}

// primtable CTL PRIM int|float|text SIZE
void PeerSession::PrimitiveTable(const Words& words, JsonLine& result)
{
    KyPrimitiveControlLegacy* primitive = PrimitiveAt(words, result);
    if (primitive == nullptr)
        return;
    const TableType* type = FindTableType(words[3]);
    if (type == nullptr) {
        result.Add("error", "not int, float or text: " + words[3]);
        return;
    }
    int64_t size = 0;
    if (NumberIn(words[4], 1, UINT16_MAX, "size", size, result))
        result.Add("status", primitive->Implementation().Initialize(type->type, static_cast<uint16_t>(size)));
}

// primload CTL PRIM int FIRST LAST: integers interpolated over the table;
// primload CTL PRIM text TEXT...: one text (a word) per entry.
void PeerSession::PrimitiveLoad(const Words& words, JsonLine& result)
{
    KyPrimitiveControlLegacy* primitive = PrimitiveAt(words, result);
    if (primitive == nullptr)
        return;
    if (words[3] == "int") {
        int64_t first = 0, last = 0;
        if (words.size() != 6) {
            result.Add("error", "usage: primload CTL PRIM int FIRST LAST");
            return;
        }
        if (NumberIn(words[4], INT32_MIN, INT32_MAX, "value", first, result) &&
            NumberIn(words[5], INT32_MIN, INT32_MAX, "value", last, result))
            result.Add("status", primitive->Implementation().LoadValueTableInterpolated(static_cast<int32_t>(first),
                                                                                        static_cast<int32_t>(last)));
    } else if (words[3] == "text") {
        std::vector<tString> texts;
        for (size_t i = 4; i < words.size(); ++i)
            texts.push_back(KyWideString(words[i]));
        result.Add("status", primitive->Implementation().LoadValueTable(texts));
    } else {
        result.Add("error", "not int or text: " + words[3]);
    }
}

// primset CTL PRIM index|int N: the processor side sets the value.
void PeerSession::PrimitiveSet(const Words& words, JsonLine& result)
{
    KyPrimitiveControlLegacy* primitive = PrimitiveAt(words, result);
    int64_t value = 0;
    if (primitive == nullptr)
        return;
    if (words[3] == "index") {
        if (NumberIn(words[4], 0, UINT16_MAX, "index", value, result))
            result.Add("status", primitive->Implementation().SetCurrentIndex(static_cast<uint16_t>(value), 0));
    } else if (words[3] == "int") {
        if (NumberIn(words[4], INT32_MIN, INT32_MAX, "value", value, result))
            result.Add("status", primitive->Implementation().SetCurrentValue(static_cast<int32_t>(value)));
    } else {
        result.Add("error", "not index or int: " + words[3]);
    }
}

// primrequest CTL PRIM INDEX: the surface side asks for an index.
void PeerSession::PrimitiveRequest(const Words& words, JsonLine& result)
{
    KyPrimitiveControlLegacy* primitive = PrimitiveAt(words, result);
    int64_t index = 0;
    if (primitive != nullptr && NumberIn(words[3], 0, UINT16_MAX, "index", index, result))
        result.Add("status", primitive->Implementation().RequestToChangeIndex(static_cast<uint16_t>(index), true, 0));
}

// primget CTL PRIM [INDEX]: the current index and value, or the value of
// the entry INDEX.
void PeerSession::PrimitiveGet(const Words& words, JsonLine& result)
{
    KyPrimitiveControlLegacy* primitive = PrimitiveAt(words, result);
    if (primitive == nullptr)
        return;
    ImplKyPrimitiveControl& implementation = primitive->Implementation();
    const bool atEntry = words.size() > 3;
    int64_t entry = 0;
    if (atEntry && !NumberIn(words[3], 0, UINT16_MAX, "index", entry, result))
        return;
    uint16_t index = 0;
    int32_t status = atEntry ? 0 : implementation.GetCurrentIndex(index);
    if (atEntry)
        index = static_cast<uint16_t>(entry);
    int32_t type = 0;
    implementation.GetValueType(type);
    result.Add("index", static_cast<uint32_t>(index)).Add("type", type);
    tString text;
    const int32_t textStatus =
        atEntry ? implementation.GetValueAt(index, text, kLongText) : implementation.GetCurrentValue(text, kLongText);
    result.Add("text", KyNarrowString(text));
    if (type == kTYP_Integer) {
        int32_t value = 0;
        status = status != 0
                     ? status
                     : (atEntry ? implementation.GetValueAt(index, value) : implementation.GetCurrentValue(value));
        result.Add("value", value);
    } else if (type == kTYP_Float) {
        float value = 0.0F;
        status = status != 0
                     ? status
                     : (atEntry ? implementation.GetValueAt(index, value) : implementation.GetCurrentValue(value));
        result.AddJson("value", FloatJson(value));
    } else if (status == 0) {
        status = textStatus;
    }
    result.Add("status", status).Add("frozen", implementation.IsFrozen());
}

void PeerSession::PrimitiveFreeze(const Words& words, JsonLine& result)
{
    if (KyPrimitiveControlLegacy* primitive = PrimitiveAt(words, result))
        result.Add("status", primitive->Implementation().Freeze())
            .Add("frozen", primitive->Implementation().IsFrozen());
}

void PeerSession::PrimitiveThaw(const Words& words, JsonLine& result)
{
    if (KyPrimitiveControlLegacy* primitive = PrimitiveAt(words, result))
        result.Add("status", primitive->Implementation().Thaw()).Add("frozen", primitive->Implementation().IsFrozen());
}

// primtext CTL PRIM INDEX TEXT: the entry's text changes, and so the peers'.
void PeerSession::PrimitiveText(const Words& words, JsonLine& result)
{
    KyPrimitiveControlLegacy* primitive = PrimitiveAt(words, result);
    int64_t index = 0;
    if (primitive != nullptr && NumberIn(words[3], 0, UINT16_MAX, "index", index, result))
        result.Add("status",
                   primitive->Implementation().ChangeText(KyWideString(Rest(words, 4)), static_cast<uint32_t>(index)));
}

// ctlpeer CTL NODEID INDEX SERIAL: records a control of another node as the
// control's assigned peer.
void PeerSession::ControlPeer(const Words& words, JsonLine& result)
{
    KyControlLegacy* control = ControlAt(words[1], result);
    int64_t nodeId = 0, index = 0, serial = 0;
    if (control == nullptr || !NumberIn(words[2], INT32_MIN, INT32_MAX, "node id", nodeId, result) ||
        !NumberIn(words[3], 1, INT32_MAX, "handle index", index, result) ||
        !NumberIn(words[4], INT32_MIN, INT32_MAX, "serial", serial, result))
        return;
    // A peer without a node id would be dropped without a word.
    if (nodeId == 0) {
        result.Add("error", "bad node id: 0");
        return;
    }
    result.Add("status", control->Implementation().AddPeer(static_cast<int32_t>(nodeId), static_cast<int32_t>(index),
                                                           static_cast<int32_t>(serial)));
}

}  // namespace RazevPeer
