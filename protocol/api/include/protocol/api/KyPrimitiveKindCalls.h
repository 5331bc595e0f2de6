// The primitive-kind exports that are more than one call: making a primitive
// of a kind for a client, its type as an int, the kind operations on a
// primitive that must be of the kind, and the graph's curve and point
// crossing as client arrays and pairs of floats.
#pragma once

#include <cstdint>
#include <type_traits>

#include "platform/KyStringBuffer.h"
#include "protocol/api/KyPrimitiveKindObjects.h"

// A new primitive of the kind holding the client's wrapper, as a handle;
// null when the library heap is exhausted.
void* KyPrimitiveKindConstruct(tPRM type, void* clientWrapper) noexcept;

// The kind the primitive reports, as an int.
int32_t KyPrimitiveKindGetType(KyPrimitiveControlLegacy& primitive, int32_t& type);

// Runs operation on the primitive as its kind's object; a primitive of
// another kind answers `otherwise` and nothing is done.
template <class Kind, class Operation>
std::invoke_result_t<Operation, Kind&> KyPrimitiveAsKind(KyPrimitiveControlLegacy& primitive,
                                                         std::invoke_result_t<Operation, Kind&> otherwise,
                                                         Operation&& operation)
{
    auto* kind = dynamic_cast<Kind*>(&primitive);
    if (kind == nullptr)
        return otherwise;
    return operation(*kind);
}

// The curve from the client's arrays of x and of y values (32-bit floats):
// as many points as x values. 9, nothing stored, when an array's length is
// no whole number of floats or y holds fewer values than x.
int32_t KyPrimitiveGraphDrawCurveFrom(KyPrimitiveControlLegacy& primitive, const KyStringBuffer* xs,
                                      const KyStringBuffer* ys);
// Writes the stored curve's x and y values into the client's arrays (4 bytes
// a point each) on 0; on any other status the arrays are not touched.
int32_t KyPrimitiveGraphGetCurveInto(KyPrimitiveControlLegacy& primitive, KyStringBuffer* xs, KyStringBuffer* ys);
// The point as a pair of floats.
int32_t KyPrimitiveGraphDrawPointAt(KyPrimitiveControlLegacy& primitive, float x, float y);
int32_t KyPrimitiveGraphGetPointAt(KyPrimitiveControlLegacy& primitive, float& x, float& y);

// Writes value into out; 0.
template <class Out, class Value>
int32_t KyPrimitiveAnswer(Out& out, Value value)
{
    out = value;
    return 0;
}

// Runs read on a value of the narrower type and widens it into out.
template <class Narrow, class Wide, class Read>
int32_t KyPrimitiveReadAs(Wide& out, Read&& read)
{
    Narrow narrow{};
    const int32_t result = read(narrow);
    out = narrow;
    return result;
}
