/*
 * Turns a press or release of a switch into a value index according to the switch's mode, then
 * sends that index as a direct request or as a control command, as the flags choose. The index
 * sent is returned, but 0 also comes back when nothing was sent.
 */
#include "surfaceapp/knobsets/CycleSwitchState.h"

#include "client/KyPrimitiveKinds.h"

namespace {

constexpr uint32_t kCommandChange = 2;
constexpr uint32_t kCommandChangeFive = 5;

}  // namespace

uint16_t CycleSwitchState(KyPrimitiveControl* primitive, uint32_t flags)
{
    if (primitive == nullptr || !primitive->IsInitializedByProcessorModeler())
        return 0;
    auto* button = dynamic_cast<KyPrimitiveSwitch*>(primitive);
    if (button == nullptr)
        return 0;
    int32_t mode = -1;
    button->GetSwitchMode(mode);
    const bool pressed = (flags & kCyclePressed) != 0;
    uint16_t state = 0;
    switch (mode) {
        case kSwitchModeLatchOn:
            if (!pressed)
                return 0;
            state = 1;
            break;
        case kSwitchModeStep:
        case kSwitchModeStepToo: {
            if (!pressed)
                return 0;
            uint16_t current = 0;
            uint16_t size = 0;
            button->GetCurrentIndex(current);
            button->GetValueTableSize(size);
            // The index wraps at the end of the table: with three values, 2 goes to 3 and so back
            // to 0.
            state = static_cast<uint16_t>(current + 1);
            if (state >= size)
                state = 0;
            break;
        }
        case kSwitchModeMomentary: {
            uint16_t size = 0;
            button->GetValueTableSize(size);
            // Press and release are both sent in this mode, as 1 and 0, so the table needs two
            // values.
            if (size < 2)
                return 0;
            state = pressed ? 1 : 0;
            break;
        }
        default:
            return 0;
    }
    if ((flags & kCycleByCommand) == 0) {
        button->RequestToChangeIndex(state);
    } else {
        const bool five = (flags & kCycleCommandFive) != 0;
        const uint32_t code = five ? kCommandChangeFive : kCommandChange;
        // The second argument can be 1 only together with the five code; otherwise kCycleSecondOne
        // has no effect.
        const uint32_t second = five && (flags & kCycleSecondOne) != 0 ? 1 : 0;
        uint32_t inout = 0;
        button->KyPrimitiveControlCommand(code, state, second, &inout, nullptr, nullptr);
    }
    return state;
}
