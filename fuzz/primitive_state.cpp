// Runs arbitrary bytes through a primitive's reader of the marshalled form,
// once into a graph (which reads its drawing too) and once into a slider.
// A refused form must leave the primitive exactly as it was; an accepted
// one must make a primitive whose own form is accepted again.
#include <cstdint>
#include <vector>

#include "fuzz/FuzzCheck.h"
#include "protocol/api/KyPrimitiveKindsLegacy.h"

namespace {

std::vector<uint8_t> Marshalled(ImplKyPrimitiveControl& primitive)
{
    std::vector<uint8_t> bytes;
    Check(primitive.MarshalState(bytes) == 0);
    return bytes;
}

// A primitive that already holds a table, an index and a drawing, so that
// any change by a refused form shows in its marshalled form.
void Prepare(ImplKyPrimitiveControl& primitive)
{
    primitive.SetId(2);
    Check(primitive.Initialize(kTYP_Integer, 5) == 0);
    Check(primitive.LoadValueTableInterpolated(0, 40) == 0);
    primitive.SetCurrentIndexLocally(3);
    primitive.Attributes().SetAttribute2(60, 7, false);
}

void Exercise(ImplKyPrimitiveControl& primitive, ImplKyPrimitiveControl& fresh, const std::vector<uint8_t>& bytes)
{
    const std::vector<uint8_t> before = Marshalled(primitive);
    if (primitive.UnmarshalState(bytes) != 0) {
        Check(Marshalled(primitive) == before);
        return;
    }
    Check(fresh.UnmarshalState(Marshalled(primitive)) == 0);
}

// The four primitives are made once; each input starts from the prepared
// primitive's own marshalled form.
struct Scene {
    Scene()
    {
        Prepare(graph.Kind());
        Check(graph.Kind().DrawPoint({0.5F, 0.25F}) == 0);
        preparedGraph = Marshalled(graph.Kind());
        Prepare(slider.Kind());
        preparedSlider = Marshalled(slider.Kind());
    }

    KyPrimitiveGraphLegacy graph;
    KyPrimitiveGraphLegacy freshGraph;
    std::vector<uint8_t> preparedGraph;
    KyPrimitiveSliderLegacy slider;
    KyPrimitiveSliderLegacy freshSlider;
    std::vector<uint8_t> preparedSlider;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static Scene* const scene = new Scene;
    const std::vector<uint8_t> bytes(data, data + size);
    Check(scene->graph.Kind().UnmarshalState(scene->preparedGraph) == 0);
    Exercise(scene->graph.Kind(), scene->freshGraph.Kind(), bytes);
    Check(scene->slider.Kind().UnmarshalState(scene->preparedSlider) == 0);
    Exercise(scene->slider.Kind(), scene->freshSlider.Kind(), bytes);
    return 0;
}
