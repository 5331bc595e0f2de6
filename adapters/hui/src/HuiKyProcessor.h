// HuiKyProcessor: the processor base of the bridge's strips, soft keys,
// transport and edit controller: the library's confirmations and state
// changes go, under the bridge lock, to the control object registered for
// (control id, member index).
#pragma once

#include <cstdint>
#include <map>
#include <utility>

#include "client/KyProcessor.h"

class HuiKyControl;

class HuiKyProcessor : public KyProcessor {
public:
    HuiKyProcessor() = default;
    // Empties the table; the control objects are not deleted.
    ~HuiKyProcessor() override;
    HuiKyProcessor(const HuiKyProcessor&) = delete;
    HuiKyProcessor& operator=(const HuiKyProcessor&) = delete;

    // Sets the entry, replacing an earlier one.
    void RegisterControl(uint32_t controlId, uint32_t memberIndex, HuiKyControl* control);
    void RegisterControl(uint32_t controlId, HuiKyControl* control) { RegisterControl(controlId, 0, control); }
    // Drops every entry of the control, which is going away.
    void UnregisterControl(const HuiKyControl* control);

    void OnConfirmValueCallback(uint32_t a, uint32_t controlId, uint32_t memberIndex, uint32_t primitiveId,
                                KyPrimitiveControl* primitive, uint16_t& value) override;
    // Only state changes (event 43) reach the control object.
    void OnPrimitiveCallback(tEVT event, uint32_t a, uint32_t controlId, uint32_t memberIndex, uint32_t primitiveId,
                             KyPrimitiveControl* primitive, uint16_t index, void* value) override;

private:
    HuiKyControl* Find(uint32_t controlId, uint32_t memberIndex) const;

    std::map<std::pair<uint32_t, uint32_t>, HuiKyControl*> m_controls;
};
