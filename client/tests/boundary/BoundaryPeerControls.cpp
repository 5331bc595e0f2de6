// The boundary peer's commands of controls, primitives and their browsers:
// controls of a kind made in a processor or a surface, their primitives and
// value tables, values set and requested (with the processor's confirmation
// answered), a timed burst of values, and the processor and control
// browsers of another node that the node browsers hand out.
#include <climits>

#include "client/KyClientText.h"
#include "client/RazevExports.h"
#include "client/tests/boundary/BoundaryPeerSession.h"
#include "platform/peerlines/PeerBurst.h"

namespace BoundaryPeer {
namespace {

using Constructor = void* (*)(void*);

// The control kinds the peer makes, by the word that names them.
struct ControlKind {
    const char* word;
    Constructor make;
};
const ControlKind kControlKinds[] = {
    {"fader", &RazevExports::KyControlFaderConstructor},
    {"switch", &RazevExports::KyControlSwitchConstructor},
    {"knobcellarray", &RazevExports::KyControlKnobCellArrayConstructor},
    {"knobcell", &RazevExports::KyControlKnobCellConstructor},
    {"multimeter", &RazevExports::KyControlMultiMeterConstructor},
};

const ControlKind* KindNamed(const std::string& word)
{
    for (const ControlKind& kind : kControlKinds) {
        if (word == kind.word)
            return &kind;
    }
    return nullptr;
}

}  // namespace

// Every control destructor export deletes through the control's virtual
// destructor, whatever its kind.
Session::Controls::~Controls()
{
    for (Object& control : list) {
        if (control.alive && control.handle != nullptr)
            RazevExports::KyControlFaderDestructor(control.handle);
    }
}

std::vector<Session::Command> Session::ControlCommands()
{
    return {
        {"control", "fader|switch|knobcellarray|knobcell|multimeter processor|surface|none [INDEX]", 2,
         &Session::MakeControl},
        {"prim", "CONTROL ID", 2, &Session::ControlPrimitive},
        {"switchmode", "CONTROL MODE", 2, &Session::SwitchMode},
        {"ctlfreeze", "CONTROL", 1, &Session::ControlFreeze},
        {"primtable", "PRIM SIZE", 2, &Session::PrimitiveTable},
        {"setindex", "PRIM INDEX", 2, &Session::SetIndex},
        {"getindex", "PRIM", 1, &Session::GetIndex},
        {"reqindex", "PRIM INDEX", 2, &Session::RequestIndex},
        {"confirmcb", "PRIM 0|1", 2, &Session::ConfirmCallback},
        {"confirmanswer", "[INDEX ...]", 0, &Session::ConfirmAnswer},
        {"burst", "PRIM set|request FIRST COUNT GAPUS", 5, &Session::Burst},
        {"nodeproc", "BROWSER INDEX", 2, &Session::NodeProcessor},
        {"pbcount", "BROWSER", 1, &Session::ProcessorBrowserCount},
        {"pbone", "BROWSER INDEX", 2, &Session::ProcessorBrowserOne},
        {"pbtype", "BROWSER TYPE", 2, &Session::ProcessorBrowserByType},
        {"pball", "BROWSER", 1, &Session::ProcessorBrowserAll},
        {"cbbase", "BROWSER", 1, &Session::ControlBrowserBase},
        {"cbassign", "BROWSER CONTROL", 2, &Session::ControlBrowserAssign},
        {"sbmode", "BROWSER", 1, &Session::SwitchBrowserMode},
        {"mbtype", "BROWSER", 1, &Session::MeterBrowserType},
        {"kbinfo", "BROWSER", 1, &Session::KnobCellArrayBrowserInfo},
        {"kbpeer", "BROWSER CELL", 2, &Session::KnobCellArrayBrowserPeer},
        {"kbchild", "BROWSER CELL", 2, &Session::KnobCellArrayBrowserChild},
        {"kbengage", "BROWSER CELL", 2, &Session::KnobCellArrayBrowserEngage},
        {"kbindices", "BROWSER CONTROL [INDEX ...]", 2, &Session::KnobCellArrayBrowserIndices},
        {"kcacell", "push ARRAY CELL|child ARRAY MEMBER CHILD|peer ARRAY MEMBER CELL", 3, &Session::KnobCellArrayCell},
        {"kcasetup", "ARRAY ORDER SUBSTITUTE [PAGE ...]", 3, &Session::KnobCellArraySetUp},
    };
}

Session::Object* Session::ControlAt(const std::string& word, JsonLine& result)
{
    return ObjectAt(controls_.list, word, "control", result);
}

void* Session::PrimitiveAt(const std::string& word, JsonLine& result)
{
    int64_t index = 0;
    if (!NumberIn(word, 0, INT32_MAX, "primitive", index, result))
        return nullptr;
    if (static_cast<uint64_t>(index) >= primitives_.size()) {
        result.Add("error", "no primitive " + word);
        return nullptr;
    }
    return primitives_[static_cast<size_t>(index)];
}

void Session::MakeControl(const Words& words, JsonLine& result)
{
    const ControlKind* kind = KindNamed(words[1]);
    if (kind == nullptr) {
        result.Add("error", "not a control kind: " + words[1]);
        return;
    }
    const bool held = words[2] != "none";
    if (held && words[2] != "processor" && words[2] != "surface") {
        result.Add("error", "not a holder: " + words[2]);
        return;
    }
    Object* holder = nullptr;
    if (held && (words.size() < 4 || (holder = AnyObjectAt(words[2], words[3], result)) == nullptr)) {
        if (words.size() < 4)
            result.Add("error", "no holder index");
        return;
    }
    auto wrapper = std::make_unique<ClientWrapper>(ClientWrapper{"control", controls_.list.size()});
    void* control = kind->make(wrapper.get());
    if (control == nullptr) {
        result.Add("error", "no control");
        return;
    }
    const size_t index = Keep(controls_.list, control, std::move(wrapper));
    const int32_t status = !held                     ? 0
                           : words[2] == "processor" ? RazevExports::KyProcessorAddControl(holder->handle, control)
                                                     : RazevExports::KySurfaceAddControl(holder->handle, control);
    int32_t type = -1;
    RazevExports::KyControlFaderGetTypeV21(control, &type);
    result.Add("status", status).Add("control", static_cast<uint64_t>(index)).Add("type", type);
}

void Session::ControlPrimitive(const Words& words, JsonLine& result)
{
    Object* control = ControlAt(words[1], result);
    int64_t id = 0;
    if (control == nullptr || !NumberIn(words[2], 0, UINT32_MAX, "id", id, result))
        return;
    void* wrapper = nullptr;
    void* primitive = nullptr;
    int32_t type = -1;
    const int32_t status = RazevExports::KyControlFaderGetPrimitiveV21(control->handle, static_cast<uint32_t>(id),
                                                                       &wrapper, &primitive, &type);
    result.Add("status", status).Add("type", type);
    if (status == 0 && primitive != nullptr) {
        primitives_.push_back(primitive);
        result.Add("prim", static_cast<uint64_t>(primitives_.size() - 1));
    }
}

void Session::SwitchMode(const Words& words, JsonLine& result)
{
    Object* control = ControlAt(words[1], result);
    int64_t mode = 0;
    if (control != nullptr && NumberIn(words[2], INT32_MIN, INT32_MAX, "mode", mode, result))
        result.Add("status",
                   RazevExports::KyControlSwitchSetSwitchModeV21(control->handle, static_cast<int32_t>(mode)));
}

void Session::ControlFreeze(const Words& words, JsonLine& result)
{
    if (Object* control = ControlAt(words[1], result))
        result.Add("status", RazevExports::KyControlFreeze(control->handle));
}

// A table of SIZE integers 0 .. SIZE - 1 for the primitive.
void Session::PrimitiveTable(const Words& words, JsonLine& result)
{
    constexpr int32_t kIntegers = 0;
    void* primitive = PrimitiveAt(words[1], result);
    int64_t size = 0;
    if (primitive == nullptr || !NumberIn(words[2], 1, UINT16_MAX, "size", size, result))
        return;
    int32_t status = RazevExports::KyPrimitiveControlInitializeV21(primitive, kIntegers, static_cast<uint16_t>(size));
    if (status == 0)
        status =
            RazevExports::KyPrimitiveControlLoadValueTableInterpolatedA(primitive, 0, static_cast<int32_t>(size - 1));
    result.Add("status", status);
}

void Session::SetIndex(const Words& words, JsonLine& result)
{
    void* primitive = PrimitiveAt(words[1], result);
    int64_t index = 0;
    if (primitive != nullptr && NumberIn(words[2], 0, UINT16_MAX, "index", index, result))
        result.Add("status",
                   RazevExports::KyPrimitiveControlSetCurrentIndex(primitive, static_cast<uint16_t>(index), 0));
}

void Session::GetIndex(const Words& words, JsonLine& result)
{
    void* primitive = PrimitiveAt(words[1], result);
    if (primitive == nullptr)
        return;
    uint16_t index = 0;
    const int32_t status = RazevExports::KyPrimitiveControlGetCurrentIndexV21(primitive, &index);
    result.Add("status", status).Add("index", static_cast<uint32_t>(index));
}

void Session::RequestIndex(const Words& words, JsonLine& result)
{
    void* primitive = PrimitiveAt(words[1], result);
    int64_t index = 0;
    if (primitive != nullptr && NumberIn(words[2], 0, UINT16_MAX, "index", index, result))
        result.Add("status",
                   RazevExports::KyPrimitiveControlRequestToChangeIndex(primitive, static_cast<uint16_t>(index)));
}

void Session::ConfirmCallback(const Words& words, JsonLine& result)
{
    void* primitive = PrimitiveAt(words[1], result);
    int64_t on = 0;
    if (primitive == nullptr || !NumberIn(words[2], 0, 1, "switch", on, result))
        return;
    RazevExports::KyPrimitiveControlMakeConfirmationCallback(primitive, on != 0);
    bool now = false;
    RazevExports::KyPrimitiveControlGetMakeConfirmationCallbackStatusV21(primitive, &now);
    result.Add("status", 0).Add("on", now);
}

// Sets (or requests) the indices FIRST, FIRST + 1, ... of a primitive, one
// every GAPUS microseconds, and prints the monotonic time in microseconds
// at which each call was made, so that another process can time their
// arrival by the same clock.
void Session::Burst(const Words& words, JsonLine& result)
{
    void* primitive = PrimitiveAt(words[1], result);
    if (primitive == nullptr)
        return;
    const bool request = words[2] == "request";
    if (!request && words[2] != "set") {
        result.Add("error", "not set or request: " + words[2]);
        return;
    }
    RazevPeer::PeerBurst burst;
    if (!RazevPeer::ParseBurst(words, 3, burst, result))
        return;
    RazevPeer::RunBurst(
        burst,
        [&](uint16_t index) {
            return request ? RazevExports::KyPrimitiveControlRequestToChangeIndex(primitive, index)
                           : RazevExports::KyPrimitiveControlSetCurrentIndex(primitive, index, 0);
        },
        result);
}

// A processor browser of the node browser's node, by index, kept among the
// session's browsers.
void Session::NodeProcessor(const Words& words, JsonLine& result)
{
    void* browser = BrowserAt(words[1], result);
    int64_t index = 0;
    if (browser == nullptr || !NumberIn(words[2], INT32_MIN, INT32_MAX, "index", index, result))
        return;
    void* wrapper = &wrapper;
    void* processor = nullptr;
    int32_t kind = -1;
    const int32_t status = RazevExports::KyNodeBrowserGetOneContainedProcessor(browser, static_cast<int32_t>(index),
                                                                               &wrapper, &processor, &kind);
    result.Add("status", status).Add("browserKind", kind).Add("wrapperNull", wrapper == nullptr);
    if (processor != nullptr) {
        browsers_.push_back(processor);
        result.Add("browser", static_cast<uint64_t>(browsers_.size() - 1));
    }
}

void Session::KeepBrowser(void* browser, const char* key, JsonLine& result)
{
    if (browser == nullptr) {
        result.Add(key, "null");
        return;
    }
    browsers_.push_back(browser);
    result.Add(key, static_cast<uint64_t>(browsers_.size() - 1));
}

void Session::ProcessorBrowserCount(const Words& words, JsonLine& result)
{
    void* browser = BrowserAt(words[1], result);
    if (browser == nullptr)
        return;
    int32_t count = -1;
    const int32_t status = RazevExports::KyProcessorBrowserGetContainedControlCountV21(browser, &count);
    result.Add("status", status).Add("count", count);
}

void Session::ProcessorBrowserOne(const Words& words, JsonLine& result)
{
    void* browser = BrowserAt(words[1], result);
    int64_t index = 0;
    if (browser == nullptr || !NumberIn(words[2], INT32_MIN, INT32_MAX, "index", index, result))
        return;
    void* wrapper = &wrapper;
    void* control = &wrapper;
    int32_t kind = -1;
    const int32_t status = RazevExports::KyProcessorBrowserGetOneContainedControl(browser, static_cast<int32_t>(index),
                                                                                  &wrapper, &control, &kind);
    result.Add("status", status).Add("browserKind", kind).Add("wrapperNull", wrapper == nullptr);
    KeepBrowser(control == &wrapper ? nullptr : control, "browser", result);
    if (control == &wrapper)
        result.Add("untouched", true);
}

// Every out-parameter is preset to a marker; "untouched" tells whether the
// export left them all as they were.
void Session::ProcessorBrowserByType(const Words& words, JsonLine& result)
{
    void* browser = BrowserAt(words[1], result);
    int64_t type = 0;
    if (browser == nullptr || !NumberIn(words[2], INT32_MIN, INT32_MAX, "type", type, result))
        return;
    constexpr int32_t kMarker = -7;
    int marker = 0;
    void* wrapper = &marker;
    void* control = &marker;
    int32_t id = kMarker, member = kMarker, controlType = kMarker, kind = kMarker;
    bool isArray = true;
    const int32_t status = RazevExports::KyProcessorBrowserGetContainedControlByControlTypeV21(
        browser, static_cast<int32_t>(type), &wrapper, &id, &member, &controlType, &isArray, &control, &kind);
    const bool untouched = wrapper == &marker && control == &marker && id == kMarker && member == kMarker &&
                           controlType == kMarker && kind == kMarker && isArray;
    result.Add("status", status).Add("untouched", untouched);
    if (untouched)
        return;
    result.Add("wrapperNull", wrapper == nullptr)
        .Add("id", id)
        .Add("member", member)
        .Add("type", controlType)
        .Add("isArray", isArray)
        .Add("browserKind", kind);
    KeepBrowser(control == &marker ? nullptr : control, "browser", result);
}

namespace {

std::string IntsJson(const std::vector<uint32_t>& values)
{
    std::string json = "[";
    for (const uint32_t value : values) {
        if (json.size() > 1)
            json += ',';
        json += std::to_string(static_cast<int32_t>(value));
    }
    return json + "]";
}

}  // namespace

void Session::ProcessorBrowserAll(const Words& words, JsonLine& result)
{
    void* browser = BrowserAt(words[1], result);
    if (browser == nullptr)
        return;
    KyListResult wrappers, ids, members, types, arrays, browsers, kinds;
    const int32_t status = RazevExports::KyProcessorBrowserGetAllContainedControlsV21(
        browser, wrappers.record(), ids.record(), members.record(), types.record(), arrays.record(), browsers.record(),
        kinds.record());
    result.Add("status", status)
        .AddJson("ids", IntsJson(ids.Ints()))
        .AddJson("members", IntsJson(members.Ints()))
        .AddJson("types", IntsJson(types.Ints()))
        .AddJson("isArray", IntsJson(arrays.Ints()))
        .AddJson("kinds", IntsJson(kinds.Ints()));
    std::string kept = "[";
    for (void* listed : browsers.Values()) {
        if (kept.size() > 1)
            kept += ',';
        if (listed == nullptr) {
            kept += "null";
            continue;
        }
        browsers_.push_back(listed);
        kept += std::to_string(browsers_.size() - 1);
    }
    bool wrappersNull = true;
    for (void* wrapper : wrappers.Values())
        wrappersNull = wrappersNull && wrapper == nullptr;
    result.AddJson("browsers", kept + "]").Add("wrappersNull", wrappersNull);
}

// The control browser's base information: type, member id and child flag,
// each with its status.
void Session::ControlBrowserBase(const Words& words, JsonLine& result)
{
    void* browser = BrowserAt(words[1], result);
    if (browser == nullptr)
        return;
    int32_t type = -7;
    uint32_t member = 7;
    bool hasChild = true;
    const int32_t status = RazevExports::KyControlBrowserGetControlTypeV21(browser, &type);
    const int32_t memberStatus = RazevExports::KyControlBrowserGetAssignedMemberControlIDV21(browser, &member);
    const int32_t childStatus = RazevExports::KyControlBrowserGetHasChildV21(browser, &hasChild);
    result.Add("status", status)
        .Add("type", type)
        .Add("memberStatus", memberStatus)
        .Add("member", member)
        .Add("childStatus", childStatus)
        .Add("hasChild", hasChild);
}

void Session::ControlBrowserAssign(const Words& words, JsonLine& result)
{
    void* browser = BrowserAt(words[1], result);
    Object* control = browser != nullptr ? ControlAt(words[2], result) : nullptr;
    if (control != nullptr)
        result.Add("status", RazevExports::KyControlBrowserAssignToControl(browser, control->handle));
}

void Session::SwitchBrowserMode(const Words& words, JsonLine& result)
{
    if (void* browser = BrowserAt(words[1], result)) {
        int32_t mode = -7;
        const int32_t status = RazevExports::KyControlSwitchBrowserGetSwitchModeV21(browser, &mode);
        result.Add("status", status).Add("mode", mode);
    }
}

void Session::MeterBrowserType(const Words& words, JsonLine& result)
{
    if (void* browser = BrowserAt(words[1], result)) {
        int32_t type = -7;
        const int32_t status = RazevExports::KyControlMultiMeterBrowserGetMasterMeterTypeV21(browser, &type);
        result.Add("status", status).Add("type", type);
    }
}

// The knob-cell-array browser's order, substitute switch and pages, each
// with its own status.
void Session::KnobCellArrayBrowserInfo(const Words& words, JsonLine& result)
{
    void* browser = BrowserAt(words[1], result);
    if (browser == nullptr)
        return;
    int32_t order = -7, substitute = -7;
    const int32_t orderStatus = RazevExports::KyControlKnobCellArrayBrowserGetKnobCellOrderV21(browser, &order);
    const int32_t substituteStatus =
        RazevExports::KyControlKnobCellArrayBrowserGetPeerSubstituteSwitchV21(browser, &substitute);
    KyListResult pages;
    const int32_t pagesStatus = RazevExports::KyControlKnobCellArrayBrowserGetPages(browser, pages.record());
    result.Add("status", orderStatus)
        .Add("order", order)
        .Add("substituteStatus", substituteStatus)
        .Add("substitute", substitute)
        .Add("pagesStatus", pagesStatus)
        .AddJson("pages", IntsJson(pages.Ints()));
}

void Session::KnobCellArrayBrowserPeer(const Words& words, JsonLine& result)
{
    void* browser = BrowserAt(words[1], result);
    int64_t cell = 0;
    if (browser == nullptr || !NumberIn(words[2], 0, UINT32_MAX, "cell", cell, result))
        return;
    void* wrapper = &wrapper;
    void* peer = &wrapper;
    int32_t kind = -1;
    const int32_t status = RazevExports::KyControlKnobCellArrayBrowserGetPeerKnobCell(
        browser, static_cast<uint32_t>(cell), &wrapper, &peer, &kind);
    result.Add("status", status).Add("browserKind", kind).Add("wrapperNull", wrapper == nullptr);
    KeepBrowser(peer == &wrapper ? nullptr : peer, "browser", result);
}

void Session::KnobCellArrayBrowserChild(const Words& words, JsonLine& result)
{
    void* browser = BrowserAt(words[1], result);
    int64_t cell = 0;
    if (browser == nullptr || !NumberIn(words[2], 0, UINT32_MAX, "cell", cell, result))
        return;
    void* wrapper = &wrapper;
    void* child = &wrapper;
    int32_t kind = -1;
    const int32_t status = RazevExports::KyControlKnobCellArrayBrowserGetChild(browser, static_cast<uint32_t>(cell),
                                                                               &wrapper, &child, &kind);
    result.Add("status", status).Add("browserKind", kind).Add("wrapperNull", wrapper == nullptr);
    KeepBrowser(child == &wrapper ? nullptr : child, "browser", result);
}

void Session::KnobCellArrayBrowserEngage(const Words& words, JsonLine& result)
{
    void* browser = BrowserAt(words[1], result);
    int64_t cell = 0;
    if (browser == nullptr || !NumberIn(words[2], 0, UINT32_MAX, "cell", cell, result))
        return;
    bool engaged = false;
    void* wrapper = &wrapper;
    void* child = &wrapper;
    int32_t kind = -1;
    const int32_t status = RazevExports::KyControlKnobCellArrayBrowserEngageChildIfOneExistsV21(
        browser, static_cast<uint32_t>(cell), &engaged, &wrapper, &child, &kind);
    result.Add("status", status)
        .Add("engaged", engaged)
        .Add("browserKind", kind)
        .Add("wrapperNull", wrapper == nullptr);
    KeepBrowser(child == &wrapper ? nullptr : child, "browser", result);
}

void Session::KnobCellArrayBrowserIndices(const Words& words, JsonLine& result)
{
    void* browser = BrowserAt(words[1], result);
    Object* control = browser != nullptr ? ControlAt(words[2], result) : nullptr;
    if (control == nullptr)
        return;
    // The indices in the caller's order, as a tKyArray of 32-bit values.
    std::vector<int32_t> indices;
    if (!RazevPeer::ParseNumbersIn(words, 3, INT32_MIN, INT32_MAX, "index", indices, result))
        return;
    KyStringBuffer record;
    KyStringBufferInit(&record);
    if (!KyStringBufferAssignBytes(&record, indices.size() * sizeof(int32_t), indices.data())) {
        KyStringBufferRelease(&record);
        result.Add("error", "no memory");
        return;
    }
    const int32_t status =
        RazevExports::KyControlKnobCellArrayBrowserAssignToTheseIndices(browser, control->handle, &record);
    KyStringBufferRelease(&record);
    result.Add("status", status);
}

// The knob-cell array's cells: "push" a cell, a "child" array under a
// member, a "peer" cell of a member. Each prints the member or peer id.
void Session::KnobCellArrayCell(const Words& words, JsonLine& result)
{
    const std::string& what = words[1];
    Object* array = ControlAt(words[2], result);
    if (array == nullptr)
        return;
    if (what == "push") {
        Object* cell = ControlAt(words[3], result);
        if (cell == nullptr)
            return;
        uint32_t member = UINT32_MAX;
        const int32_t status = RazevExports::KyControlKnobCellArrayPushBackV21(array->handle, cell->handle, &member);
        result.Add("status", status).Add("member", member);
        return;
    }
    if (words.size() < 5) {
        result.Add("error", "usage: kcacell child|peer ARRAY MEMBER CONTROL");
        return;
    }
    int64_t member = 0;
    Object* other = nullptr;
    if (!NumberIn(words[3], 0, UINT32_MAX, "member", member, result) ||
        (other = ControlAt(words[4], result)) == nullptr)
        return;
    if (what == "child") {
        void* child = other->handle;
        result.Add("status", RazevExports::KyControlKnobCellArrayAddChildV21(array->handle,
                                                                             static_cast<uint32_t>(member), &child));
    } else if (what == "peer") {
        uint32_t peer = UINT32_MAX;
        const int32_t status = RazevExports::KyControlKnobCellArrayAddPeerKnobCellV21(
            array->handle, static_cast<uint32_t>(member), other->handle, &peer);
        result.Add("status", status).Add("peer", peer);
    } else {
        result.Add("error", "not push, child or peer: " + what);
    }
}

void Session::KnobCellArraySetUp(const Words& words, JsonLine& result)
{
    Object* array = ControlAt(words[1], result);
    int64_t order = 0, substitute = 0;
    if (array == nullptr || !NumberIn(words[2], INT32_MIN, INT32_MAX, "order", order, result) ||
        !NumberIn(words[3], INT32_MIN, INT32_MAX, "substitute", substitute, result))
        return;
    int32_t status =
        RazevExports::KyControlKnobCellArraySetKnobCellOrderV21(array->handle, static_cast<int32_t>(order));
    if (status == 0)
        status = RazevExports::KyControlKnobCellArraySetPeerSubstituteSwitchV21(array->handle,
                                                                                static_cast<int32_t>(substitute));
    for (size_t i = 4; i < words.size() && status == 0; ++i) {
        int64_t page = 0;
        if (!NumberIn(words[i], 0, UINT32_MAX, "page", page, result))
            return;
        status = RazevExports::KyControlKnobCellArrayNewPage(array->handle, static_cast<uint32_t>(page));
    }
    result.Add("status", status);
}

}  // namespace BoundaryPeer
