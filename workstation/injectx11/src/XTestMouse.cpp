// The XTest mouse.
#include <X11/extensions/XTest.h>

#include <algorithm>

#include "X11Connection.h"
#include "workstation/injectx11/X11InputDevices.h"

namespace {

// The far end of the absolute scale.
constexpr int64_t kAbsoluteRange = 65536;

class XTestMouse : public MouseDevice {
public:
    explicit XTestMouse(std::unique_ptr<X11Connection> connection) : connection_(std::move(connection)) {}

    void Send(const WSMouseInput& input) override
    {
        Display* x = connection_->X();
        const int screen = DefaultScreen(x);
        for (const WSMouseStep& step : WSMouseSteps(input)) {
            switch (step.kind) {
                case WSMouseStep::kMoveTo:
                    XTestFakeMotionEvent(x, screen, Scale(step.x, DisplayWidth(x, screen)),
                                         Scale(step.y, DisplayHeight(x, screen)), CurrentTime);
                    break;
                case WSMouseStep::kMoveBy:
                    XTestFakeRelativeMotionEvent(x, step.x, step.y, CurrentTime);
                    break;
                case WSMouseStep::kButton:
                    XTestFakeButtonEvent(x, step.button, step.press ? True : False, CurrentTime);
                    break;
            }
        }
        XFlush(x);
    }

private:
    // A position of the absolute scale in pixels of a side of that length.
    static int Scale(int32_t position, int length)
    {
        const int64_t clamped = std::clamp<int64_t>(position, 0, kAbsoluteRange - 1);
        return static_cast<int>(clamped * length / kAbsoluteRange);
    }

    std::unique_ptr<X11Connection> connection_;
};

}  // namespace

std::unique_ptr<MouseDevice> OpenXTestMouse(const std::string& display)
{
    auto connection = std::make_unique<X11Connection>(display);
    if (!connection->HasXTest())
        return nullptr;
    return std::make_unique<XTestMouse>(std::move(connection));
}
