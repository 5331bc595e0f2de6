// ImplKyPrimitiveKind: what every primitive kind shares on top of the
// primitive control: the construction from the kind's description (type,
// name, initial attributes, batching requests), the type answer, and the
// small helpers of the kind operations (table readiness, sending a kind
// message, the processor side's readiness for motion events).
#pragma once

#include <cstdint>

#include "platform/QLSLog.h"
#include "protocol/model/ImplKyPrimitiveControl.h"
#include "protocol/model/KyPrimitiveKindTables.h"

class ImplKyPrimitiveKind : public ImplKyPrimitiveControl {
public:
    // Attribute 16: the object is valid (0 for graphs and knobs at first).
    static constexpr int32_t kAttrObjectIsValid = 16;
    // Primitives have instance number 5.
    static constexpr int32_t kPrimitiveInstance = 5;

    int32_t GetType(tPRM& type) override;

protected:
    ImplKyPrimitiveKind(KyPrimitiveControlLegacy* interfaceObject, tPRM type);

    // The value table is initialised.
    bool TableReady();
    // Sends a kind message to the owner control's peers; false without an
    // owner control.
    bool SendKindMessage(KyKindMessage message, int32_t first = 0, int32_t second = 0, float x = 0.0F, float y = 0.0F);
    // The processor side takes motion events: an owner control that has a
    // processor and whose node is neither frozen nor freezing.
    bool ProcessorTakesMotion();
    // A callback-category log line; the format starts with the client
    // primitive, this object and the id, then the further values.
    template <typename... A>
    void LogCallback(const char* format, const A&... values)
    {
        QLS::Log(QLS::kTags<0, kCallbacksCategory>, format, static_cast<const void*>(GetInterfaceObject()),
                 static_cast<const void*>(this), int32_t(GetIdValue()), values...);
    }

private:
    static constexpr uint8_t kCallbacksCategory = 24;
};
