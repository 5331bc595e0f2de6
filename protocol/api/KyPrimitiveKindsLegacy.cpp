/*
 * Maps a primitive kind to a newly made client object, and adjusts the tables of the two kinds
 * whose constructors need more than the shared template does. Those adjustments rely on the
 * template's constructor having already adopted the implementation.
 */
#include "protocol/api/KyPrimitiveKindsLegacy.h"

#include "protocol/api/KyPrimitiveLedLegacy.h"

KyPrimitiveJoystickLegacy::KyPrimitiveJoystickLegacy()
{
    // The base constructor has run by now, so Implementation() has an object to dereference and
    // the flags land in this primitive's own table.
    KyPrimitiveTableRecord& table = Implementation().Table();
    table.SetFlag(KyPrimitiveTableRecord::kMakeTexts, false);
    table.SetFlag(KyPrimitiveTableRecord::kRangeDefined, true);
}

KyPrimitiveMeterLegacy::KyPrimitiveMeterLegacy()
{
    Implementation().Table().SetFlag(KyPrimitiveTableRecord::kMakeTexts, false);
}

// The caller owns the result and must test it, since a kind not listed here yields null. For
// example, kPRM_Knob gives a KyPrimitiveKnobLegacy held through its base class.
std::unique_ptr<KyPrimitiveControlLegacy> KyMakePrimitiveLegacy(tPRM type)
{
    switch (type) {
        case kPRM_AutomationStatus:
            return std::make_unique<KyPrimitiveAutomationStatusLegacy>();
        case kPRM_Graph:
            return std::make_unique<KyPrimitiveGraphLegacy>();
        case kPRM_Joystick:
            return std::make_unique<KyPrimitiveJoystickLegacy>();
        case kPRM_Knob:
            return std::make_unique<KyPrimitiveKnobLegacy>();
        case kPRM_Led:
            return std::make_unique<KyPrimitiveLedLegacy>();
        case kPRM_Meter:
            return std::make_unique<KyPrimitiveMeterLegacy>();
        case kPRM_Slider:
            return std::make_unique<KyPrimitiveSliderLegacy>();
        case kPRM_Switch:
            return std::make_unique<KyPrimitiveSwitchLegacy>();
        case kPRM_TextDisplay:
            return std::make_unique<KyPrimitiveTextDisplayLegacy>();
        case kPRM_Trackball:
            return std::make_unique<KyPrimitiveTrackballLegacy>();
        case kPRM_Wheel:
            return std::make_unique<KyPrimitiveWheelLegacy>();
        default:
            return nullptr;
    }
}
