// The graph operations whose points cross as separate floats or as two
// arrays; the others are generated from the export table.
#include "client/KyPrimitiveGraph.h"

#include <span>

#include "client/KyClientText.h"
#include "client/KyValueListArgument.h"
#include "client/RazevExportBinding.h"
#include "client/RazevExports.h"

namespace {

// A point the export writes as two 32-bit locals, copied to the caller's
// point after every call that reached the library.
template <class Bind>
tERR ReadPoint(Bind bind, void* object, KyPrimitiveGraph::tPoint& point)
{
    int32_t status = kRazevBindNoResult;
    const auto read = bind(&status);
    if (read == nullptr)
        return status;
    if (object == nullptr)
        return kRazevWrapperNoObject;
    float x = 0;
    float y = 0;
    const tERR result = read(object, &x, &y);
    point.x = x;
    point.y = y;
    return result;
}

}  // namespace

tERR KyPrimitiveGraph::GetBitmapBackgroundSize(tPoint& size)
{
    return ReadPoint(RazevExportBind::KyPrimitiveGraphGetBitmapBackgroundSizeV21, Handle(), size);
}

tERR KyPrimitiveGraph::GetBitmapPointSize(tPoint& size)
{
    return ReadPoint(RazevExportBind::KyPrimitiveGraphGetBitmapPointSizeV21, Handle(), size);
}

tERR KyPrimitiveGraph::GetPoint(tPoint& point)
{
    return ReadPoint(RazevExportBind::KyPrimitiveGraphGetPointV21, Handle(), point);
}

tERR KyPrimitiveGraph::DrawPoint(tPoint point)
{
    int32_t status = kRazevBindNoResult;
    const auto bound = RazevExportBind::KyPrimitiveGraphDrawPointV21(&status);
    if (bound == nullptr)
        return status;
    if (Handle() == nullptr)
        return kRazevWrapperNoObject;
    return bound(Handle(), point.x, point.y);
}

tERR KyPrimitiveGraph::DrawCurve(const std::vector<tPoint>& curve)
{
    int32_t status = kRazevBindNoResult;
    const auto bound = RazevExportBind::KyPrimitiveGraphDrawCurve(&status);
    if (bound == nullptr)
        return status;
    if (Handle() == nullptr)
        return kRazevWrapperNoObject;
    std::vector<float> xs(curve.size());
    std::vector<float> ys(curve.size());
    for (size_t i = 0; i < curve.size(); ++i) {
        xs[i] = curve[i].x;
        ys[i] = curve[i].y;
    }
    KyValueListArgument xArray{std::span<const float>(xs)};
    KyValueListArgument yArray{std::span<const float>(ys)};
    return bound(Handle(), xArray.record(), yArray.record());
}

tERR KyPrimitiveGraph::GetCurve(std::vector<tPoint>& curve)
{
    int32_t status = kRazevBindNoResult;
    const auto bound = RazevExportBind::KyPrimitiveGraphGetCurve(&status);
    if (bound == nullptr)
        return status;
    if (Handle() == nullptr)
        return kRazevWrapperNoObject;
    KyListResult xArray;
    KyListResult yArray;
    const tERR result = bound(Handle(), xArray.record(), yArray.record());
    if (result != 0)
        return result;
    const std::vector<float> xs = KyArrayToFloats(xArray.record());
    const std::vector<float> ys = KyArrayToFloats(yArray.record());
    // As many points as x values; a y array the library left short reads 0.
    curve.assign(xs.size(), tPoint{});
    for (size_t i = 0; i < xs.size(); ++i) {
        curve[i].x = xs[i];
        curve[i].y = i < ys.size() ? ys[i] : 0.0F;
    }
    return result;
}
