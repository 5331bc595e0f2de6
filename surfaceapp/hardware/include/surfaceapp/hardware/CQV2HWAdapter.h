// CQV2HWAdapter: the hardware adapter of this system's units. It writes LED
// values (plain and two-colour) and fader positions as CONTROL messages on
// the link a control's hardware address names, converts fader positions to
// and from decibels by the units' taper, and holds fader output back on
// request. Output whose link is missing, closed or gone is dropped.
#pragma once

#include "surfaceapp/controls/CQVSurfaceControl.h"
#include "surfaceapp/controls/CSurfaceHWAdapter.h"

#include <atomic>
#include <cstdint>

class QV2SurfaceList;

class CQV2HWAdapter : public CSurfaceHWAdapter {
public:
    class CFactory : public CSurfaceHWAdapterFactory {
    public:
        std::unique_ptr<CSurfaceHWAdapter> Create() override;
    };

    static constexpr uint32_t kColourLit = 0x20000000u;
    static constexpr uint32_t kColourOne = 0x20000001u;
    static constexpr uint32_t kColourTwo = 0x20000002u;
    static constexpr uint32_t kColourBlink = 0x02000000u;
    // The name of the model root's section of fader strips.
    static constexpr const char16_t* kFaderSectionName = u"FaderStrip";

    // Id -1, resolution 1.
    CQV2HWAdapter();

    // Clears the held flag; true.
    bool Init() override;
    // The units have no use for the id: it stays -1.
    void SetAdapterId(int32_t id) override;
    // Keeps the model root (not owned) whose fader section a release of
    // held fader output re-sends; detaching that root forgets it.
    int AttachSurface(CQVSurfaceControl* root) override;
    int DetachSurface(CQVSurfaceControl* root) override;
    // The unit list whose total strip count bounds that re-send ("My
    // Surfaces"; not owned, null to forget it). Without one every strip of
    // the fader section is re-sent.
    void SetUnitList(const QV2SurfaceList* list);

    int SetLed(CQVSurfaceControl* led, bool on, bool dim, int32_t blink) override;
    int SetLedColour(CQVSurfaceControl* led, const tLedColour& colour) override;
    int SetFaderPosition(CQVSurfaceControl* fader, uint16_t position) override;
    double PositionToDb(uint16_t position) const override;
    uint32_t DbToPosition(double decibels) const override;
    // Hold: fader positions are dropped. Release: every strip's fader sends
    // its stored position once.
    void HoldFaderOutput(bool hold) override;
    bool IsFaderOutputHeld() const override { return faderOutputHeld_.load(); }
    // The global application lock.
    KyLock* GetOutputLock() override;

    // The value of a smart switch's LED showing colour: its capability bits
    // (entry 4 of the LED's hardware address) choose how red and green map
    // to the LED's two colours. 0 when the LED has no address.
    static uint32_t TwoColourCode(const CQVSurfaceControl* led, const tLedColour& colour, bool lit, bool blink);

private:
    // CONTROL with the address's section and (control, primitive) on its
    // link, when the link is live and connected.
    static void Send(const tControlAddress& address, uint32_t control, uint32_t primitive, int32_t value);
    static void SendAtAddress(const CQVSurfaceControl* control, int32_t value);
    void ResendStripFaders();

    std::atomic<bool> faderOutputHeld_{false};
    std::atomic<CQVSurfaceControl*> root_{nullptr};
    std::atomic<const QV2SurfaceList*> unitList_{nullptr};
};
