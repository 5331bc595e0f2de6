#include "client/KyControlKinds.h"

#include <new>

#include "client/KyControlBodies.h"
#include "client/KyPrimitiveControl.h"
#include "client/RazevExports.h"

// The single-control kinds, each with the number of primitives its library
// control holds. Every kind binds the exports named after it:
// KyControl<Kind>Constructor, ...Destructor, ...GetTypeV21,
// ...GetPrimitiveV21 and ...GetContainedPrimitives.
#define KY_CONTROL_SINGLE_KINDS(X) \
    X(AutomationStatus, 1)         \
    X(DualJoystick, 4)             \
    X(Fader, 15)                   \
    X(Graph, 2)                    \
    X(Knob, 8)                     \
    X(KnobCell, 16)                \
    X(Led, 1)                      \
    X(MultiMeter, 26)              \
    X(Switch, 2)                   \
    X(TextDisplay, 1)              \
    X(Trackball, 6)                \
    X(Wheel, 1)

// The destructor deletes the primitive wrappers while this kind's own
// GetContainedPrimitives is in force, then destroys the library control.
#define KY_CONTROL_SINGLE_KIND_BODIES(Kind, count)                                                                 \
    KY_CONTROL_KIND_CONSTRUCTOR_AND_TYPE(Kind)                                                                     \
    KyControl##Kind::~KyControl##Kind()                                                                            \
    {                                                                                                              \
        DeleteContainedPrimitiveWrappers();                                                                        \
        KyControlBodies::Destroy(&RazevExportBind::KyControl##Kind##Destructor, handle);                           \
    }                                                                                                              \
    int KyControl##Kind::GetPrimitiveCount()                                                                       \
    {                                                                                                              \
        return count;                                                                                              \
    }                                                                                                              \
    tERR KyControl##Kind::GetPrimitive(uint32_t, uint32_t, KyPrimitiveControl*&)                                   \
    {                                                                                                              \
        return UnsupportedOperation();                                                                             \
    }                                                                                                              \
    tERR KyControl##Kind::GetPrimitive(uint32_t index, KyPrimitiveControl*& primitive)                             \
    {                                                                                                              \
        return KyControlBodies::Primitive(&RazevExportBind::KyControl##Kind##GetPrimitiveV21, Handle(), primitive, \
                                          index);                                                                  \
    }                                                                                                              \
    tERR KyControl##Kind::GetContainedPrimitives(std::vector<KyPrimitiveControl*>& primitives)                     \
    {                                                                                                              \
        return KyControlBodies::ContainedPrimitives(&RazevExportBind::KyControl##Kind##GetContainedPrimitives,     \
                                                    Handle(), primitives);                                         \
    }                                                                                                              \
    tERR KyControl##Kind::GetControl(uint32_t, KyControl*&)                                                        \
    {                                                                                                              \
        return UnsupportedOperation();                                                                             \
    }                                                                                                              \
    tERR KyControl##Kind::GetContainedControls(std::vector<KyControl*>&)                                           \
    {                                                                                                              \
        return UnsupportedOperation();                                                                             \
    }

KY_CONTROL_SINGLE_KINDS(KY_CONTROL_SINGLE_KIND_BODIES)

// A kind wrapper holds nothing beyond its handle, so a client can embed it.
#define KY_CONTROL_KIND_SIZE(Kind, count) static_assert(sizeof(KyControl##Kind) == sizeof(KyCommon));
KY_CONTROL_SINGLE_KINDS(KY_CONTROL_KIND_SIZE)

namespace {

// The knob cell's two on/off properties live in these numeric attributes.
constexpr uint32_t kFlagAttribute80 = 80;
constexpr uint32_t kFlagAttribute81 = 81;

// An on/off property written as 1 or 0 (with notification).
tERR SetFlagAttribute(KyControlKnobCell& cell, uint32_t key, bool on)
{
    return cell.SetAttribute2Uint32Int32(key, on ? 1 : 0, true);
}

// An on/off property read as its attribute being non-zero (false when it
// cannot be read); the read's status.
tERR GetFlagAttribute(KyControlKnobCell& cell, uint32_t key, bool& on)
{
    int32_t value = 0;
    const tERR result = cell.GetAttributeUint32Int32(key, value);
    on = value != 0;
    return result;
}

}  // namespace

tERR KyControlKnobCell::SetFlagAttribute80(bool on)
{
    return SetFlagAttribute(*this, kFlagAttribute80, on);
}

tERR KyControlKnobCell::GetFlagAttribute80(bool& on)
{
    return GetFlagAttribute(*this, kFlagAttribute80, on);
}

tERR KyControlKnobCell::SetFlagAttribute81(bool on)
{
    return SetFlagAttribute(*this, kFlagAttribute81, on);
}

tERR KyControlKnobCell::GetFlagAttribute81(bool& on)
{
    return GetFlagAttribute(*this, kFlagAttribute81, on);
}

tERR KyControlMultiMeter::SetFormat(int32_t format, std::vector<int32_t> values)
{
    return KyBoundCall(RazevExportBind::KyControlMultiMeterSetFormat, Handle(), [&](auto set) {
        KyListResult record;
        if (!values.empty() &&
            !KyStringBufferAssignBytes(record.record(), values.size() * sizeof(int32_t), values.data()))
            throw std::bad_alloc();
        return set(Handle(), format, record.record());
    });
}

tERR KyControlMultiMeter::GetFormat(int32_t& format, std::vector<int32_t>& values)
{
    return KyBoundCall(RazevExportBind::KyControlMultiMeterGetFormat, Handle(), [&](auto get) {
        KyListResult record;
        const tERR result = get(Handle(), &format, record.record());
        const std::vector<uint32_t> written = record.Ints();
        values.clear();
        values.reserve(written.size());
        for (const uint32_t value : written)
            values.push_back(static_cast<int32_t>(value));
        return result;
    });
}
