// Runs arbitrary bytes through a primitive's reader of the marshalled form,
// once into a graph (which reads its drawing too) and once into a slider.
// A refused form must leave the primitive exactly as it was; an accepted
// one must make a primitive whose own form is accepted again.
#include <cstdint>
#include <memory>
#include <type_traits>
#include <vector>

#include "fuzz/FuzzCheck.h"
#include "protocol/api/KyPrimitiveKindObjects.h"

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

// A primitive of one kind: made and prepared once; an input whose form it
// refuses leaves it as it was (which is checked), one it accepts is
// followed by a new primitive, which reading the prepared form brings to
// exactly that form. Reading a form adds to a primitive's attributes and
// removes none, so an accepted form would otherwise stay in what the next
// input starts from.
template <class Kind>
class Subject {
public:
    Subject()
    {
        Prepare(primitive_->Kind());
        if constexpr (std::is_same_v<Kind, KyPrimitiveGraphLegacy>)
            Check(primitive_->Kind().DrawPoint({0.5F, 0.25F}) == 0);
        prepared_ = Marshalled(primitive_->Kind());
        Renew();
    }

    void Exercise(const std::vector<uint8_t>& bytes)
    {
        ImplKyPrimitiveControl& primitive = primitive_->Kind();
        if (primitive.UnmarshalState(bytes) != 0) {
            Check(Marshalled(primitive) == prepared_);
            return;
        }
        Kind fresh;
        Check(fresh.Kind().UnmarshalState(Marshalled(primitive)) == 0);
        Renew();
    }

private:
    void Renew()
    {
        primitive_ = std::make_unique<Kind>();
        Check(primitive_->Kind().UnmarshalState(prepared_) == 0);
        if (settled_) {
            Check(Marshalled(primitive_->Kind()) == prepared_);
            return;
        }
        // The prepared form as read back: reading it gives it again.
        prepared_ = Marshalled(primitive_->Kind());
        settled_ = true;
        Renew();
    }

    std::unique_ptr<Kind> primitive_ = std::make_unique<Kind>();
    std::vector<uint8_t> prepared_;
    bool settled_ = false;
};

struct Scene {
    Subject<KyPrimitiveGraphLegacy> graph;
    Subject<KyPrimitiveSliderLegacy> slider;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static Scene* const scene = new Scene;
    const std::vector<uint8_t> bytes(data, data + size);
    scene->graph.Exercise(bytes);
    scene->slider.Exercise(bytes);
    return 0;
}
