/*
 * Turns JSON text into spec structures for a mixer, a processor or a control, or returns the first
 * fault found with the path to it. The functions at the end go through ReadText, which parses the
 * text, wraps the root value in a Place at "$" and runs a reader on it. The readers descend from
 * mixer to processor to control, and a control may hold further controls. Place checks types and
 * ranges on the way and throws a Fault, which ReadText catches. Shared tables are read before
 * processors, because a control's table may name one and is checked against the names collected so
 * far.
 */
#include "demos/mixer/MixerDescription.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <fstream>
#include <initializer_list>
#include <limits>
#include <set>
#include <sstream>

namespace Mixer {
namespace {

using Json = nlohmann::json;

struct Kind {
    const char* name;
    int32_t code;         // tCTL
    uint32_t primitives;  // primitives a control of the kind holds
};

// The codes have gaps, so entries are looked up by name, not by index. Primitive numbers start at
// 0: a fader with 15 accepts 0 to 14. The two array kinds have 0, so ReadPrimitiveTable rejects
// every table entry given to them.
constexpr Kind kKinds[] = {
    {"automationStatus", 0, 1}, {"fader", 2, 15},       {"graph", 3, 2},
    {"dualJoystick", 5, 4},     {"knob", 6, 8},         {"knobCell", 7, 16},
    {"knobCellArray", 8, 0},    {"led", 9, 1},          {"meter", 11, 26},
    {"switch", 13, 2},          {"switchArray", 14, 0}, {"textDisplay", 15, 1},
    {"trackball", 16, 6},       {"wheel", 17, 1},
};

// Compares the exact name, case included. The result points into the constant table, so it stays
// valid after the call; it is null for an unknown name.
const Kind* FindKind(const std::string& name)
{
    for (const Kind& kind : kKinds) {
        if (name == kind.name)
            return &kind;
    }
    return nullptr;
}

using Names = std::set<std::string>;

// Thrown inside the reader only; ReadMixer... turn it into a fault.
struct Fault {
    // Built up by Place, for example "$.processors[0].id".
    std::string path;
    std::string fault;
};

// One JSON value and the path that leads to it.
class Place {
public:
    Place(const Json& value, std::string path) : value_(value), path_(std::move(path)) {}

    const Json& Value() const { return value_; }
    const std::string& Path() const { return path_; }
    // Reading stops here, so the caller learns of the first fault and of no later ones.
    [[noreturn]] void Fail(const std::string& fault) const { throw Fault{path_, fault}; }

    // An object with only the keys given.
    void ExpectObject(std::initializer_list<const char*> keys) const
    {
        if (!value_.is_object())
            Fail("not an object");
        for (const auto& item : value_.items()) {
            bool known = false;
            for (const char* key : keys)
                known = known || item.key() == key;
            if (!known)
                Field(item.key()).Fail("unknown field");
        }
    }
    bool Has(const char* key) const { return value_.contains(key); }
    // The key must exist: at() throws the JSON library's own exception otherwise, and ReadText
    // does not turn that into a DescriptionFault. Test with Has() first or use Required().
    Place Field(const std::string& key) const { return Place(value_.at(key), path_ + "." + key); }
    // A missing field is reported at the enclosing object, since the field has no place of its
    // own.
    Place Required(const char* key) const
    {
        if (!Has(key))
            Fail(std::string("missing field \"") + key + "\"");
        return Field(key);
    }
    // The items refer to the document, not to this Place, so loops can call Items() on a temporary
    // from Field() or Required().
    std::vector<Place> Items() const
    {
        if (!value_.is_array())
            Fail("not an array");
        std::vector<Place> items;
        for (size_t i = 0; i < value_.size(); ++i)
            items.emplace_back(value_[i], path_ + "[" + std::to_string(i) + "]");
        return items;
    }

    std::string Text() const
    {
        if (!value_.is_string())
            Fail("not a text");
        return value_.get<std::string>();
    }
    std::string Name() const
    {
        std::string text = Text();
        if (text.empty())
            Fail("an empty text");
        return text;
    }
    // A word that can be named on a command line.
    std::string Word() const
    {
        std::string text = Name();
        if (text.find_first_of(" \t\r\n") != std::string::npos)
            Fail("a blank in an id");
        return text;
    }
    // Both bounds are inclusive. A number written as 1.0 is a floating-point value to the JSON
    // library and is rejected here.
    int64_t Integer(int64_t low, int64_t high) const
    {
        if (!value_.is_number_integer())
            Fail("not an integer");
        // Unsigned values above INT64_MAX are clamped before the range check. Without that,
        // 18446744073709551615 would convert to -1 and pass as a valid Int32().
        const int64_t number =
            value_.is_number_unsigned() && value_.get<uint64_t>() > INT64_MAX ? INT64_MAX : value_.get<int64_t>();
        if (number < low || number > high)
            Fail("out of range " + std::to_string(low) + ".." + std::to_string(high));
        return number;
    }
    // The range check comes first, so the cast cannot change the value.
    int32_t Int32() const { return static_cast<int32_t>(Integer(INT32_MIN, INT32_MAX)); }
    uint32_t Uint32() const { return static_cast<uint32_t>(Integer(0, UINT32_MAX)); }
    // Integers are accepted too, so 3 and 3.0 both give 3.0.
    double Number() const
    {
        if (!value_.is_number())
            Fail("not a number");
        return value_.get<double>();
    }
    bool Flag() const
    {
        if (!value_.is_boolean())
            Fail("not true or false");
        return value_.get<bool>();
    }

private:
    const Json& value_;
    std::string path_;
};

// Ids that must differ among siblings.
template <class Id>
class Unique {
public:
    explicit Unique(const char* what) : what_(what) {}
    // The place serves only to locate the fault; callers pass the repeated field or the item that
    // holds it.
    void Add(const Id& id, const Place& place)
    {
        if (!seen_.insert(id).second)
            place.Fail(std::string("duplicate ") + what_);
    }

private:
    const char* what_;
    std::set<Id> seen_;
};

// Attributes form an object whose keys are decimal numbers. A text value is kept as text, and any
// other value must be a 32-bit integer.
std::vector<AttributeSpec> ReadAttributes(const Place& place)
{
    if (!place.Value().is_object())
        place.Fail("not an object");
    std::vector<AttributeSpec> attributes;
    for (const auto& item : place.Value().items()) {
        const Place value = place.Field(item.key());
        AttributeSpec attribute;
        const std::string& key = item.key();
        // The length and digit tests must run before stoull, which throws on text without digits
        // and on overflow. Ten digits fit in 64 bits, so the last test can tell 4294967295, which
        // is accepted, from 4294967296, which is not.
        if (key.empty() || key.size() > 10 || key.find_first_not_of("0123456789") != std::string::npos ||
            std::stoull(key) > UINT32_MAX)
            value.Fail("not an attribute key");
        attribute.key = static_cast<uint32_t>(std::stoull(key));
        if (item.value().is_string())
            attribute.value = value.Text();
        else
            attribute.value = value.Int32();
        attributes.push_back(std::move(attribute));
    }
    return attributes;
}

// The limit itself is allowed. Order and repeated positions are kept as given.
std::vector<uint32_t> ReadPositions(const Place& place, uint32_t limit)
{
    std::vector<uint32_t> positions;
    for (const Place& item : place.Items())
        positions.push_back(static_cast<uint32_t>(item.Integer(0, limit)));
    return positions;
}

// A table's own values: its type, size and either values or a range.
void ReadTableValues(const Place& place, TableSpec& table)
{
    // Without "type" the table keeps the default type of TableSpec. The type has to be settled
    // first, because it decides how the values or the range are read below.
    if (place.Has("type")) {
        const Place type = place.Field("type");
        const std::string name = type.Text();
        if (name == "integer")
            table.type = TableSpec::Type::Integer;
        else if (name == "float")
            table.type = TableSpec::Type::Float;
        else if (name == "text")
            table.type = TableSpec::Type::Text;
        else
            type.Fail("unknown table type \"" + name + "\"");
    }
    const Place size = place.Required("size");
    const int64_t entries = size.Integer(0, UINT16_MAX);
    // The range above starts at 0 so that an empty table gets this clearer message. Accepted sizes
    // are 1 to 65535.
    if (entries == 0)
        size.Fail("a value table of 0 entries");
    table.size = static_cast<uint16_t>(entries);
    if (place.Has("decimals"))
        table.decimals = static_cast<int32_t>(place.Field("decimals").Integer(0, 9));
    const bool listed = place.Has("values");
    // The two flags are equal when both fields are present or both are absent, and either case is
    // a fault.
    if (listed == place.Has("interpolate"))
        place.Fail("give either \"values\" or \"interpolate\"");
    if (!listed) {
        const Place range = place.Field("interpolate");
        const std::vector<Place> ends = range.Items();
        if (ends.size() != 2)
            range.Fail("not a pair of first and last value");
        if (table.type == TableSpec::Type::Text)
            range.Fail("a text table cannot be interpolated");
        // Integer ends must be whole 32-bit numbers; a double holds each of them exactly.
        if (table.type == TableSpec::Type::Integer)
            table.interpolate = std::pair<double, double>(ends[0].Int32(), ends[1].Int32());
        else
            table.interpolate = std::pair<double, double>(ends[0].Number(), ends[1].Number());
        // Just the two ends are stored; the entries between them are not computed here.
        return;
    }
    const Place values = place.Field("values");
    const std::vector<Place> items = values.Items();
    // For a size of 3, a list of 2 values fails: entries are neither padded nor cut off.
    if (items.size() != table.size)
        values.Fail(std::to_string(items.size()) + " values for " + std::to_string(table.size) + " entries");
    for (const Place& item : items) {
        switch (table.type) {
            case TableSpec::Type::Integer:
                table.integers.push_back(item.Int32());
                break;
            case TableSpec::Type::Float:
                table.floats.push_back(static_cast<float>(item.Number()));
                break;
            case TableSpec::Type::Text:
                table.texts.push_back(item.Text());
                break;
        }
    }
}

TableSpec ReadSharedTable(const Place& place)
{
    place.ExpectObject({"name", "type", "size", "values", "interpolate", "decimals"});
    TableSpec table;
    table.name = place.Required("name").Name();
    ReadTableValues(place, table);
    return table;
}

// A table either names a shared one or gives its own values. The names in tables must be complete
// before this call.
TableSpec ReadPrimitiveTable(const Place& place, const Kind& kind, const Names& tables)
{
    place.ExpectObject({"primitive", "shared", "type", "size", "values", "interpolate", "decimals"});
    TableSpec table;
    if (place.Has("primitive"))
        table.primitive = static_cast<uint32_t>(place.Field("primitive").Integer(0, UINT32_MAX));
    // This also tests the default when "primitive" is left out, so a kind with no primitives fails
    // here either way.
    if (table.primitive >= kind.primitives)
        place.Fail(std::string("a ") + kind.name + " has no primitive " + std::to_string(table.primitive));
    if (place.Has("shared")) {
        // The shared table already settles these fields, so giving one here is a fault, not an
        // override.
        for (const char* own : {"type", "size", "values", "interpolate", "decimals"}) {
            if (place.Has(own))
                place.Field(own).Fail("a shared table's entries are its own");
        }
        table.shared = place.Field("shared").Name();
        if (tables.count(table.shared) == 0)
            place.Field("shared").Fail("no shared table of that name");
        // Type and size are not copied from the shared table; the result carries its name and the
        // primitive.
        return table;
    }
    ReadTableValues(place, table);
    return table;
}

// How deep switch arrays may nest in one another.
constexpr int kMaxArrayNesting = 32;

// Declared ahead because ReadPlaced and ReadControl call each other. The default for nesting
// belongs here, as the definition may not repeat it.
ControlSpec ReadControl(const Place& place, const Names& tables, int nesting = 0);

// A peer knob cell or a child array at a member's position.
std::vector<PlacedControl> ReadPlaced(const Place& place, size_t members, const char* kind, const Names& tables)
{
    std::vector<PlacedControl> placed;
    Unique<uint32_t> positions("position");
    for (const Place& item : place.Items()) {
        item.ExpectObject({"position", "control"});
        PlacedControl one;
        const Place position = item.Required("position");
        // With no members the range below would be 0 to -1 and reject every position with a
        // puzzling message.
        if (members == 0)
            position.Fail("the array has no members");
        one.position = static_cast<uint32_t>(position.Integer(0, static_cast<int64_t>(members) - 1));
        positions.Add(one.position, position);
        one.control.push_back(ReadControl(item.Required("control"), tables));
        // The control is read in full before its kind is compared, so a fault inside it is
        // reported ahead of a wrong kind.
        if (one.control[0].kind != kind)
            item.Field("control").Field("kind").Fail(std::string("not a ") + kind);
        placed.push_back(std::move(one));
    }
    return placed;
}

// Fields common to all kinds come first, then those bound to one kind. A control that is not an
// array returns midway; the rest reads members and what depends on their number.
ControlSpec ReadControl(const Place& place, const Names& tables, int nesting)
{
    place.ExpectObject({"kind", "name", "visibleName", "id", "layout", "function", "tables", "confirm", "attributes",
                        "switchMode", "meterFormat", "meterLegs", "members", "pages", "configPages", "peers",
                        "children"});
    ControlSpec control;
    const Place kindPlace = place.Required("kind");
    control.kind = kindPlace.Text();
    // The kind is resolved before the tables, because its primitive count limits which primitives
    // they may name.
    const Kind* kind = FindKind(control.kind);
    if (kind == nullptr)
        kindPlace.Fail("unknown kind \"" + control.kind + "\"");
    control.name = place.Required("name").Name();
    if (place.Has("visibleName"))
        control.visibleName = place.Field("visibleName").Text();
    if (place.Has("id"))
        control.id = place.Field("id").Uint32();
    if (place.Has("layout")) {
        const std::vector<Place> pairs = place.Field("layout").Items();
        if (pairs.size() > 4)
            place.Field("layout").Fail("more than 4 layout pairs");
        for (const Place& pair : pairs) {
            const std::vector<Place> both = pair.Items();
            if (both.size() != 2)
                pair.Fail("not a pair of Layout Rule and Layout Name");
            control.layout.emplace_back(both[0].Int32(), both[1].Int32());
        }
    }
    if (place.Has("function")) {
        // The layout has to be read before this test. An empty "layout" list gives no Layout Name
        // 0, so "function" is still accepted beside it.
        if (!control.layout.empty())
            place.Field("function").Fail("the function code is Layout Name 0, which \"layout\" gives");
        control.function = place.Field("function").Int32();
    }
    if (place.Has("tables")) {
        // Each primitive may have one table. Two entries that both leave out "primitive" get the
        // same default and collide as well.
        Unique<uint32_t> primitives("primitive");
        for (const Place& item : place.Field("tables").Items()) {
            control.tables.push_back(ReadPrimitiveTable(item, *kind, tables));
            primitives.Add(control.tables.back().primitive, item);
        }
    }
    if (place.Has("confirm"))
        control.confirm = place.Field("confirm").Flag();
    if (place.Has("attributes"))
        control.attributes = ReadAttributes(place.Field("attributes"));
    // Rejects a field that is present on a control of another kind. Each call precedes the reading
    // of its field, so the misplaced field is reported before its value is checked.
    const auto only = [&](const char* field, const char* kindName) {
        if (place.Has(field) && control.kind != kindName)
            place.Field(field).Fail(std::string("only a ") + kindName + " has it");
    };
    only("switchMode", "switch");
    if (place.Has("switchMode"))
        control.switchMode = place.Field("switchMode").Int32();
    only("meterFormat", "meter");
    only("meterLegs", "meter");
    if (place.Has("meterFormat"))
        control.meterFormat = place.Field("meterFormat").Uint32();
    if (place.Has("meterLegs")) {
        for (const Place& leg : place.Field("meterLegs").Items())
            control.meterLegs.push_back(static_cast<int32_t>(leg.Integer(0, 255)));
    }
    const bool array = IsArrayKind(control.kind);
    // This must come before the early return below, or a knob with "members" would be accepted and
    // the list dropped.
    for (const char* field : {"members", "pages", "configPages", "peers", "children"}) {
        if (place.Has(field) && !array)
            place.Field(field).Fail("only an array has it");
    }
    if (!array)
        return control;
    if (!control.tables.empty() || control.confirm)
        place.Field(place.Has("tables") ? "tables" : "confirm").Fail("an array's values are its members'");
    // The kind expected of members, also used in the fault text. An array kind added to
    // IsArrayKind needs its own case here, or it would expect knob cells.
    const char* memberKind = control.kind == "switchArray" ? "switch" : "knobCell";
    // The outermost array has nesting 0, so 32 levels of members pass and the 33rd fails. The test
    // stands before the recursion because a member is read in full, its own members included,
    // before its kind is checked.
    if (nesting >= kMaxArrayNesting)
        place.Field("members").Fail("arrays nested more than " + std::to_string(kMaxArrayNesting) + " deep");
    Unique<uint32_t> ids("id");
    for (const Place& item : place.Required("members").Items()) {
        control.members.push_back(ReadControl(item, tables, nesting + 1));
        // A switch array also holds switch arrays.
        const std::string& kindOfMember = control.members.back().kind;
        if (kindOfMember != memberKind && !(control.kind == "switchArray" && kindOfMember == "switchArray"))
            item.Field("kind").Fail(std::string("a member of this array is a ") + memberKind);
        // Ids are optional, and members without one are not compared. The comparison covers this
        // list alone, so a switch in a nested array may reuse an id from outside it.
        if (control.members.back().id)
            ids.Add(*control.members.back().id, item.Field("id"));
    }
    // ReadPositions includes its limit, so an array of 8 members accepts page positions 0 to 8,
    // one past the last member's index.
    const uint32_t last = control.members.empty() ? 0 : static_cast<uint32_t>(control.members.size());
    if (place.Has("pages"))
        control.pages = ReadPositions(place.Field("pages"), last);
    if (place.Has("configPages"))
        control.configPages = ReadPositions(place.Field("configPages"), last);
    // Array fields on other kinds were rejected above, so this catches a switchArray.
    for (const char* field : {"peers", "children"}) {
        if (place.Has(field) && control.kind != "knobCellArray")
            place.Field(field).Fail("only a knobCellArray has it");
    }
    // Peers and children are checked for positions separately, so a peer and a child may share
    // one.
    if (place.Has("peers"))
        control.peers = ReadPlaced(place.Field("peers"), control.members.size(), "knobCell", tables);
    if (place.Has("children"))
        control.children = ReadPlaced(place.Field("children"), control.members.size(), "knobCellArray", tables);
    return control;
}

// The id must be free of blanks, unlike the name. Controls may leave out their id, but those given
// must differ within this processor.
ProcessorSpec ReadProcessor(const Place& place, const Names& tables)
{
    place.ExpectObject({"id", "name", "kind", "attributes", "controls"});
    ProcessorSpec processor;
    processor.id = place.Required("id").Word();
    processor.name = place.Required("name").Name();
    if (place.Has("kind"))
        processor.kind = place.Field("kind").Int32();
    if (place.Has("attributes"))
        processor.attributes = ReadAttributes(place.Field("attributes"));
    Unique<uint32_t> ids("id");
    for (const Place& item : place.Required("controls").Items()) {
        processor.controls.push_back(ReadControl(item, tables));
        if (processor.controls.back().id)
            ids.Add(*processor.controls.back().id, item.Field("id"));
    }
    return processor;
}

KnobMapSetSpec ReadKnobMapSet(const Place& place)
{
    place.ExpectObject({"function", "set", "maps"});
    KnobMapSetSpec set;
    set.function = place.Required("function").Name();
    set.set = place.Required("set").Name();
    for (const Place& mapPlace : place.Required("maps").Items()) {
        mapPlace.ExpectObject({"formFactor", "entries"});
        KnobMapSpec map;
        map.formFactor = mapPlace.Required("formFactor").Uint32();
        // Positions must differ within one map; another map of the set may use them again.
        Unique<int32_t> positions("position");
        for (const Place& entryPlace : mapPlace.Required("entries").Items()) {
            entryPlace.ExpectObject({"position", "knob"});
            KnobMapEntrySpec entry;
            entry.position = entryPlace.Required("position").Int32();
            positions.Add(entry.position, entryPlace.Field("position"));
            // An empty text is accepted here, unlike for "function" and "set", which go through
            // Name().
            entry.knob = entryPlace.Required("knob").Text();
            map.entries.push_back(std::move(entry));
        }
        set.maps.push_back(std::move(map));
    }
    return set;
}

// Fields are looked up by key, so their order in the text does not matter; the order of the steps
// here does.
MixerSpec ReadMixer(const Place& place)
{
    place.ExpectObject({"node", "tables", "knobMapSets", "processors"});
    MixerSpec mixer;
    const Place node = place.Required("node");
    node.ExpectObject({"name", "persistenceId", "application", "type", "attributes"});
    mixer.node.name = node.Required("name").Name();
    mixer.node.persistenceId = node.Required("persistenceId").Word();
    if (node.Has("application"))
        mixer.node.application = node.Field("application").Text();
    if (node.Has("type"))
        mixer.node.type = node.Field("type").Text();
    if (node.Has("attributes"))
        mixer.node.attributes = ReadAttributes(node.Field("attributes"));
    // Filled from "tables" before the processors are read. Without "tables" it stays empty, and
    // every "shared" reference is then a fault.
    std::set<std::string> names;
    if (place.Has("tables")) {
        Unique<std::string> unique("table name");
        for (const Place& item : place.Field("tables").Items()) {
            mixer.tables.push_back(ReadSharedTable(item));
            unique.Add(mixer.tables.back().name, item.Field("name"));
            names.insert(mixer.tables.back().name);
        }
    }
    if (place.Has("knobMapSets")) {
        Unique<std::string> unique("knob-map set");
        for (const Place& item : place.Field("knobMapSets").Items()) {
            mixer.knobMapSets.push_back(ReadKnobMapSet(item));
            // A set is identified by function and set name together, so one function may have
            // several sets. The separator keeps "ab" with "c" apart from "a" with "bc".
            unique.Add(mixer.knobMapSets.back().function + "\n" + mixer.knobMapSets.back().set, item.Field("set"));
        }
    }
    Unique<std::string> ids("id");
    const Place processors = place.Required("processors");
    for (const Place& item : processors.Items()) {
        mixer.processors.push_back(ReadProcessor(item, names));
        ids.Add(mixer.processors.back().id, item.Field("id"));
    }
    return mixer;
}

// T is named by the caller, as it cannot be deduced from the arguments. Both kinds of failure come
// back as a DescriptionFault: text that is not JSON at "$", and a Fault at its own path.
template <class T, class Read>
std::variant<T, DescriptionFault> ReadText(const std::string& text, Read read)
{
    Json json;
    try {
        json = Json::parse(text);
    } catch (const Json::parse_error& error) {
        return DescriptionFault{"$", std::string("not JSON: ") + error.what()};
    }
    try {
        // The Place refers to the local json, so a reader's result must hold copies and no Place.
        return read(Place(json, "$"));
    } catch (const Fault& fault) {
        return DescriptionFault{fault.path, fault.fault};
    }
}

}  // namespace

// Gives 2 for "fader" and -1 for an unknown name; no code in the table is negative.
int32_t KindCode(const std::string& kind)
{
    const Kind* found = FindKind(kind);
    return found != nullptr ? found->code : -1;
}

// These names must match the entries of kKinds that have 0 primitives.
bool IsArrayKind(const std::string& kind)
{
    return kind == "knobCellArray" || kind == "switchArray";
}

std::variant<MixerSpec, DescriptionFault> ReadMixerText(const std::string& text)
{
    return ReadText<MixerSpec>(text, ReadMixer);
}

std::variant<MixerSpec, DescriptionFault> ReadMixerFile(const std::string& file)
{
    std::ifstream in(file, std::ios::binary);
    if (!in)
        return DescriptionFault{"$", "cannot be read"};
    std::ostringstream text;
    // An empty file inserts nothing, which marks the output stream as failed but not the input as
    // bad. The empty text then goes on to the parser and comes back as a "not JSON" fault.
    text << in.rdbuf();
    if (in.bad())
        return DescriptionFault{"$", "cannot be read"};
    return ReadMixerText(text.str());
}

// The caller supplies the shared table names that the control may refer to; with an empty set, any
// "shared" field is a fault. Paths start at the control itself, as in "$.kind".
std::variant<ControlSpec, DescriptionFault> ReadControlText(const std::string& text,
                                                            const std::set<std::string>& tables)
{
    return ReadText<ControlSpec>(text, [&](const Place& place) { return ReadControl(place, tables); });
}

std::variant<ProcessorSpec, DescriptionFault> ReadProcessorText(const std::string& text,
                                                                const std::set<std::string>& tables)
{
    // The lambda binds the table names, since ReadText passes a reader nothing but the root Place.
    return ReadText<ProcessorSpec>(text, [&](const Place& place) { return ReadProcessor(place, tables); });
}

}  // namespace Mixer
