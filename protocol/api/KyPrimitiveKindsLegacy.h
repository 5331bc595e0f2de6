// The client-side primitive objects of each kind: each makes its kind's
// implementation and hands it to the primitive control object, which owns
// it. The joystick's and meter's own tables make no texts for numbers; the
// LED (KyPrimitiveLedLegacy.h) sets up its table as well.
#pragma once

#include <memory>

#include "protocol/api/KyPrimitiveControlLegacy.h"
#include "protocol/model/ImplKyPrimitiveGraph.h"
#include "protocol/model/ImplKyPrimitiveJoystick.h"
#include "protocol/model/ImplKyPrimitiveKnob.h"
#include "protocol/model/ImplKyPrimitiveMeterLed.h"
#include "protocol/model/ImplKyPrimitiveMotion.h"
#include "protocol/model/ImplKyPrimitivePlainKinds.h"
#include "protocol/model/ImplKyPrimitiveSwitch.h"

template <class Impl>
class KyPrimitiveKindLegacy : public KyPrimitiveControlLegacy {
public:
    KyPrimitiveKindLegacy() { Adopt(std::make_unique<Impl>(this)); }
    // The implementation as its kind.
    Impl& Kind() { return static_cast<Impl&>(Implementation()); }
};

class KyPrimitiveAutomationStatusLegacy final : public KyPrimitiveKindLegacy<ImplKyPrimitiveAutomationStatus> {};
class KyPrimitiveGraphLegacy final : public KyPrimitiveKindLegacy<ImplKyPrimitiveGraph> {};
class KyPrimitiveKnobLegacy final : public KyPrimitiveKindLegacy<ImplKyPrimitiveKnob> {};
class KyPrimitiveSliderLegacy final : public KyPrimitiveKindLegacy<ImplKyPrimitiveSlider> {};
class KyPrimitiveSwitchLegacy final : public KyPrimitiveKindLegacy<ImplKyPrimitiveSwitch> {};
class KyPrimitiveTextDisplayLegacy final : public KyPrimitiveKindLegacy<ImplKyPrimitiveTextDisplay> {};
class KyPrimitiveTrackballLegacy final : public KyPrimitiveKindLegacy<ImplKyPrimitiveTrackball> {};
class KyPrimitiveWheelLegacy final : public KyPrimitiveKindLegacy<ImplKyPrimitiveWheel> {};

class KyPrimitiveJoystickLegacy final : public KyPrimitiveKindLegacy<ImplKyPrimitiveJoystick> {
public:
    // Numbers get no texts; the table travels in its compact (range) form.
    KyPrimitiveJoystickLegacy();
};

class KyPrimitiveMeterLegacy final : public KyPrimitiveKindLegacy<ImplKyPrimitiveMeter> {
public:
    // Numbers get no texts.
    KyPrimitiveMeterLegacy();
};

// A new client primitive of the kind; null for a tPRM without a kind.
std::unique_ptr<KyPrimitiveControlLegacy> KyMakePrimitiveLegacy(tPRM type);
