#include "surfaceapp/inputfilter/InputMouseMap.h"

#include <cmath>

namespace InputFilter {

namespace {

// The pointer curve: movement per event in, movement out.
constexpr double kCurveX[] = {0.0, 0.43040684, 1.255102, 3.857143};
constexpr double kCurveY[] = {0.0, 1.374502, 5.443038, 24.303797};
constexpr double kCurveTailSlope = 541.73395 / 36.142857;

double Curve(double x)
{
    for (int i = 1; i < 4; ++i)
        if (x <= kCurveX[i])
            return kCurveY[i - 1] +
                   (x - kCurveX[i - 1]) * (kCurveY[i] - kCurveY[i - 1]) / (kCurveX[i] - kCurveX[i - 1]);
    return kCurveY[3] + (x - kCurveX[3]) * kCurveTailSlope;
}

}  // namespace

std::optional<tMouseEvent> MouseEventOfButton(uint32_t button, bool press)
{
    switch (button) {
        case 1:
            return tMouseEvent{0, 0, press ? kMouseLeftDown : kMouseLeftUp, 0};
        case 2:
            return tMouseEvent{0, 0, press ? kMouseMiddleDown : kMouseMiddleUp, 0};
        case 3:
            return tMouseEvent{0, 0, press ? kMouseRightDown : kMouseRightUp, 0};
        case 4:
        case 5:
            if (!press)
                return std::nullopt;
            return tMouseEvent{0, 0, kMouseWheel, button == 4 ? kWheelNotch : -kWheelNotch};
        case 8:
        case 9:
            return tMouseEvent{0, 0, press ? kMouseXDown : kMouseXUp, button == 8 ? 1 : 2};
        default:
            return std::nullopt;
    }
}

int32_t WheelData(int32_t delta, uint32_t revision, uint32_t lines)
{
    if (revision != 1)
        return delta;
    if (lines == kWheelOnePage)
        return delta < 0 ? -10 : 10;
    return (delta / kWheelNotch) * static_cast<int32_t>(lines);
}

CPointerAcceleration::CPointerAcceleration(int32_t speed)
{
    speed_ = speed - 1;  // differs, so that the table is built
    SetSpeed(speed);
}

bool CPointerAcceleration::SetSpeed(int32_t speed)
{
    if (speed == speed_)
        return false;
    speed_ = speed;
    const double scale = speed < 1 ? 0.0 : speed / 10.0;
    for (size_t i = 0; i < table_.size(); ++i)
        table_[i] = static_cast<float>(Curve(static_cast<double>(i) * 125.0 / 400.0) * scale);
    return true;
}

std::array<int32_t, 2> CPointerAcceleration::Apply(int32_t dx, int32_t dy)
{
    const double v = std::sqrt(static_cast<double>(static_cast<int64_t>(dx) * dx + static_cast<int64_t>(dy) * dy));
    double factor = 1.0;
    if (v > 0.0) {
        const size_t index = v >= 127.0 ? 127 : static_cast<size_t>(v);
        factor = table_[index] / v;
    }
    const double x = restX_ + dx * factor;
    const double y = restY_ + dy * factor;
    const double sentX = std::trunc(x);
    const double sentY = std::trunc(y);
    restX_ = x - sentX;
    restY_ = y - sentY;
    return {static_cast<int32_t>(sentX), static_cast<int32_t>(sentY)};
}

}  // namespace InputFilter
