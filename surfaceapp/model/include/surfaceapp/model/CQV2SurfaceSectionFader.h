// CQV2SurfaceSectionFader ("FaderStrip"): the fader strips of every mix and
// control unit in global strip order, added by the unit models.
#pragma once

#include "surfaceapp/controls/CQVSurfaceControlFader.h"
#include "surfaceapp/model/CQV2SurfaceSection.h"

class CQV2SurfaceSectionFader : public CQV2SurfaceSection {
public:
    explicit CQV2SurfaceSectionFader(CQVSurfaceControl* parent);

    // Under the global application lock: strip i, null when i is out of
    // range or the child is no strip.
    CQVSurfaceControlFaderStrip* GetStrip(int i);
    // Under the global application lock: strip i's fader to 0, its LEDs
    // dark, its meters to -120 dB (each offered to the interceptors first).
    void ResetStrip(int i);
    // The same without the fader: LEDs dark and meters at -120 dB, the
    // motor fader left where it is.
    void ResetStripLedsAndMeters(int i);
    // Under the global application lock: removes every strip, deleting
    // those it owns.
    void Reset() override;
};
