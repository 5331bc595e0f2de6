#include "WSInjectors.h"

DOF_WSMouseEventInjector::DOF_WSMouseEventInjector(std::unique_ptr<MouseDevice> mouse, WSInjectGate mayInject)
    : mouse_(std::move(mouse)), mayInject_(std::move(mayInject))
{}

void DOF_WSMouseEventInjector::InjectMouseEvent(int32_t x, int32_t y, int32_t flags, int32_t data)
{
    if (mouse_ == nullptr || !mayInject_())
        return;
    // The data's low 16 bits, taken as signed.
    const auto wheel = static_cast<int16_t>(static_cast<uint32_t>(data) & 0xFFFFu);
    mouse_->Send({x, y, static_cast<uint32_t>(flags), wheel});
}
