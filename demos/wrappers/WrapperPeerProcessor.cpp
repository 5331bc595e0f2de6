#include "demos/wrappers/WrapperPeerProcessor.h"

#include "client/KyControl.h"
#include "client/KyPrimitiveControl.h"

namespace WrapperPeer {

JsonLine WrapperPeerProcessor::Line(const char* callback) const
{
    JsonLine line("processor");
    if (!tag_.empty())
        line.Add("processor", tag_);
    line.Add("callback", callback);
    return line;
}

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
                                               KyPrimitiveControl* primitive, uint16_t index, void*)
{
    Line("primitive")
        .Add("event", static_cast<int32_t>(event))
        .Add("a", a)
        .Add("b", b)
        .Add("c", c)
        .Add("d", d)
        .Add("wrapper", Address(primitive))
        .Add("class", ClassOf(primitive))
        .Add("position", static_cast<uint32_t>(index))
        .Print();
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
    AnswerReadiness(line, event, value);
    line.Print();
}

}  // namespace WrapperPeer
