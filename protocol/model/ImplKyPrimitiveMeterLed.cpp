#include "protocol/model/ImplKyPrimitiveMeterLed.h"

#include "protocol/model/KyOptionalLock.h"

// ---- Meter ----

ImplKyPrimitiveMeter::ImplKyPrimitiveMeter(KyPrimitiveControlLegacy* interfaceObject)
    : ImplKyPrimitiveKind(interfaceObject, kPRM_Meter)
{}

int32_t ImplKyPrimitiveMeter::Initialize(int32_t type, uint16_t size)
{
    if (TableReady()) {
        KyOptionalLock hold(OwnerLock());
        Table().Reset();
    }
    return ImplKyPrimitiveKind::Initialize(type, size);
}

int32_t ImplKyPrimitiveMeter::SetMeterType(int32_t type)
{
    m_meterType = type;
    return kOK;
}

int32_t ImplKyPrimitiveMeter::SetRole(int32_t role)
{
    m_role = role;
    return kOK;
}

int32_t ImplKyPrimitiveMeter::SetMeterPositionMode(int32_t mode)
{
    m_meterPositionMode = mode;
    return kOK;
}

int32_t ImplKyPrimitiveMeter::GetMeterType(int32_t& type)
{
    type = m_meterType;
    return kOK;
}

int32_t ImplKyPrimitiveMeter::GetRole(int32_t& role)
{
    role = m_role;
    return kOK;
}

int32_t ImplKyPrimitiveMeter::GetMeterPositionMode(int32_t& mode)
{
    mode = m_meterPositionMode;
    return kOK;
}

// ---- LED ----

ImplKyPrimitiveLed::ImplKyPrimitiveLed(KyPrimitiveControlLegacy* interfaceObject)
    : ImplKyPrimitiveKind(interfaceObject, kPRM_Led)
{
    Attributes().SetAttribute2(kAttrLedDim, 0, false);
    Attributes().SetAttribute2(kAttrLedColor, 1, false);
}
