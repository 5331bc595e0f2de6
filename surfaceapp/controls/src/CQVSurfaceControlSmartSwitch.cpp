/*
 * Keeps a label list and repeat values for each modifier layer of a switch that shows labels, and
 * brings labels to the hardware adapter on two paths. ShowLayerLabel and an immediate ClearLabel
 * call the adapter directly, while QueueLayerLabel and SetLabelText only note a pending label for
 * FlushOutput, so the last one queued before a flush wins. The deferred-output lock guards the
 * pending label and the switch's own text.
 */
#include "surfaceapp/controls/CQVSurfaceControlSmartSwitch.h"

#include "surfaceapp/controls/CDeferredOutput.h"
#include "surfaceapp/controls/CSurfaceHWAdapter.h"

// One record more than the highest layer number, so that layer is itself a valid index: a highest
// layer of 3 gives records 0 to 3.
CQVSurfaceControlSmartSwitch::CQVSurfaceControlSmartSwitch(const char* name, CQVSurfaceControl* parent, bool bindable,
                                                           uint32_t options)
    : CQVSurfaceControlSwitch(name, parent, bindable),
      plain_((options & kOptionPlain) != 0),
      layers_(static_cast<size_t>(GetHighestLayer()) + 1),
      ownLabel_(u"", 0)
{}

// Null stands for a layer out of range, which callers treat as one without labels or repeat
// values. The sign is tested before the cast, where -1 would become a huge index.
CQVSurfaceControlSmartSwitch::Layer* CQVSurfaceControlSmartSwitch::LayerAt(int layer)
{
    return layer < 0 || layer >= static_cast<int>(layers_.size()) ? nullptr : &layers_[static_cast<size_t>(layer)];
}

const CQVSurfaceControlSmartSwitch::Layer* CQVSurfaceControlSmartSwitch::LayerAt(int layer) const
{
    return layer < 0 || layer >= static_cast<int>(layers_.size()) ? nullptr : &layers_[static_cast<size_t>(layer)];
}

// The lists hold plain pointers and nothing here deletes them, so a label must stay alive while it
// is listed or pending.
CQV_LCDLabel* CQVSurfaceControlSmartSwitch::LabelAt(int i, int layer)
{
    Layer* record = LayerAt(layer);
    if (record == nullptr || i < 0 || i >= static_cast<int>(record->labels.size()))
        return nullptr;
    return record->labels[static_cast<size_t>(i)];
}

const CQV_LCDLabel* CQVSurfaceControlSmartSwitch::LabelAt(int i, int layer) const
{
    const Layer* record = LayerAt(layer);
    if (record == nullptr || i < 0 || i >= static_cast<int>(record->labels.size()))
        return nullptr;
    return record->labels[static_cast<size_t>(i)];
}

int CQVSurfaceControlSmartSwitch::GetLabelCount(int layer) const
{
    const Layer* record = LayerAt(layer);
    return record != nullptr ? static_cast<int>(record->labels.size()) : 0;
}

int CQVSurfaceControlSmartSwitch::SetLedMode(int mode)
{
    if (plain_)
        return 0;
    const int status = CQVSurfaceControlSwitch::SetLedMode(mode);
    CSurfaceHWAdapter::Current().SetLedColour(GetLed(), GetLedColour());
    return status;
}

// Layer 0 decides the colour whatever layer is current; with no label there, or one without a
// colour, the fixed colour below is used.
tLedColour CQVSurfaceControlSmartSwitch::GetLedColour() const
{
    const CQV_LCDLabel* first = LabelAt(0, 0);
    if (first != nullptr && first->HasColour())
        return {first->GetColour()[0], first->GetColour()[1], first->GetColour()[2], 255};
    return {0, 255, 255, 255};
}

void CQVSurfaceControlSmartSwitch::SetLayerLabels(const std::vector<CQV_LCDLabel*>& labels, int layer)
{
    if (Layer* record = LayerAt(layer); record != nullptr && !plain_)
        record->labels = labels;
}

void CQVSurfaceControlSmartSwitch::ShowCommandFeedback(int layer, bool showLabel, bool light)
{
    const CQV_LCDLabel* label = LabelAt(0, layer);
    if (label == nullptr)
        return;
    if (showLabel)
        ShowLayerLabel(0, layer);
    if (!plain_) {
        const auto& colour = label->GetColour();
        CSurfaceHWAdapter::Current().SetLedColour(GetLed(), {colour[0], colour[1], colour[2], 255});
    }
    // A dim value of 7 lights the LED dimmed, 8 lights it undimmed.
    if (light)
        GetLed()->Output(true, label->GetDim() < 8, 0);
}

void CQVSurfaceControlSmartSwitch::ShowLayerLabel(int i, int layer)
{
    if (const CQV_LCDLabel* label = LabelAt(i, layer); label != nullptr && !plain_)
        CSurfaceHWAdapter::Current().ShowSmartSwitchLabel(this, label);
}

int CQVSurfaceControlSmartSwitch::QueueLayerLabel(int i, int layer)
{
    const CQV_LCDLabel* label = LabelAt(i, layer);
    if (label == nullptr || plain_)
        return 0;
    KyScopedLock held(CDeferredOutput::Lock());
    pending_ = label;
    DeferOutput();
    return 0;
}

void CQVSurfaceControlSmartSwitch::SetLabelText(const std::u16string& text)
{
    if (plain_)
        return;
    KyScopedLock held(CDeferredOutput::Lock());
    // Only the text is kept here. The label object takes it over in FlushOutput, so setting "A"
    // and then "B" between two flushes shows just "B".
    labelText_ = text;
    pending_ = &ownLabel_;
    DeferOutput();
}

void CQVSurfaceControlSmartSwitch::ClearLabel(bool deferred)
{
    if (plain_)
        return;
    if (deferred) {
        SetLabelText(u"");
    } else {
        {
            KyScopedLock held(CDeferredOutput::Lock());
            // The stored text is emptied along with the label; otherwise an own label still
            // pending would bring the old text back at the next flush.
            labelText_.clear();
            ownLabel_.SetText(labelText_, 1);
        }
        CSurfaceHWAdapter::Current().ShowSmartSwitchLabel(this, &ownLabel_);
    }
    // The LED goes out at once on both paths, even when the blank label itself waits for a flush.
    GetLed()->Output(false, false, 0);
}

void CQVSurfaceControlSmartSwitch::ClearLayerLabels()
{
    for (Layer& record : layers_)
        record.labels.clear();
}

void CQVSurfaceControlSmartSwitch::FlushOutput()
{
    // Held until pending_ is reset, so a label queued meanwhile is not wiped unsent.
    KyScopedLock held(CDeferredOutput::Lock());
    if (pending_ == &ownLabel_)
        ownLabel_.SetText(labelText_, 1);
    if (pending_ != nullptr) {
        CSurfaceHWAdapter::Current().ShowSmartSwitchLabel(this, pending_);
        pending_ = nullptr;
    }
}

bool CQVSurfaceControlSmartSwitch::IsRepeating(int layer) const
{
    return GetRepeatFrequency(layer) > 0;
}

void CQVSurfaceControlSmartSwitch::SetRepeatDelay(int32_t value, int layer)
{
    if (Layer* record = LayerAt(layer))
        record->repeatDelay = value;
}

int32_t CQVSurfaceControlSmartSwitch::GetRepeatDelay(int layer) const
{
    const Layer* record = LayerAt(layer);
    return record == nullptr ? 0 : record->repeatDelay;
}

void CQVSurfaceControlSmartSwitch::SetRepeatFrequency(int32_t value, int layer)
{
    if (Layer* record = LayerAt(layer))
        record->repeatFrequency = value;
}

int32_t CQVSurfaceControlSmartSwitch::GetRepeatFrequency(int layer) const
{
    const Layer* record = LayerAt(layer);
    return record == nullptr ? 0 : record->repeatFrequency;
}
