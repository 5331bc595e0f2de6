// UnitInputCoalescer: the input a link keeps while its unit sends faster
// than the worker takes it: per control the latest value, per wheel and
// trackball the summed movement, in the order each control first came, for
// at most a bound of controls.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <tuple>
#include <vector>

// One decoded input message of a unit.
struct UnitInput {
    enum class Kind : uint8_t { Control, Wheel, Trackball, Touch };
    Kind kind = Kind::Control;
    // For a touch: the message type in section, control and primitive 0.
    uint32_t section = 0;
    uint32_t control = 0;
    uint32_t primitive = 0;
    // Control: value. Wheel: value, speed. Trackball: dx, dy, speed x,
    // speed y. Touch: modifier mask, x, y.
    int32_t a = 0;
    int32_t b = 0;
    int32_t c = 0;
    int32_t d = 0;
    // A timed control's time stamp (0: none).
    uint32_t stamp = 0;
};

class UnitInputCoalescer {
public:
    explicit UnitInputCoalescer(size_t capacity) : capacity_(capacity) {}

    // Merges input into what waits for its control, or appends it; false
    // (nothing kept) when that would pass the bound.
    bool Add(const UnitInput& input);
    // Takes at most count of the inputs that wait, oldest first.
    std::vector<UnitInput> Take(size_t count);
    void Clear();
    size_t Size() const { return entries_.size(); }
    bool Empty() const { return entries_.empty(); }

private:
    using Key = std::tuple<UnitInput::Kind, uint32_t, uint32_t, uint32_t>;
    static Key KeyOf(const UnitInput& input) { return {input.kind, input.section, input.control, input.primitive}; }

    const size_t capacity_;
    std::vector<UnitInput> entries_;
    // Each waiting control's place in entries_.
    std::map<Key, size_t> places_;
};
