// Five of the adapter's fixed processors, each published under its name
// (the others, "Monitor" and "Om-System", are OmMonitor.h's and OmSystem.h's);
// the hooks they override come with the controls they hold.
#pragma once

#include <cstdint>

#include "adapters/kivas/controls/OmKyProcessorSoftKey.h"

// Edit controller 0 "Left Edit" or 1 "Right Edit".
class OmEditController final : public OmKyProcessorSoftKey {
public:
    OmEditController(OmAdapterLink* adapter, int32_t kind);
    ~OmEditController() override;
    int32_t Kind() const { return kind_; }

private:
    int32_t kind_;
};

class OmTransport final : public OmKyProcessorSoftKey {
public:
    explicit OmTransport(OmAdapterLink* adapter);
    ~OmTransport() override;
};

class OmCommand final : public OmKyProcessorSoftKey {
public:
    explicit OmCommand(OmAdapterLink* adapter);
    ~OmCommand() override;
};

// "Om-Marker": an empty switch array.
class OmMarker final : public OmKyProcessor {
public:
    explicit OmMarker(OmAdapterLink* adapter);
    ~OmMarker() override;

private:
    KyControlSwitchArray markers_;
};
