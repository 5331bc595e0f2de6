#include "protocol/api/KyPrimitiveKindCalls.h"

#include <new>
#include <vector>

#include "KyApiValues.h"
#include "protocol/api/KyApiHandle.h"
#include "protocol/core/KyStatus.h"

namespace {

// The floats of the client's array, read no further than its length; false
// when the length is no whole number of floats.
bool FloatsOf(const KyStringBuffer* array, std::vector<float>& floats)
{
    // A record that claims a size but holds no data is no array of floats.
    if (array != nullptr && array->header.data == nullptr && array->header.size != 0) {
        floats.clear();
        return false;
    }
    return KyApiValuesIn(array, floats);
}

// Sizes the client's array to the floats and copies them in, through the
// record's own functions; false, the array as it was, when they fail.
bool WriteFloats(KyStringBuffer* client, const std::vector<float>& floats)
{
    if (client == nullptr)
        return true;
    // Only the header the client handed over is used, never a link read
    // from it.
    KyStringBuffer bound{};
    KyStringBufferAttach(&bound, &client->header, kKyBufferShare);
    return KyStringBufferAssignBytes(&bound, floats.size() * sizeof(float), floats.data());
}

}  // namespace

void* KyPrimitiveKindConstruct(tPRM type, void* clientWrapper) noexcept
{
    try {
        std::unique_ptr<KyPrimitiveControlLegacy> primitive = KyMakePrimitive(type);
        if (primitive == nullptr)
            return nullptr;
        primitive->SetClientWrapper(clientWrapper);
        return KyApiHandle(primitive.release());
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

int32_t KyPrimitiveKindGetType(KyPrimitiveControlLegacy& primitive, int32_t& type)
{
    tPRM kind = kPRM_Unset;
    const int32_t result = primitive.GetType(kind);
    type = kind;
    return result;
}

int32_t KyPrimitiveGraphDrawCurveFrom(KyPrimitiveControlLegacy& primitive, const KyStringBuffer* xs,
                                      const KyStringBuffer* ys)
{
    return KyPrimitiveAsKind<KyPrimitiveGraphLegacy>(primitive, KyStatus::kNotProvided, [&](auto& graph) {
        std::vector<float> x;
        std::vector<float> y;
        if (!FloatsOf(xs, x) || !FloatsOf(ys, y) || y.size() < x.size())
            return int32_t(KyStatus::kOutOfRange);
        std::vector<tPoint> points(x.size());
        for (size_t i = 0; i < points.size(); ++i)
            points[i] = tPoint{x[i], y[i]};
        return graph.DrawCurve(points);
    });
}

int32_t KyPrimitiveGraphGetCurveInto(KyPrimitiveControlLegacy& primitive, KyStringBuffer* xs, KyStringBuffer* ys)
{
    return KyPrimitiveAsKind<KyPrimitiveGraphLegacy>(primitive, KyStatus::kNotProvided, [&](auto& graph) {
        std::vector<tPoint> points;
        const int32_t result = graph.GetCurve(points);
        if (result != 0)
            return result;
        std::vector<float> x(points.size());
        std::vector<float> y(points.size());
        for (size_t i = 0; i < points.size(); ++i) {
            x[i] = points[i].x;
            y[i] = points[i].y;
        }
        if (!WriteFloats(xs, x) || !WriteFloats(ys, y))
            return int32_t(KyStatus::kRemoteFailed);
        return result;
    });
}

int32_t KyPrimitiveGraphDrawPointAt(KyPrimitiveControlLegacy& primitive, float x, float y)
{
    return KyPrimitiveAsKind<KyPrimitiveGraphLegacy>(primitive, KyStatus::kNotProvided, [&](auto& graph) {
        return graph.DrawPoint(tPoint{x, y});
    });
}

int32_t KyPrimitiveGraphGetPointAt(KyPrimitiveControlLegacy& primitive, float& x, float& y)
{
    return KyPrimitiveAsKind<KyPrimitiveGraphLegacy>(primitive, KyStatus::kNotProvided, [&](auto& graph) {
        tPoint point;
        const int32_t result = graph.GetPoint(point);
        x = point.x;
        y = point.y;
        return result;
    });
}
