// HostLink: the adapter at the far end of the controls: its lock, its
// parameter map, and the host's side, where each class 3 message is noted
// as "code id valuetype data" (data "-" when there is none; a Bool or a
// Byte as a number, a Float with %g); and a plain processor that a test
// shows on a surface or hides.
#pragma once

#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "adapters/kivas/controls/OmAdapterLink.h"
#include "adapters/kivas/controls/OmKyProcessor.h"
#include "client/KyCallbackArgForms.h"

class HostLink final : public OmAdapterLink {
public:
    KyLock& GetLock() override { return lock; }
    void SendToHost(const KivasMessageHeader& header, const void* data) override
    {
        std::string line = std::to_string(header.code) + " " + std::to_string(header.parameterId) + " " +
                           std::to_string(header.valueType) + " ";
        if (data == nullptr || header.dataLength == 0) {
            line += "-";
        } else if (header.valueType == kKivasValueFloat && header.dataLength == sizeof(float)) {
            float value = 0.0F;
            std::memcpy(&value, data, sizeof value);
            char text[32];
            std::snprintf(text, sizeof text, "%g", static_cast<double>(value));
            line += text;
        } else {
            line += std::to_string(*static_cast<const uint8_t*>(data));
        }
        sent.push_back(line);
    }
    void SetParameterControl(uint32_t id, OmKyControl* control) override { parameters[id] = control; }
    void RemoveParameterControl(uint32_t id) override { parameters.erase(id); }

    std::vector<std::string> Take() { return std::exchange(sent, {}); }

    KyLock lock;
    std::vector<std::string> sent;
    std::map<uint32_t, OmKyControl*> parameters;
};

class QuietLink final : public OmAdapterLink {
public:
    KyLock& GetLock() override { return lock; }
    void SendToHost(const KivasMessageHeader&, const void*) override { ++sent; }
    void SetParameterControl(uint32_t, OmKyControl*) override {}
    void RemoveParameterControl(uint32_t) override {}

    KyLock lock;
    long sent = 0;
};

class ShownProcessor final : public OmKyProcessor {
public:
    explicit ShownProcessor(OmAdapterLink* link) : OmKyProcessor(link) {}
    ~ShownProcessor() override { DestroyLibraryObject(); }
    // As the library reports a surface showing (1) or leaving (0) it.
    void Show(int32_t shown)
    {
        KyAttributeChangeForm form{};
        form.key = kSurfaceIsVisible;
        form.value = shown;
        OnProcessorCallback(kEVT_AttributeChange, 0, &form);
    }
};
