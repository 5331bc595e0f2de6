// WrapperPeerProcessor: the processor of the wrapper programs' applications.
// It prints one "processor" line per primitive, control and processor event
// (the freeze event answered as "objanswer" set it; a wheel's or
// trackball's motion with the ticks moved and the surface's ticks per
// revolution), tagged with the processor's name
// when it has one; each application answers confirmations
// its own way.
#pragma once

#include <string>

#include "client/KyProcessor.h"
#include "demos/wrappers/WrapperPeerNode.h"

namespace WrapperPeer {

class WrapperPeerProcessor : public KyProcessor {
public:
    // tag: added to every line as "processor" (none when empty).
    explicit WrapperPeerProcessor(std::string tag = {}) : tag_(std::move(tag)) {}
    // No handler may run on a half-destroyed processor.
    ~WrapperPeerProcessor() override { DestroyLibraryObject(); }

    void OnPrimitiveCallback(tEVT event, uint32_t a, uint32_t b, uint32_t c, uint32_t d, KyPrimitiveControl* primitive,
                             uint16_t index, void* value) override;
    void OnControlCallback(tEVT event, uint32_t a, uint32_t b, uint32_t c, KyControl* control, void* value) override;
    void OnProcessorCallback(tEVT event, uint32_t a, void* value) override;

protected:
    // A "processor" line of that callback, tagged.
    JsonLine Line(const char* callback) const;
    // The "confirm" line of a confirmation asked for value, before the answer.
    JsonLine ConfirmLine(uint32_t a, uint32_t b, uint32_t c, uint32_t d, const KyPrimitiveControl* primitive,
                         uint16_t value) const;

private:
    // A wheel's ticks ("ticks") or a trackball's ("x", "y") moved, and the
    // surface's ticks per revolution ("perRevolution"), from the motion a
    // primitive event of either carries.
    static void AddMotion(JsonLine& line, KyPrimitiveControl* primitive, void* converted);

    const std::string tag_;
};

}  // namespace WrapperPeer
