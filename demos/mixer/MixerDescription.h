// MixerDescription: what a mixer description file says, read from JSON and
// checked whole before anything is published: the node, shared value
// tables, knob-map sets and processors with their controls. A fault names
// the place in the file as a JSON path ("$.processors[2].controls[0].kind").
#pragma once

#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <variant>
#include <vector>

namespace Mixer {

// An attribute by numeric key: an integer or a text.
struct AttributeSpec {
    uint32_t key = 0;
    std::variant<int32_t, std::string> value;
};

// A value table: of a primitive of a control (primitive), or shared under a
// name. Either the values one by one, or an interpolated range, or (on a
// primitive) the name of a shared table.
struct TableSpec {
    uint32_t primitive = 0;
    std::string name;    // a shared table's name
    std::string shared;  // a primitive's shared table; nothing else then
    enum class Type { Integer, Float, Text } type = Type::Integer;
    uint16_t size = 0;
    std::vector<int32_t> integers;
    std::vector<float> floats;
    std::vector<std::string> texts;
    std::optional<std::pair<double, double>> interpolate;
    int32_t decimals = 0;
};

struct ControlSpec;

// A knob cell placed beside a member as its peer, or a child array of a
// member, by the member's position.
struct PlacedControl {
    uint32_t position = 0;
    std::vector<ControlSpec> control;  // exactly one
};

struct ControlSpec {
    std::string kind;  // "fader", "knob", "knobCell", "switch", ... (KindCode)
    std::string name;
    // The Simple User Visible Name when it differs from the name (may be empty).
    std::optional<std::string> visibleName;
    std::optional<uint32_t> id;
    std::vector<std::pair<int32_t, int32_t>> layout;  // rule and name pairs 0 to 3
    std::optional<int32_t> function;                  // Layout Name 0 when no pair gives it
    std::vector<TableSpec> tables;
    bool confirm = false;
    std::vector<AttributeSpec> attributes;
    std::optional<int32_t> switchMode;
    std::optional<uint32_t> meterFormat;
    std::vector<int32_t> meterLegs;
    // Arrays: members, page breaks, peers and children.
    std::vector<ControlSpec> members;
    std::vector<uint32_t> pages;
    std::vector<uint32_t> configPages;
    std::vector<PlacedControl> peers;
    std::vector<PlacedControl> children;
};

struct ProcessorSpec {
    std::string id;  // persistence id, unique in the file
    std::string name;
    std::optional<int32_t> kind;  // Processor Type (17)
    std::vector<AttributeSpec> attributes;
    std::vector<ControlSpec> controls;
};

struct KnobMapEntrySpec {
    int32_t position = 0;
    std::string knob;
};

struct KnobMapSpec {
    uint32_t formFactor = 0;
    std::vector<KnobMapEntrySpec> entries;
};

struct KnobMapSetSpec {
    std::string function;
    std::string set;
    std::vector<KnobMapSpec> maps;
};

struct NodeSpec {
    std::string name;
    std::string persistenceId;
    std::string application;
    std::string type;
    std::vector<AttributeSpec> attributes;
};

struct MixerSpec {
    NodeSpec node;
    std::vector<TableSpec> tables;
    std::vector<KnobMapSetSpec> knobMapSets;
    std::vector<ProcessorSpec> processors;
};

// Where a description is at fault and what the fault is.
struct DescriptionFault {
    std::string path;
    std::string fault;
};

// The control type code (tCTL) of a kind's name; -1 for an unknown name.
int32_t KindCode(const std::string& kind);
bool IsArrayKind(const std::string& kind);

// Reads and checks a whole description; the fault when there is one.
std::variant<MixerSpec, DescriptionFault> ReadMixerFile(const std::string& file);
std::variant<MixerSpec, DescriptionFault> ReadMixerText(const std::string& text);
// One control or one processor given on a command line, read by the same
// rules (path "$" is the text itself); tables: the shared tables' names.
std::variant<ControlSpec, DescriptionFault> ReadControlText(const std::string& text,
                                                            const std::set<std::string>& tables);
std::variant<ProcessorSpec, DescriptionFault> ReadProcessorText(const std::string& text,
                                                                const std::set<std::string>& tables);

}  // namespace Mixer
