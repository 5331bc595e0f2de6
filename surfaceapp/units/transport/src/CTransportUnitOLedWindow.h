// CTransportUnitOLedWindow: the transport unit's OLED window: one 128x64
// page, CTransportUnitOLedView, which the node events switch between its
// display modes and update.
#pragma once

#include <functional>
#include <memory>
#include <mutex>

#include "CTransportUnitOLedView.h"
#include "surfaceapp/units/base/COLedWindow.h"

class CTransportUnitOLedWindow : public COLedWindow {
public:
    CTransportUnitOLedWindow(std::shared_ptr<DeravuHWConnection> connection,
                             std::shared_ptr<CTransportUnitDisplaySource> personality);
    ~CTransportUnitOLedWindow() override;

    // The page; empty before the window was created.
    std::shared_ptr<CTransportUnitOLedView> GetPage();

    // 31, 32 counters; 41 monitor, 44 knob value; 50, 66, 69 application
    // or lock changed; 80 display mode; 81 key function; all else nothing.
    // From another thread the page's change is posted to the main thread.
    void OnNodeEvent(int32_t surface, int32_t code, int32_t a, int32_t b) override;

protected:
    void CreatePages() override;

private:
    // Whether the changes posted may still run; closed by the destructor.
    struct Gate {
        std::mutex mutex;
        bool open = true;
    };
    void RunOnMainThread(std::function<void()> action);

    const std::shared_ptr<CTransportUnitDisplaySource> personality_;
    const std::shared_ptr<Gate> gate_ = std::make_shared<Gate>();
};
