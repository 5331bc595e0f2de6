// OmScaleTarget: where a value scale is built: a shared table or a knob's
// own primitive, which take the same entries through different calls.
#pragma once

#include <cstdint>
#include <string>

class KyPrimitiveControl;
class KyPrimitiveTable;

class OmScaleTarget {
public:
    virtual void Initialize(uint16_t count) = 0;
    virtual void Value(uint16_t index, float value, int32_t precision) = 0;
    virtual void Text(uint16_t index, const std::u16string& text) = 0;
    virtual void Texts(uint16_t index, const std::u16string& shortText, const std::u16string& mediumText,
                       const std::u16string& longText) = 0;
    virtual void Interpolated(float minimum, float maximum) = 0;

protected:
    ~OmScaleTarget() = default;
};

// Fills the target by the scale's rule; false when the scale builds nothing.
bool BuildScale(OmScaleTarget& target, int32_t scale, float minimum, float maximum);
