#include "CKWVLevelSliderModel.h"

#include <cmath>
#include <cstdio>

namespace {

std::string Decibels(double value)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.2f dB", value);
    return text;
}

}  // namespace

void CKWVLevelSliderModel::Setup(int32_t minimum, float maxDecibels, float step, bool hasLabel, bool offAllowed)
{
    minimum_ = minimum;
    hasLabel_ = hasLabel;
    offAllowed_ = offAllowed;
    step_ = step == 0.0F ? 1.0F : step;
    maximum_ = static_cast<int32_t>(maxDecibels / step_ + 0.5F);
    if (maximum_ < minimum_)
        maximum_ = minimum_;
    SetPosition(position_);
}

void CKWVLevelSliderModel::SetPosition(int32_t position)
{
    position_ = position < minimum_ ? minimum_ : position > maximum_ ? maximum_ : position;
}

void CKWVLevelSliderModel::SetLevel(float gain)
{
    if (gain == lastLevel_)
        return;
    float attenuation = 0.0F;
    if (gain <= 0.0F)
        attenuation = static_cast<float>(maximum_);
    else if (gain <= 1.0F)
        attenuation = -20.0F * std::log10(gain);
    SetPosition(static_cast<int32_t>(attenuation / step_ + 0.5F));
    std::string text;
    if (attenuation == static_cast<float>(maximum_) && offAllowed_)
        text = "OFF";
    else
        text = Decibels(-(static_cast<float>(static_cast<int32_t>(attenuation / step_)) * step_));
    if (hasLabel_)
        text_ = text;
    lastLevel_ = gain;
}

float CKWVLevelSliderModel::GetLevel()
{
    float gain = 0.0F;
    std::string text = "OFF";
    if (position_ != maximum_ || !offAllowed_) {
        text = Decibels(static_cast<double>(static_cast<float>(-position_) * step_));
        gain = static_cast<float>(std::pow(10.0, -static_cast<double>(position_) * step_ / 20.0));
    }
    if (hasLabel_)
        text_ = text;
    return gain;
}
