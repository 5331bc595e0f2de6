/*
 * Turns a MixerSpec into live Ky library objects on a node and keeps them so that processors,
 * controls and array members can be added, found and removed while the mixer runs. Build loads the
 * shared tables, then the processors, then the knob-map sets; a processor is filled with its
 * controls before it is registered, and an array builds its members, peers and children through
 * the same recursive routine. Each built object keeps its spec beside its wrapper, and later
 * lookups, kind checks and casts go by that spec. Library statuses run through Steps, which keeps
 * the first failure with the path where it arose. Confirmation policies live apart from the model
 * in one locked map keyed by primitive, which the processor's callback reads when a value is to be
 * confirmed.
 */
#include "demos/mixer/MixerModel.h"

#include <algorithm>

#include "client/KyClientText.h"
#include "client/KyControlArrays.h"
#include "client/KyControlKinds.h"
#include "client/KyKnobMap.h"
#include "client/KyKnobMapEntry.h"
#include "client/KyTableManager.h"
#include "client/RazevExportBinding.h"
#include "demos/wrappers/WrapperPeerNode.h"

namespace Mixer {
namespace {

using WrapperPeer::Address;
using WrapperPeer::JsonLine;

// The first of four consecutive attribute keys: layout pair i writes its rule to 27 + i and its
// name to 35 + i, so pair 2 goes to 29 and 37.
constexpr uint32_t kLayoutRule0 = 27;
constexpr uint32_t kLayoutName0 = 35;
constexpr uint32_t kProcessorType = 17;
// Value types of a table (tTYP).
constexpr int32_t kIntegerType = 0;
constexpr int32_t kFloatType = 1;
constexpr int32_t kTextType = 2;

// The answer is passed to Initialize of a shared table and of a primitive alike, so both read the
// same codes.
int32_t ValueType(const TableSpec& table)
{
    switch (table.type) {
        case TableSpec::Type::Integer:
            return kIntegerType;
        case TableSpec::Type::Float:
            return kFloatType;
        case TableSpec::Type::Text:
            return kTextType;
    }
    // Reached only by a value outside the three enumerators; the switch has no default, so a
    // compiler can still warn when a new Type is left out of it.
    return kIntegerType;
}

// The text is handed over as a C string, so whatever follows an embedded null character is
// dropped.
tString Wide(const std::string& text)
{
    return WideFromUtf8(text.c_str());
}

// The class made here is what the unchecked static_casts further down rely on: "switch",
// "switchArray", "knobCell", "knobCellArray" and "meter" must go on giving the classes those casts
// name. An unknown kind gives null, which BuildControl reports as a failure.
std::unique_ptr<KyControl> MakeControl(const std::string& kind)
{
    if (kind == "automationStatus")
        return std::make_unique<KyControlAutomationStatus>();
    if (kind == "fader")
        return std::make_unique<KyControlFader>();
    if (kind == "graph")
        return std::make_unique<KyControlGraph>();
    if (kind == "dualJoystick")
        return std::make_unique<KyControlDualJoystick>();
    if (kind == "knob")
        return std::make_unique<KyControlKnob>();
    if (kind == "knobCell")
        return std::make_unique<KyControlKnobCell>();
    if (kind == "knobCellArray")
        return std::make_unique<KyControlKnobCellArray>();
    if (kind == "led")
        return std::make_unique<KyControlLed>();
    if (kind == "meter")
        return std::make_unique<KyControlMultiMeter>();
    if (kind == "switch")
        return std::make_unique<KyControlSwitch>();
    if (kind == "switchArray")
        return std::make_unique<KyControlSwitchArray>();
    if (kind == "textDisplay")
        return std::make_unique<KyControlTextDisplay>();
    if (kind == "trackball")
        return std::make_unique<KyControlTrackball>();
    if (kind == "wheel")
        return std::make_unique<KyControlWheel>();
    return nullptr;
}

// Runs the steps in order while each answers 0.
class Steps {
public:
    explicit Steps(std::string where) : where_(std::move(where)) {}
    // The library call is written as the argument, so it has already run when Do is entered; Do
    // decides only whether its status is kept. A call that uses the result of an earlier step
    // therefore needs its own Failed() check in front.
    Steps& Do(const char* step, int32_t status)
    {
        // The first failure stays. With where_ "$.tables", a non-zero answer from Initialize is
        // kept as "$.tables: Initialize", and a later non-zero answer changes nothing.
        if (!status_.Failed() && status != 0)
            status_ = BuildStatus{status, where_ + ": " + step};
        return *this;
    }
    // Takes over a nested builder's status unchanged, without putting where_ in front, so the
    // message keeps the innermost path.
    Steps& Take(const BuildStatus& status)
    {
        if (!status_.Failed() && status.Failed())
            status_ = status;
        return *this;
    }
    bool Failed() const { return status_.Failed(); }
    const BuildStatus& Status() const { return status_; }

private:
    std::string where_;
    BuildStatus status_;
};

// The address words of a control: "8/3/c0/p2" -> 8, 3, c0, p2.
std::vector<std::string> AddressWords(const std::string& address)
{
    std::vector<std::string> words;
    size_t from = 0;
    for (;;) {
        const size_t slash = address.find('/', from);
        words.push_back(address.substr(from, slash - from));
        if (slash == std::string::npos)
            return words;
        from = slash + 1;
    }
}

// Nine digits are the limit because 999999999 fits in 32 bits, so neither std::stoul nor the cast
// can overflow; a ten-digit number is turned down even where it would fit. On false, value is left
// as it was.
bool ParseIndex(const std::string& word, uint32_t& value)
{
    if (word.empty() || word.size() > 9 || word.find_first_not_of("0123456789") != std::string::npos)
        return false;
    value = static_cast<uint32_t>(std::stoul(word));
    return true;
}

// The child arrays of an array (theirs too) join the processor after it:
// a surface reaches an array's members only through the processor that holds
// the array.
void AddChildArrays(KyProcessor& processor, BuiltControl& control, Steps& steps)
{
    // Walks depth first, so an array joins the processor before its own child arrays do. The
    // caller must have added the outermost control itself already.
    for (auto& [position, child] : control.children) {
        steps.Do("AddControl (child array)", processor.AddControl(child->wrapper.get()));
        AddChildArrays(processor, *child, steps);
    }
}

// A meter's format: the library keeps a multi-meter's format only once the
// meter is on a node, so it is set after the meter's processor is
// registered (or, for a control added later, after the control joins it).
void SetMeterFormat(BuiltControl& control, Steps& steps)
{
    // The cast is unchecked, so meterFormat may be set only on a control of kind "meter", the one
    // kind made as a KyControlMultiMeter.
    if (control.spec.meterFormat)
        steps.Do("SetFormat", static_cast<KyControlMultiMeter&>(*control.wrapper)
                                  .SetFormat(static_cast<int32_t>(*control.spec.meterFormat), control.spec.meterLegs));
}

}  // namespace

// Replaces an earlier policy of the same primitive. The key is the object's address and the
// primitive itself is not touched.
void ConfirmPolicies::Set(const KyPrimitiveControl* primitive, ConfirmPolicy policy)
{
    std::lock_guard<std::mutex> hold(lock_);
    policies_[primitive] = policy;
}

// The policy is copied out under the lock, so the caller can go on using it while another thread
// sets a new one. A primitive without an entry gets a default-constructed policy.
ConfirmPolicy ConfirmPolicies::Get(const KyPrimitiveControl* primitive)
{
    std::lock_guard<std::mutex> hold(lock_);
    const auto found = policies_.find(primitive);
    return found != policies_.end() ? found->second : ConfirmPolicy{};
}

ConfirmPolicies& Confirmations()
{
    // A function-local static is built on the first call, and the language makes that first call
    // sound even when two threads arrive together.
    static ConfirmPolicies policies;
    return policies;
}

// value is both question and answer: it comes in as the requested index, and what it holds on
// return is the reply. With 5 requested, Pass leaves 5, and Replace with index 2 answers 2.
void MixerProcessor::OnConfirmValueCallback(uint32_t a, uint32_t b, uint32_t c, uint32_t d,
                                            KyPrimitiveControl* primitive, uint16_t& value)
{
    // The line is made before the switch so that it records the requested value; the final one is
    // added at the end as "answer".
    JsonLine line = ConfirmLine(a, b, c, d, primitive, value);
    const ConfirmPolicy policy = Confirmations().Get(primitive);
    uint16_t current = value;
    switch (policy.answer) {
        case ConfirmPolicy::Answer::Pass:
            line.Add("policy", "pass");
            break;
        case ConfirmPolicy::Answer::Replace:
            line.Add("policy", "replace");
            value = policy.index;
            break;
        case ConfirmPolicy::Answer::Refuse:
            line.Add("policy", "refuse");
            // A refusal is expressed by answering with the index the primitive holds at the
            // moment, so with 5 requested and 3 current the answer is 3.
            if (primitive != nullptr && primitive->GetCurrentIndex(current) == 0)
                value = current;
            break;
    }
    line.Add("answer", static_cast<uint32_t>(value)).Print();
}

// The variant holds either an integer or a text, so once get_if finds no integer, std::get of the
// string cannot throw.
int32_t SetAttribute(KyCommon& object, const AttributeSpec& attribute)
{
    if (const auto* number = std::get_if<int32_t>(&attribute.value))
        return object.SetAttributeInt32Int32(attribute.key, *number, 0);
    return object.SetAttributeInt32String(attribute.key, Wide(std::get<std::string>(attribute.value)), 0);
}

MixerModel::~MixerModel()
{
    // The processors leave the node before they go, the tables after
    // every primitive that used them.
    for (const std::unique_ptr<BuiltProcessor>& processor : processors_)
        node_.UnregisterProcessor(processor->wrapper.get());
    processors_.clear();
    knobMapSets_.clear();
    if (!tables_.empty()) {
        // The manager was given references to the tables held in tables_, so it lets go of them
        // here before tables_ is cleared and the objects are destroyed. GetInstance and Destroy
        // work on one manager for the whole process, not on one per model; a model without shared
        // tables leaves it alone.
        KyTableManager::GetInstance()->RemoveAllTables();
        KyTableManager::Destroy();
    }
    tables_.clear();
}

// Tables come first because LoadTable looks a primitive's shared table up by name in tables_. Each
// later stage is entered only while nothing has failed, and what was built up to then stays in the
// model until its destructor runs.
BuildStatus MixerModel::Build(const MixerSpec& spec)
{
    Steps steps("$");
    steps.Take(BuildTables(spec.tables));
    for (const ProcessorSpec& processor : spec.processors) {
        if (!steps.Failed())
            steps.Take(AddProcessor(processor));
    }
    if (!steps.Failed())
        steps.Take(BuildKnobMapSets(spec.knobMapSets));
    return steps.Status();
}

BuildStatus MixerModel::BuildTables(const std::vector<TableSpec>& tables)
{
    Steps steps("$.tables");
    for (const TableSpec& spec : tables) {
        auto table = std::make_unique<KyPrimitiveTable>();
        const std::string where = "$.tables." + spec.name;
        steps.Do("Initialize", table->Initialize(ValueType(spec), spec.size));
        // A range takes precedence over a list of values. Its ends are stored as doubles and the
        // integer branch truncates them, so 10.9 is loaded as 10; decimals counts only for floats.
        if (spec.interpolate && spec.type == TableSpec::Type::Integer)
            steps.Do("LoadValueTableInterpolatedInt",
                     table->LoadValueTableInterpolatedInt(static_cast<int32_t>(spec.interpolate->first),
                                                          static_cast<int32_t>(spec.interpolate->second)));
        else if (spec.interpolate)
            steps.Do(
                "LoadValueTableInterpolatedFloat",
                table->LoadValueTableInterpolatedFloat(static_cast<float>(spec.interpolate->first),
                                                       static_cast<float>(spec.interpolate->second), spec.decimals));
        else if (spec.type == TableSpec::Type::Integer)
            steps.Do("LoadValueTableInt", table->LoadValueTableInt(spec.integers));
        else if (spec.type == TableSpec::Type::Float)
            steps.Do("LoadValueTableFloat", table->LoadValueTableFloat(spec.floats, spec.decimals));
        else {
            std::vector<tString> texts;
            for (const std::string& text : spec.texts)
                texts.push_back(Wide(text));
            steps.Do("LoadValueTableStringV25", table->LoadValueTableStringV25(texts));
        }
        // The table is added only after its values are loaded. The manager gets a reference, so
        // the object must live on in tables_, where moving the unique_ptr does not change its
        // address.
        steps.Do("AddTable", KyTableManager::GetInstance()->AddTable(Wide(spec.name), *table));
        if (steps.Failed())
            return steps.Status();
        tableNames_.insert(spec.name);
        tables_[spec.name] = std::move(table);
    }
    return steps.Status();
}

// Failures inside the loops are recorded rather than returned, so the closing batch call at the
// end is reached on each path that opened the batch. An empty list returns before it is opened.
BuildStatus MixerModel::BuildKnobMapSets(const std::vector<KnobMapSetSpec>& sets)
{
    Steps steps("$.knobMapSets");
    if (sets.empty())
        return steps.Status();
    node_.BatchKnobMapSetRelatedChanges(1);
    for (const KnobMapSetSpec& spec : sets) {
        KyRefPtr<KyKnobMapSet> set;
        steps.Do("CreateKnobMapSet", node_.CreateKnobMapSet(Wide(spec.function), Wide(spec.set), set));
        // A status of 0 with no object behind it is turned into a failure; otherwise the next step
        // would call through an empty pointer. The map and the entry below are treated the same
        // way.
        if (!steps.Failed() && !set)
            steps.Do("CreateKnobMapSet", kRazevWrapperNoObject);
        for (const KnobMapSpec& mapSpec : spec.maps) {
            KyRefPtr<KyKnobMap> map;
            if (!steps.Failed())
                steps.Do("CreateKnobMap", set->CreateKnobMap(mapSpec.formFactor, map));
            if (!steps.Failed() && !map)
                steps.Do("CreateKnobMap", kRazevWrapperNoObject);
            for (const KnobMapEntrySpec& entrySpec : mapSpec.entries) {
                KyRefPtr<KyKnobMapEntry> entry;
                if (!steps.Failed())
                    steps.Do("CreateEntry", map->CreateEntry(entrySpec.position, entry));
                if (!steps.Failed() && !entry)
                    steps.Do("CreateEntry", kRazevWrapperNoObject);
                if (!steps.Failed())
                    steps.Do("SetKnob", entry->SetKnob(Wide(entrySpec.knob)));
            }
        }
        // A set is kept only when all its maps and entries went through; holding the reference
        // here keeps it alive until the model goes.
        if (!steps.Failed())
            knobMapSets_.push_back(set);
    }
    node_.BatchKnobMapSetRelatedChanges(0);
    return steps.Status();
}

// The primitive either takes a shared table whole or gets a type, a size and values of its own.
BuildStatus MixerModel::LoadTable(KyPrimitiveControl& primitive, const TableSpec& table, const std::string& where)
{
    Steps steps(where + ".tables[" + std::to_string(table.primitive) + "]");
    if (!table.shared.empty()) {
        // The table must already have been loaded by BuildTables; this is the lookup that forces
        // tables to be built before processors. On a hit the function returns without Initialize,
        // so the spec's own type, size and values are not looked at.
        const auto found = tables_.find(table.shared);
        if (found == tables_.end())
            return BuildStatus{kRazevWrapperNoObject, where + ": no shared table " + table.shared};
        return steps.Do("SetAlternateTable", primitive.SetAlternateTable(*found->second)).Status();
    }
    // Type and size are set before any value is loaded, as each load below fills the table laid
    // out here.
    steps.Do("Initialize", primitive.Initialize(ValueType(table), table.size));
    if (table.interpolate && table.type == TableSpec::Type::Integer)
        steps.Do("LoadValueTableInterpolatedInt32",
                 primitive.LoadValueTableInterpolatedInt32(static_cast<int32_t>(table.interpolate->first),
                                                           static_cast<int32_t>(table.interpolate->second)));
    else if (table.interpolate)
        steps.Do("LoadValueTableInterpolatedFloat", primitive.LoadValueTableInterpolatedFloat(
                                                        static_cast<float>(table.interpolate->first),
                                                        static_cast<float>(table.interpolate->second), table.decimals));
    else if (table.type == TableSpec::Type::Integer)
        steps.Do("LoadValueTableInt32", primitive.LoadValueTableInt32(table.integers));
    else if (table.type == TableSpec::Type::Float)
        steps.Do("LoadValueTableFloat", primitive.LoadValueTableFloat(table.floats, table.decimals));
    else
        for (size_t i = 0; i < table.texts.size() && !steps.Failed(); ++i)
            steps.Do("LoadValueAtString", primitive.LoadValueAtString(static_cast<uint16_t>(i), Wide(table.texts[i])));
    return steps.Status();
}

// Folds a failed status into a null pointer, so callers have one thing to test.
KyPrimitiveControl* MixerModel::Primitive(BuiltControl& control, uint32_t index)
{
    KyPrimitiveControl* primitive = nullptr;
    if (control.wrapper->GetPrimitive(index, primitive) != 0)
        return nullptr;
    return primitive;
}

// Sets the names and attributes first, then the value tables, confirmation, members, pages, peers
// and children, calling itself for nested controls. On a failure after the wrapper was made, built
// still receives the partly built control, so a caller must go by the returned status and not by
// built being set. The spec is trusted to fit its kind, since the casts are unchecked.
BuildStatus MixerModel::BuildControl(const ControlSpec& spec, const std::string& where,
                                     std::unique_ptr<BuiltControl>& built)
{
    auto control = std::make_unique<BuiltControl>();
    control->spec = spec;
    control->wrapper = MakeControl(spec.kind);
    Steps steps(where);
    // Two cases end here: an unknown kind, for which there is no wrapper, and a wrapper without a
    // library object behind it. Both return before any setter is called and leave built untouched.
    if (control->wrapper == nullptr || control->wrapper->Handle() == nullptr)
        return BuildStatus{kRazevWrapperNoObject, where + ": no control of kind " + spec.kind};
    KyControl& wrapper = *control->wrapper;
    if (spec.id)
        steps.Do("SetId", wrapper.SetId(*spec.id));
    // A control has no persistence id of its own in the spec, so its name serves as one; renaming
    // a control therefore also changes its persistence id.
    steps.Do("SetPersistenceID", wrapper.SetPersistenceID(Wide(spec.name)));
    steps.Do("SetSimpleFriendlyName", wrapper.SetSimpleFriendlyName(Wide(spec.name)));
    steps.Do("SetUserVisibleName", wrapper.SetUserVisibleName(Wide(spec.visibleName.value_or(spec.name))));
    for (size_t i = 0; i < spec.layout.size(); ++i) {
        steps.Do("Layout Rule", wrapper.SetAttributeInt32Int32(kLayoutRule0 + i, spec.layout[i].first, 0));
        steps.Do("Layout Name", wrapper.SetAttributeInt32Int32(kLayoutName0 + i, spec.layout[i].second, 0));
    }
    // Written after the pairs and to the same key as the name of pair 0, so when both are given
    // function is the later write.
    if (spec.function)
        steps.Do("function code", wrapper.SetAttributeInt32Int32(kLayoutName0, *spec.function, 0));
    for (const AttributeSpec& attribute : spec.attributes)
        steps.Do("attribute", SetAttribute(wrapper, attribute));
    // The cast requires that only a control of kind "switch" carries a switchMode.
    if (spec.switchMode)
        steps.Do("SetSwitchMode", static_cast<KyControlSwitch&>(wrapper).SetSwitchMode(*spec.switchMode));
    for (const TableSpec& table : spec.tables) {
        // The lookup is skipped after a failure, so a null pointer here means either an earlier
        // fault or no such primitive; the next check tells the two apart.
        KyPrimitiveControl* primitive = steps.Failed() ? nullptr : Primitive(*control, table.primitive);
        if (!steps.Failed() && primitive == nullptr)
            steps.Do("GetPrimitive", kRazevWrapperNoObject);
        if (primitive != nullptr)
            steps.Take(LoadTable(*primitive, table, where));
    }
    // Each primitive that has a table asks for confirmation, and primitive 0 stands in when there
    // are no tables: tables for primitives 0 and 1 mark both, an empty list marks 0. Arrays are
    // passed over, as their members carry their own confirm flag.
    if (spec.confirm && !IsArrayKind(spec.kind)) {
        std::vector<uint32_t> confirmed;
        for (const TableSpec& table : spec.tables)
            confirmed.push_back(table.primitive);
        if (confirmed.empty())
            confirmed.push_back(0);
        for (const uint32_t index : confirmed) {
            if (KyPrimitiveControl* primitive = steps.Failed() ? nullptr : Primitive(*control, index))
                primitive->MakeConfirmationCallback(true);
        }
    }
    for (size_t i = 0; i < spec.members.size() && !steps.Failed(); ++i) {
        std::unique_ptr<BuiltControl> member;
        // The path grows with each level, for example "$.processors.main.controls[0].members[2]",
        // so a failure deep in an array names the exact member.
        steps.Take(BuildControl(spec.members[i], where + ".members[" + std::to_string(i) + "]", member));
        uint32_t id = 0;
        // Both containers are tested because a switch array may hold further switch arrays as well
        // as switches, and PushBack has an overload for each. Members of a knob-cell array are
        // cast to knob cells.
        if (!steps.Failed() && spec.kind == "switchArray" && member->spec.kind == "switchArray")
            steps.Do("PushBack", static_cast<KyControlSwitchArray&>(wrapper).PushBack(
                                     static_cast<KyControlSwitchArray&>(*member->wrapper), &id));
        else if (!steps.Failed() && spec.kind == "switchArray")
            steps.Do("PushBack", static_cast<KyControlSwitchArray&>(wrapper).PushBack(
                                     static_cast<KyControlSwitch&>(*member->wrapper), &id));
        else if (!steps.Failed())
            steps.Do("PushBack", static_cast<KyControlKnobCellArray&>(wrapper).PushBack(
                                     static_cast<KyControlKnobCell&>(*member->wrapper), &id));
        // The array's wrapper was handed a reference to the member's wrapper, so the member is
        // owned by the same BuiltControl and lives as long as the array.
        if (member != nullptr)
            control->members.push_back(std::move(member));
    }
    // Page breaks come after the members so that the positions they name already exist. Any kind
    // but "switchArray" is taken to be a knob-cell array.
    for (const uint32_t page : spec.pages) {
        if (spec.kind == "switchArray")
            steps.Do("NewPage", static_cast<KyControlSwitchArray&>(wrapper).NewPage(page));
        else
            steps.Do("NewPage", static_cast<KyControlKnobCellArray&>(wrapper).NewPage(page));
    }
    for (const uint32_t page : spec.configPages) {
        if (spec.kind == "switchArray")
            steps.Do("NewConfigPage", static_cast<KyControlSwitchArray&>(wrapper).NewConfigPage(page, 0));
        else
            steps.Do("NewConfigPage", static_cast<KyControlKnobCellArray&>(wrapper).NewConfigPage(page));
    }
    // Peers and children are stored by position rather than in order, which is how FindControl
    // reaches them with "p2" or "c0". Both casts expect the outer control to be a knob-cell array.
    for (const PlacedControl& peer : spec.peers) {
        std::unique_ptr<BuiltControl> cell;
        if (!steps.Failed())
            steps.Take(BuildControl(peer.control[0], where + ".peers[" + std::to_string(peer.position) + "]", cell));
        uint32_t id = 0;
        if (!steps.Failed())
            steps.Do("AddPeerKnobCell", static_cast<KyControlKnobCellArray&>(wrapper).AddPeerKnobCell(
                                            peer.position, static_cast<KyControlKnobCell&>(*cell->wrapper), &id));
        if (cell != nullptr)
            control->peers[peer.position] = std::move(cell);
    }
    for (const PlacedControl& child : spec.children) {
        std::unique_ptr<BuiltControl> array;
        if (!steps.Failed())
            steps.Take(
                BuildControl(child.control[0], where + ".children[" + std::to_string(child.position) + "]", array));
        if (!steps.Failed())
            steps.Do("AddChild", static_cast<KyControlKnobCellArray&>(wrapper).AddChild(
                                     child.position, static_cast<KyControlKnobCellArray&>(*array->wrapper)));
        if (array != nullptr)
            control->children[child.position] = std::move(array);
    }
    built = std::move(control);
    return steps.Status();
}

// Fills the processor completely but does not register it; that is left to AddProcessor, so the
// node first sees it with its controls in place.
BuildStatus MixerModel::BuildProcessor(const ProcessorSpec& spec, std::unique_ptr<BuiltProcessor>& built)
{
    const std::string where = "$.processors." + spec.id;
    auto processor = std::make_unique<BuiltProcessor>();
    processor->spec = spec;
    processor->wrapper = std::make_unique<MixerProcessor>(spec.id);
    Steps steps(where);
    if (processor->wrapper->Handle() == nullptr)
        return BuildStatus{kRazevWrapperNoObject, where + ": no processor"};
    MixerProcessor& wrapper = *processor->wrapper;
    steps.Do("SetPersistenceID", wrapper.SetPersistenceID(Wide(spec.id)));
    steps.Do("SetSimpleFriendlyName", wrapper.SetSimpleFriendlyName(Wide(spec.name)));
    steps.Do("SetUserVisibleName", wrapper.SetUserVisibleName(Wide(spec.name)));
    if (spec.kind)
        steps.Do("Processor Type", wrapper.SetAttributeInt32Int32(kProcessorType, *spec.kind, 0));
    for (const AttributeSpec& attribute : spec.attributes)
        steps.Do("attribute", SetAttribute(wrapper, attribute));
    for (size_t i = 0; i < spec.controls.size() && !steps.Failed(); ++i) {
        std::unique_ptr<BuiltControl> control;
        steps.Take(BuildControl(spec.controls[i], where + ".controls[" + std::to_string(i) + "]", control));
        if (!steps.Failed())
            steps.Do("AddControl", wrapper.AddControl(control->wrapper.get()));
        // The guard is needed because control is empty when BuildControl could not make a wrapper,
        // and it is dereferenced here.
        if (!steps.Failed())
            AddChildArrays(wrapper, *control, steps);
        if (control != nullptr)
            processor->controls.push_back(std::move(control));
    }
    built = std::move(processor);
    return steps.Status();
}

BuildStatus MixerModel::AddProcessor(const ProcessorSpec& spec)
{
    // Ids are compared before anything is built, so a duplicate leaves both the node and the
    // existing processor unchanged.
    if (FindProcessor(spec.id) != nullptr)
        return BuildStatus{kRazevWrapperNoObject, "$.processors." + spec.id + ": duplicate id"};
    std::unique_ptr<BuiltProcessor> built;
    Steps steps("$.processors." + spec.id);
    steps.Take(BuildProcessor(spec, built));
    if (!steps.Failed())
        steps.Do("RegisterProcessor", node_.RegisterProcessor(built->wrapper.get()));
    for (size_t i = 0; i < built->controls.size() && !steps.Failed(); ++i) {
        // A separate Steps gives the failure the path of the single control, such as
        // "$.processors.main.controls[1]: SetFormat", instead of that of the processor.
        Steps control("$.processors." + spec.id + ".controls[" + std::to_string(i) + "]");
        SetMeterFormat(*built->controls[i], control);
        steps.Take(control.Status());
    }
    if (!steps.Failed())
        processors_.push_back(std::move(built));
    return steps.Status();
}

// The status is taken while the wrapper still exists; erasing the entry then destroys the wrapper
// with its controls, so pointers into this processor must not be used afterwards.
int32_t MixerModel::RemoveProcessor(const std::string& id)
{
    const auto found = std::find_if(processors_.begin(), processors_.end(),
                                    [&](const std::unique_ptr<BuiltProcessor>& p) { return p->spec.id == id; });
    if (found == processors_.end())
        return kRazevWrapperNoObject;
    const int32_t status = node_.UnregisterProcessor((*found)->wrapper.get());
    processors_.erase(found);
    return status;
}

BuildStatus MixerModel::AddControl(BuiltProcessor& processor, const ControlSpec& spec)
{
    // Only controls directly on the processor are compared, as the first word of an address is
    // looked up among these alone. A spec without an id is not checked, so several such controls
    // can stand side by side.
    for (const std::unique_ptr<BuiltControl>& control : processor.controls) {
        if (spec.id && control->spec.id == spec.id)
            return BuildStatus{kRazevWrapperNoObject, "duplicate id"};
    }
    std::unique_ptr<BuiltControl> built;
    Steps steps("$.processors." + processor.spec.id + ".controls[" + std::to_string(processor.controls.size()) + "]");
    // The control came as a text of its own, so its faults are given relative to "$", the text
    // itself.
    steps.Take(BuildControl(spec, "$", built));
    if (!steps.Failed())
        steps.Do("AddControl", processor.wrapper->AddControl(built->wrapper.get()));
    if (!steps.Failed())
        AddChildArrays(*processor.wrapper, *built, steps);
    if (!steps.Failed())
        SetMeterFormat(*built, steps);
    if (!steps.Failed())
        processor.controls.push_back(std::move(built));
    return steps.Status();
}

int32_t MixerModel::RemoveControl(BuiltProcessor& processor, BuiltControl& control)
{
    // The control is matched by identity, not by id, so the argument must be the very object the
    // processor holds; a member of an array is not found here.
    const auto found = std::find_if(processor.controls.begin(), processor.controls.end(),
                                    [&](const std::unique_ptr<BuiltControl>& c) { return c.get() == &control; });
    if (found == processor.controls.end())
        return kRazevWrapperNoObject;
    const int32_t status = processor.wrapper->RemoveControl(control.wrapper.get());
    // The control is destroyed only after the library has let it go, and the caller's reference is
    // dead from then on. On any other status it stays in place.
    if (status == 0)
        processor.controls.erase(found);
    return status;
}

// Accepts plain switches or knob cells only, although BuildControl also lets a switch array nest
// inside a switch array.
BuildStatus MixerModel::AddMember(BuiltControl& array, const ControlSpec& spec, uint32_t& memberId)
{
    const char* memberKind = array.spec.kind == "switchArray" ? "switch" : "knobCell";
    if (!IsArrayKind(array.spec.kind) || spec.kind != memberKind)
        return BuildStatus{kRazevWrapperNoObject, std::string("a member of this array is a ") + memberKind};
    std::unique_ptr<BuiltControl> built;
    Steps steps("$");
    steps.Take(BuildControl(spec, "$", built));
    if (!steps.Failed() && array.spec.kind == "switchArray")
        steps.Do("PushBack", static_cast<KyControlSwitchArray&>(*array.wrapper)
                                 .PushBack(static_cast<KyControlSwitch&>(*built->wrapper), &memberId));
    else if (!steps.Failed())
        steps.Do("PushBack", static_cast<KyControlKnobCellArray&>(*array.wrapper)
                                 .PushBack(static_cast<KyControlKnobCell&>(*built->wrapper), &memberId));
    if (!steps.Failed()) {
        // The spec list and the built list must stay in step, because RemoveMember erases the same
        // position from both.
        array.spec.members.push_back(spec);
        array.members.push_back(std::move(built));
    }
    return steps.Status();
}

int32_t MixerModel::RemoveMember(BuiltControl& array, uint32_t position)
{
    if (!IsArrayKind(array.spec.kind) || position >= array.members.size())
        return kRazevWrapperNoObject;
    const int32_t status = array.spec.kind == "switchArray"
                               ? static_cast<KyControlSwitchArray&>(*array.wrapper).Remove(position)
                               : static_cast<KyControlKnobCellArray&>(*array.wrapper).Remove(position);
    if (status == 0) {
        // The members behind the removed one move down: taking position 1 out of three makes the
        // former position 2 the new 1, so positions noted earlier no longer hold.
        array.members.erase(array.members.begin() + position);
        array.spec.members.erase(array.spec.members.begin() + position);
    }
    return status;
}

// The processors are held through unique_ptr, so the pointer stays valid while others are added or
// removed, until this one goes.
BuiltProcessor* MixerModel::FindProcessor(const std::string& id)
{
    for (const std::unique_ptr<BuiltProcessor>& processor : processors_) {
        if (processor->spec.id == id)
            return processor.get();
    }
    return nullptr;
}

// The first word is a control's id and each later word a position: "8/3/c0/p2" takes control 8,
// its member 3, that member's child array at 0 and the peer at 2 there. On null, error tells a
// malformed address from one that leads nowhere.
BuiltControl* MixerModel::FindControl(BuiltProcessor& processor, const std::string& address, std::string& error)
{
    const std::vector<std::string> words = AddressWords(address);
    uint32_t id = 0;
    if (!ParseIndex(words[0], id)) {
        error = "bad control address: " + address;
        return nullptr;
    }
    BuiltControl* control = nullptr;
    for (const std::unique_ptr<BuiltControl>& candidate : processor.controls) {
        // An id that is not set does not equal any number, so a control without an id cannot be
        // reached by address.
        if (candidate->spec.id == id)
            control = candidate.get();
    }
    // The walk ends at the first step that finds nothing, so words after it are not parsed and the
    // answer is "no control" even if one of them is malformed.
    for (size_t i = 1; i < words.size() && control != nullptr; ++i) {
        const std::string& word = words[i];
        uint32_t position = 0;
        // A bare "p" or "c" passes this test but leaves an empty number, which ParseIndex turns
        // down as a bad address.
        const bool placed = !word.empty() && (word[0] == 'p' || word[0] == 'c');
        if (!ParseIndex(placed ? word.substr(1) : word, position)) {
            error = "bad control address: " + address;
            return nullptr;
        }
        if (!placed) {
            control = position < control->members.size() ? control->members[position].get() : nullptr;
            continue;
        }
        auto& map = word[0] == 'p' ? control->peers : control->children;
        const auto found = map.find(position);
        control = found != map.end() ? found->second.get() : nullptr;
    }
    if (control == nullptr)
        error = "no control " + address;
    return control;
}

}  // namespace Mixer
