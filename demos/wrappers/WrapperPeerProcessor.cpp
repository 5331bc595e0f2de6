/*
 * Turns the library's processor callbacks into printed JSON lines. Each handler starts from Line,
 * which sets the kind, the optional tag and the callback's name, then adds its arguments and
 * prints. Primitive events also pass through AddMotion for wheel and trackball movement, and
 * processor events through AnswerReadiness, which can write an answer back. ConfirmLine alone
 * returns its line unprinted, for a derived class to complete.
 */
#include "demos/wrappers/WrapperPeerProcessor.h"

#include "client/KyCallbackArgForms.h"
#include "client/KyControl.h"
#include "client/KyPrimitiveControl.h"
#include "client/KyPrimitiveKinds.h"

namespace WrapperPeer {

JsonLine WrapperPeerProcessor::Line(const char* callback) const
{
    JsonLine line("processor");
    // With an empty tag the field is left out altogether rather than printed empty.
    if (!tag_.empty())
        line.Add("processor", tag_);
    line.Add("callback", callback);
    return line;
}

// The caller still has to add its answer and print the line. The wrapper is shown by address, so
// it can be matched with the "primitive" lines of the same process.
JsonLine WrapperPeerProcessor::ConfirmLine(uint32_t a, uint32_t b, uint32_t c, uint32_t d,
                                           const KyPrimitiveControl* primitive, uint16_t value) const
{
    JsonLine line = Line("confirm");
    line.Add("a", a)
        .Add("b", b)
        .Add("c", c)
        .Add("d", d)
        .Add("wrapper", Address(primitive))
        .Add("value", static_cast<uint32_t>(value));
    return line;
}

void WrapperPeerProcessor::OnPrimitiveCallback(tEVT event, uint32_t a, uint32_t b, uint32_t c, uint32_t d,
                                               KyPrimitiveControl* primitive, uint16_t index, void* converted)
{
    JsonLine line = Line("primitive");
    line.Add("event", static_cast<int32_t>(event))
        .Add("a", a)
        .Add("b", b)
        .Add("c", c)
        .Add("d", d)
        .Add("wrapper", Address(primitive))
        .Add("class", ClassOf(primitive))
        .Add("position", static_cast<uint32_t>(index));
    // Has to come before Print, as it adds its fields to the same line.
    AddMotion(line, primitive, converted);
    line.Print();
}

void WrapperPeerProcessor::AddMotion(JsonLine& line, KyPrimitiveControl* primitive, void* converted)
{
    // A wheel's motion: (ticks per revolution, ticks, value, percent); a
    // trackball's: (ticks per revolution, x, y, value, x percent, y percent).
    const auto* motion = static_cast<const KyIntValuesForm*>(converted);
    // Without motion data or a wrapper to tell the kind from, the line stays as it is.
    if (motion == nullptr || primitive == nullptr)
        return;
    // The wrapper's run-time class decides how the values are read, and the count is checked
    // before they are touched. A wheel with values 24, 3 gives perRevolution 24 and ticks 3; a
    // trackball needs three values. The value and percentages that follow are not printed.
    if (dynamic_cast<KyPrimitiveWheel*>(primitive) != nullptr && motion->count >= 2) {
        line.Add("perRevolution", motion->values[0]).Add("ticks", motion->values[1]);
    } else if (dynamic_cast<KyPrimitiveTrackball*>(primitive) != nullptr && motion->count >= 3) {
        line.Add("perRevolution", motion->values[0]).Add("x", motion->values[1]).Add("y", motion->values[2]);
    }
}

void WrapperPeerProcessor::OnControlCallback(tEVT event, uint32_t a, uint32_t b, uint32_t c, KyControl* control, void*)
{
    Line("control")
        .Add("event", static_cast<int32_t>(event))
        .Add("a", a)
        .Add("b", b)
        .Add("c", c)
        .Add("wrapper", Address(control))
        .Print();
}

void WrapperPeerProcessor::OnProcessorCallback(tEVT event, uint32_t a, void* value)
{
    JsonLine line = Line("processor");
    line.Add("event", static_cast<int32_t>(event)).Add("a", a);
    // For a freeze event with a readiness word this replaces the word behind value in place and
    // adds "preset" and "answer", so it must run before the line is printed. Other events pass
    // through unchanged.
    AnswerReadiness(line, event, value);
    line.Print();
}

}  // namespace WrapperPeer
