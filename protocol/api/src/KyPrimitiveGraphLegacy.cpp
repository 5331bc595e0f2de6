/*
 * Each public graph call is recorded through KyApiCall and then forwarded to the implementation
 * object that Kind() returns, whose result goes back to the caller unchanged. No drawing state is
 * held here: point, curve, styles and colors are all set, read and cleared through that one
 * implementation object. The four bitmap calls are the exception, as they are recorded but end in
 * a fixed status without reaching the implementation. SetUpLibraryTable stands apart from the
 * client calls and is run by the factory once the object is constructed.
 */
#include "protocol/api/KyPrimitiveGraphLegacy.h"

#include "protocol/api/KyApiCall.h"
#include "protocol/core/KyStatus.h"

namespace {

// Gives the log calls an untyped address. They pass it through a variable argument list, where no
// parameter type would convert the pointer for them.
const void* Self(const KyPrimitiveGraphLegacy* graph)
{
    return static_cast<const void*>(graph);
}

}  // namespace

// Made calls this after the constructor has finished, so a graph constructed directly has not had
// this setup. Made finds the method by its name at compile time; under another name it would be
// skipped without a compile error.
void KyPrimitiveGraphLegacy::SetUpLibraryTable()
{
    // Two entries with the bounds 0 and 1, the same pattern of size, 0, size - 1 that the LED uses
    // for its own table.
    SetUpTable(2, 0, 1);
}

int32_t KyPrimitiveGraphLegacy::SetPointStyle(tPointStyle style)
{
    // The record is a named local, so it is constructed before the forwarded call and destroyed
    // only after that call's result has been computed. An unnamed temporary would already be gone
    // when the forward starts. The signature is plain text, so a change to the method's name or
    // parameters has to be repeated in it by hand.
    KyApiCall call(KyApiTags::kApi, "%s this = %x, style = %d",
                   "enum tERR __cdecl KyPrimitiveGraphLegacy::SetPointStyle(enum KyPrimitiveGraph::tPointStyle)",
                   Self(this), style);
    return Kind().SetPointStyle(style);
}

int32_t KyPrimitiveGraphLegacy::GetPointStyle(tPointStyle& style)
{
    // Only the object is logged, since style is an output and holds nothing meaningful until the
    // forward below has filled it.
    KyApiCall call(KyApiTags::kApi, "%s this = %x",
                   "enum tERR __cdecl KyPrimitiveGraphLegacy::GetPointStyle(enum KyPrimitiveGraph::tPointStyle &)",
                   Self(this));
    return Kind().GetPointStyle(style);
}

int32_t KyPrimitiveGraphLegacy::SetPointColor(uint32_t color)
{
    // Colors are logged in hexadecimal, so 255 appears as 0xFF.
    KyApiCall call(KyApiTags::kApi, "%s this = %x, color = 0x%X",
                   "enum tERR __cdecl KyPrimitiveGraphLegacy::SetPointColor(unsigned int)", Self(this), color);
    return Kind().SetPointColor(color);
}

int32_t KyPrimitiveGraphLegacy::GetPointColor(uint32_t& color)
{
    KyApiCall call(KyApiTags::kApi, "%s this = %x",
                   "enum tERR __cdecl KyPrimitiveGraphLegacy::GetPointColor(unsigned int &)", Self(this));
    return Kind().GetPointColor(color);
}

int32_t KyPrimitiveGraphLegacy::SetCurveStyle(tCurveStyle style)
{
    KyApiCall call(KyApiTags::kApi, "%s this = %x, style = %d",
                   "enum tERR __cdecl KyPrimitiveGraphLegacy::SetCurveStyle(enum KyPrimitiveGraph::tCurveStyle)",
                   Self(this), style);
    return Kind().SetCurveStyle(style);
}

int32_t KyPrimitiveGraphLegacy::GetCurveStyle(tCurveStyle& style)
{
    KyApiCall call(KyApiTags::kApi, "%s this = %x",
                   "enum tERR __cdecl KyPrimitiveGraphLegacy::GetCurveStyle(enum KyPrimitiveGraph::tCurveStyle &)",
                   Self(this));
    return Kind().GetCurveStyle(style);
}

int32_t KyPrimitiveGraphLegacy::SetCurveColor(uint32_t color)
{
    KyApiCall call(KyApiTags::kApi, "%s this = %x, color = 0x%X",
                   "enum tERR __cdecl KyPrimitiveGraphLegacy::SetCurveColor(unsigned int)", Self(this), color);
    return Kind().SetCurveColor(color);
}

int32_t KyPrimitiveGraphLegacy::GetCurveColor(uint32_t& color)
{
    KyApiCall call(KyApiTags::kApi, "%s this = %x",
                   "enum tERR __cdecl KyPrimitiveGraphLegacy::GetCurveColor(unsigned int &)", Self(this));
    return Kind().GetCurveColor(color);
}

int32_t KyPrimitiveGraphLegacy::DrawPoint(tPoint point)
{
    // The arguments must match the format in number, order and type, as they are read back by the
    // format alone. The casts make sure that %.2f gets a double; the log rounds to two decimals
    // while the forwarded point keeps its full precision.
    KyApiCall call(KyApiTags::kApi, "%s this = %x, (%.2f, %.2f)",
                   "enum tERR __cdecl KyPrimitiveGraphLegacy::DrawPoint(KyPrimitiveGraph::tPoint)", Self(this),
                   double(point.x), double(point.y));
    return Kind().DrawPoint(point);
}

int32_t KyPrimitiveGraphLegacy::ClearPoint()
{
    KyApiCall call(KyApiTags::kApi, "%s this = %x", "enum tERR __cdecl KyPrimitiveGraphLegacy::ClearPoint(void)",
                   Self(this));
    return Kind().ClearPoint();
}

// KyPrimitiveGraphGetPointAt reads both coordinates from the point after this returns and passes
// the status on beside them.
int32_t KyPrimitiveGraphLegacy::GetPoint(tPoint& point)
{
    KyApiCall call(KyApiTags::kApi, "%s this = %x",
                   "enum tERR __cdecl KyPrimitiveGraphLegacy::GetPoint(KyPrimitiveGraph::tPoint &)", Self(this));
    return Kind().GetPoint(point);
}

// Returns a plain bool, so unlike the neighbouring calls it has no status through which a failure
// could be reported.
bool KyPrimitiveGraphLegacy::GetPointIsCleared()
{
    KyApiCall call(KyApiTags::kApi, "%s this = %x",
                   "bool __cdecl KyPrimitiveGraphLegacy::GetPointIsCleared(void) const", Self(this));
    return Kind().GetPointIsCleared();
}

// Logs the number of points and at most the first two of them, then forwards the whole vector. An
// empty vector is forwarded too, so the implementation decides what it means.
int32_t KyPrimitiveGraphLegacy::DrawCurve(std::vector<tPoint>& points)
{
    // Fills the log positions that have no point, because the format takes two coordinate pairs
    // whatever the vector's length. With the single point (3, 4) the log shows a count of 1, then
    // (3.00, 4.00), then kMissingPoint twice.
    const tPoint missing{kMissingPoint, kMissingPoint};
    // The size tests must come before the indexing, since points[0] on an empty vector, or
    // points[1] on a vector of one, is undefined behaviour.
    const tPoint first = points.size() > 0 ? points[0] : missing;
    const tPoint second = points.size() > 1 ? points[1] : missing;
    // size() is cast because %d reads an int, while size_t can be wider and would put the
    // arguments after it out of step.
    KyApiCall call(KyApiTags::kApi, "%s this = %x, numpoints: %d: (%.2f, %.2f) (%.2f, %.2f)",
                   "enum tERR __cdecl KyPrimitiveGraphLegacy::DrawCurve(class std::vector<struct "
                   "KyPrimitiveGraph::tPoint,class std::allocator<struct KyPrimitiveGraph::tPoint> > &)",
                   Self(this), static_cast<int32_t>(points.size()), double(first.x), double(first.y), double(second.x),
                   double(second.y));
    return Kind().DrawCurve(points);
}

// KyPrimitiveGraphGetCurveInto takes any status other than 0 as a failure and then leaves the
// client's arrays unwritten.
int32_t KyPrimitiveGraphLegacy::GetCurve(std::vector<tPoint>& points)
{
    KyApiCall call(KyApiTags::kApi, "%s this = %x",
                   "enum tERR __cdecl KyPrimitiveGraphLegacy::GetCurve(class std::vector<struct "
                   "KyPrimitiveGraph::tPoint,class std::allocator<struct KyPrimitiveGraph::tPoint> > &)",
                   Self(this));
    return Kind().GetCurve(points);
}

int32_t KyPrimitiveGraphLegacy::ClearCurve()
{
    KyApiCall call(KyApiTags::kApi, "%s this = %x", "enum tERR __cdecl KyPrimitiveGraphLegacy::ClearCurve(void)",
                   Self(this));
    return Kind().ClearCurve();
}

bool KyPrimitiveGraphLegacy::GetGraphIsCleared()
{
    KyApiCall call(KyApiTags::kApi, "%s this = %x",
                   "bool __cdecl KyPrimitiveGraphLegacy::GetGraphIsCleared(void) const", Self(this));
    return Kind().GetGraphIsCleared();
}

// The argument is unnamed because it is never read, so a null pointer gets the same kNotProvided
// as any other.
int32_t KyPrimitiveGraphLegacy::LoadBitmapBackground(void*)
{
    KyApiCall call(KyApiTags::kApi, "%s this = %x",
                   "enum tERR __cdecl KyPrimitiveGraphLegacy::LoadBitmapBackground(class KyBitmapTableLegacy *)",
                   Self(this));
    return KyStatus::kNotProvided;
}

int32_t KyPrimitiveGraphLegacy::LoadBitmapPoint(void*)
{
    KyApiCall call(KyApiTags::kApi, "%s this = %x",
                   "enum tERR __cdecl KyPrimitiveGraphLegacy::LoadBitmapPoint(class KyBitmapTableLegacy *)",
                   Self(this));
    return KyStatus::kNotProvided;
}

// The size reference is not written, so the caller's point keeps the value it had before the call.
int32_t KyPrimitiveGraphLegacy::GetBitmapBackgroundSize(tPoint&)
{
    KyApiCall call(KyApiTags::kApi, "%s this = %x",
                   "enum tERR __cdecl KyPrimitiveGraphLegacy::GetBitmapBackgroundSize(KyPrimitiveGraph::tPoint &)",
                   Self(this));
    return KyStatus::kNotProvided;
}

int32_t KyPrimitiveGraphLegacy::GetBitmapPointSize(tPoint&)
{
    KyApiCall call(KyApiTags::kApi, "%s this = %x",
                   "enum tERR __cdecl KyPrimitiveGraphLegacy::GetBitmapPointSize(KyPrimitiveGraph::tPoint &)",
                   Self(this));
    return KyStatus::kNotProvided;
}
