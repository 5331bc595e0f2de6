// CTransportUnitOLedWindow: the transport unit's OLED window: one 128x64
// page, CTransportUnitOLedView, which reads the jog wheel's function name
// from the transport unit personality; it has no items yet.
#pragma once

#include <memory>
#include <string>

#include "surfaceapp/units/base/COLedWindow.h"
#include "surfaceapp/units/transport/CTransportUnitDisplaySource.h"

class CTransportUnitOLedView : public COLedView {
public:
    static constexpr float kWidth = 128;
    static constexpr float kHeight = 64;

    // The personality may be empty.
    explicit CTransportUnitOLedView(std::shared_ptr<CTransportUnitDisplaySource> personality);
    float GetPageWidth() const override { return kWidth; }
    float GetPageHeight() const override { return kHeight; }

    // The name the page shows for the jog wheel's function; empty without
    // a personality.
    std::u16string GetJogFunctionName() const;

private:
    const std::shared_ptr<CTransportUnitDisplaySource> personality_;
};

class CTransportUnitOLedWindow : public COLedWindow {
public:
    CTransportUnitOLedWindow(std::shared_ptr<DeravuHWConnection> connection,
                             std::shared_ptr<CTransportUnitDisplaySource> personality);
    ~CTransportUnitOLedWindow() override;

    // The page; empty before the window was created.
    std::shared_ptr<CTransportUnitOLedView> GetPage();

protected:
    void CreatePages() override;

private:
    const std::shared_ptr<CTransportUnitDisplaySource> personality_;
};
