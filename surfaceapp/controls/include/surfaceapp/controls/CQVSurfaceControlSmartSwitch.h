// CQVSurfaceControlSmartSwitch: a key with a label display and a two-colour
// LED: per modifier layer its labels (owned by the AppSet) and repeat values,
// its own label for a text, and label output that waits for the
// deferred-output task. A plain one (options bit 1) shows no labels.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "surfaceapp/commandsets/CQV_LCDLabel.h"
#include "surfaceapp/controls/CQVSurfaceControlSwitch.h"
#include "surfaceapp/controls/CSurfaceHWAdapter.h"

class CQVSurfaceControlSmartSwitch : public CQVSurfaceControlSwitch {
public:
    static constexpr uint32_t kOptionPlain = 1u << 1;

    // One record for each layer it has when built.
    CQVSurfaceControlSmartSwitch(const char* name, CQVSurfaceControl* parent, bool bindable, uint32_t options);
    int GetType() const override { return kTypeSmartSwitch; }
    bool IsSmartSwitch() const override { return true; }
    bool IsPlain() const { return plain_; }

    // The switch's mode, then the LED colour: that of the first label of
    // layer 0 when it has one, else the default (0, 255, 255). Options bit 0
    // is kept by no one. A plain one does nothing and answers 0.
    int SetLedMode(int mode) override;
    // The colour of the first label of layer 0 when it has one, else the
    // default (0, 255, 255).
    tLedColour GetLedColour() const;
    void SetLayerLabels(const std::vector<CQV_LCDLabel*>& labels, int layer);
    // A command's feedback on the switch: when the layer has labels, shows
    // its first (with showLabel), gives the LED that label's colour (not on
    // a plain switch) and, with light, lights the LED, dim when the label's
    // DIM is below 8.
    void ShowCommandFeedback(int layer, bool showLabel, bool light);
    // Shows label i of the layer at once; an index or a layer it lacks is ignored.
    void ShowLayerLabel(int i, int layer);
    // Makes label i of the layer the pending output and queues the switch
    // (under the deferred-output lock); 0, nothing queued, when it has no
    // such label or is plain.
    int QueueLayerLabel(int i, int layer);
    // Keeps text as its own label's text, pending, and queues the switch.
    void SetLabelText(const std::u16string& text);
    // Deferred: SetLabelText(""); else the empty text shown at once. Then
    // the LED goes off.
    void ClearLabel(bool deferred) override;
    void ClearLayerLabels();
    // Shows the pending label (its own rendered with the text first).
    void FlushOutput() override;

    bool IsRepeating(int layer) const override;
    void SetRepeatDelay(int32_t value, int layer) override;
    int32_t GetRepeatDelay(int layer) const override;
    void SetRepeatFrequency(int32_t value, int layer) override;
    int32_t GetRepeatFrequency(int layer) const override;

    // Label i of the layer, null when there is none. The labels belong to
    // the AppSet; the smart-key area writes the application's name into one.
    const CQV_LCDLabel* LabelAt(int i, int layer) const;
    // The number of places in the layer's label list (0 for a layer it
    // does not have); a place may hold no label.
    int GetLabelCount(int layer) const;
    CQV_LCDLabel* LabelAt(int i, int layer);
    const std::u16string& GetLabelText() const { return labelText_; }
    const CQV_LCDLabel& GetOwnLabel() const { return ownLabel_; }

private:
    struct Layer {
        std::vector<CQV_LCDLabel*> labels;
        int32_t repeatDelay = 0;
        int32_t repeatFrequency = 0;
    };
    Layer* LayerAt(int layer);
    const Layer* LayerAt(int layer) const;

    const bool plain_;
    std::vector<Layer> layers_;
    std::u16string labelText_;  // guarded by the deferred-output lock
    CQV_LCDLabel ownLabel_;
    const CQV_LCDLabel* pending_ = nullptr;  // guarded by the deferred-output lock
};
