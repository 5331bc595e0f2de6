/*
 * Builds primitives by type and gives each kind its starting table, flags or name. KyMakePrimitive
 * picks the class, and Made constructs it and then runs SetUpLibraryTable where the class has one.
 * Settings made in a constructor therefore also hold for objects constructed directly, while those
 * in SetUpLibraryTable come only with that separate call.
 */
#include "protocol/api/KyPrimitiveKindObjects.h"

namespace {

// Shared by the trackball and the wheel, so a change here resizes the tables of both.
constexpr uint16_t kMotionEntries = 5;

// A new primitive of the kind with the table the library gives it.
template <class Kind>
std::unique_ptr<KyPrimitiveControlLegacy> Made()
{
    auto kind = std::make_unique<Kind>();
    // Tested at compile time for each kind, so a class without an accessible SetUpLibraryTable
    // still compiles and simply skips the step. The LED, for one, sets up its table in its
    // constructor.
    if constexpr (requires { kind->SetUpLibraryTable(); })
        kind->SetUpLibraryTable();
    return kind;
}

}  // namespace

void KyPrimitiveAutomationStatusLegacy::SetUpLibraryTable()
{
    // Leaves the choice of table to the implementation, where the other kinds here pass an entry
    // count to SetUpTable.
    Kind().UseLibraryTable();
}

KyPrimitiveKnobLegacy::KyPrimitiveKnobLegacy()
{
    SetSimpleFriendlyName(u"PrimitiveKnob");
}

KyPrimitiveSwitchLegacy::KyPrimitiveSwitchLegacy()
{
    SetSimpleFriendlyName(u"PrimitiveSwitch");
}

void KyPrimitiveTrackballLegacy::SetUpLibraryTable()
{
    SetUpTable(kMotionEntries);
}

void KyPrimitiveWheelLegacy::SetUpLibraryTable()
{
    SetUpTable(kMotionEntries);
}

KyPrimitiveJoystickLegacy::KyPrimitiveJoystickLegacy()
{
    ImplKyPrimitiveControl& primitive = Implementation();
    // These flags are set during construction, so they are in place before any later table setup.
    primitive.SetTableFlag(KyPrimitiveTableRecord::kMakeTexts, false);
    primitive.SetTableFlag(KyPrimitiveTableRecord::kRangeDefined, true);
}

int32_t KyPrimitiveJoystickLegacy::InitializePosition(int32_t type, uint16_t width, uint16_t height)
{
    return Kind().InitializePosition(type, width, height);
}

KyPrimitiveMeterLegacy::KyPrimitiveMeterLegacy()
{
    Implementation().SetTableFlag(KyPrimitiveTableRecord::kMakeTexts, false);
}

// The caller owns the result. A type without a case, such as kPRM_Unset, gives null, which
// KyPrimitiveKindConstruct hands on as a null handle; it also catches the std::bad_alloc that may
// leave here.
std::unique_ptr<KyPrimitiveControlLegacy> KyMakePrimitive(tPRM type)
{
    switch (type) {
        case kPRM_AutomationStatus:
            return Made<KyPrimitiveAutomationStatusLegacy>();
        case kPRM_BitmapDisplay:
            return Made<KyPrimitiveBitmapDisplayLegacy>();
        case kPRM_Graph:
            return Made<KyPrimitiveGraphLegacy>();
        case kPRM_Joystick:
            return Made<KyPrimitiveJoystickLegacy>();
        case kPRM_Knob:
            return Made<KyPrimitiveKnobLegacy>();
        case kPRM_Led:
            return Made<KyPrimitiveLedLegacy>();
        case kPRM_Meter:
            return Made<KyPrimitiveMeterLegacy>();
        case kPRM_Slider:
            return Made<KyPrimitiveSliderLegacy>();
        case kPRM_Switch:
            return Made<KyPrimitiveSwitchLegacy>();
        case kPRM_TextDisplay:
            return Made<KyPrimitiveTextDisplayLegacy>();
        case kPRM_Trackball:
            return Made<KyPrimitiveTrackballLegacy>();
        case kPRM_Wheel:
            return Made<KyPrimitiveWheelLegacy>();
        default:
            return nullptr;
    }
}
