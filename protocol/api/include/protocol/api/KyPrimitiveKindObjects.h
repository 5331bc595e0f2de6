// The client-side primitive objects of each kind and the maker that makes
// one for a tPRM. Each kind makes its implementation (the bitmap display
// has none); the joystick's and meter's numbers get no texts, and the LED
// takes its table at once. The maker also sets up the table the library
// gives a kind (SetUpLibraryTable): a kind object made on its own starts
// without one. The automation status, LED, joystick, trackball and wheel
// keep the table the library made: their Initialize changes nothing. The
// graph and the LED have headers of their own.
#pragma once

#include <cstdint>
#include <memory>

#include "protocol/api/KyPrimitiveBitmapDisplayLegacy.h"
#include "protocol/api/KyPrimitiveGraphLegacy.h"
#include "protocol/api/KyPrimitiveKind.h"
#include "protocol/api/KyPrimitiveLedLegacy.h"
#include "protocol/model/ImplKyPrimitiveJoystick.h"
#include "protocol/model/ImplKyPrimitiveKnob.h"
#include "protocol/model/ImplKyPrimitiveMeterLed.h"
#include "protocol/model/ImplKyPrimitiveMotion.h"
#include "protocol/model/ImplKyPrimitivePlainKinds.h"
#include "protocol/model/ImplKyPrimitiveSwitch.h"

class KyPrimitiveAutomationStatusLegacy final : public KyPrimitiveKind<ImplKyPrimitiveAutomationStatus, true> {
public:
    // Five integer entries: 0, 1, 2, 2, 3.
    void SetUpLibraryTable();
};

class KyPrimitiveKnobLegacy final : public KyPrimitiveKind<ImplKyPrimitiveKnob> {
public:
    // Names itself "PrimitiveKnob" through SetSimpleFriendlyName, which
    // keeps the kind's name.
    KyPrimitiveKnobLegacy();
};

class KyPrimitiveSliderLegacy final : public KyPrimitiveKind<ImplKyPrimitiveSlider> {};
class KyPrimitiveSwitchLegacy final : public KyPrimitiveKind<ImplKyPrimitiveSwitch> {
public:
    // Names itself "PrimitiveSwitch" as the knob does.
    KyPrimitiveSwitchLegacy();
};

class KyPrimitiveTextDisplayLegacy final : public KyPrimitiveKind<ImplKyPrimitiveTextDisplay> {};

class KyPrimitiveTrackballLegacy final : public KyPrimitiveKind<ImplKyPrimitiveTrackball, true> {
public:
    // Five integer entries, all 0.
    void SetUpLibraryTable();
};

class KyPrimitiveWheelLegacy final : public KyPrimitiveKind<ImplKyPrimitiveWheel, true> {
public:
    // Five integer entries, all 0.
    void SetUpLibraryTable();
};

class KyPrimitiveJoystickLegacy final : public KyPrimitiveKind<ImplKyPrimitiveJoystick, true> {
public:
    // Numbers get no texts; the table travels in its compact (range) form.
    KyPrimitiveJoystickLegacy();
    // Sets up a width by height grid of `type` entries (the table's only
    // set-up): 9 for an empty grid or one of 65536 entries or more, 1 for a
    // type above text; on a shared table 9 or 10 when its size or type
    // differ. The grid size is kept only on 0.
    virtual int32_t InitializePosition(int32_t type, uint16_t width, uint16_t height);
};

class KyPrimitiveMeterLegacy final : public KyPrimitiveKind<ImplKyPrimitiveMeter> {
public:
    // Numbers get no texts.
    KyPrimitiveMeterLegacy();
};

// A new client primitive of the kind; null for a tPRM without a kind.
std::unique_ptr<KyPrimitiveControlLegacy> KyMakePrimitive(tPRM type);
