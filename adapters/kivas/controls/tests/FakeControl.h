// FakeControl: a control at the far end of the adapter's routing that
// notes each handler called, as "name id value".
#pragma once

#include <cstdio>
#include <string>
#include <vector>

#include "adapters/kivas/controls/OmKyControl.h"
#include "client/KyClientText.h"

// Tests compare calls with the lines they expect, in order. The handlers only record, so nothing
// is passed on to a host or a surface.
class FakeControl final : public OmKyControl {
public:
    void OnHostBool(uint32_t id, uint8_t value) override { Note("bool", id, std::to_string(value)); }
    void OnHostFloat(uint32_t id, float value) override
    {
        char text[32];
        // With %g a half is noted as "0.5", while OnHostPosition goes through std::to_string and
        // notes "0.500000"; expected lines must follow the handler's form.
        std::snprintf(text, sizeof text, "%g", static_cast<double>(value));
        Note("float", id, text);
    }
    // Only the length is noted; the data pointer is never read.
    void OnHostBlock(uint32_t id, const void*, uint32_t length) override { Note("block", id, std::to_string(length)); }
    void OnHostByte(uint32_t id, uint8_t value) override { Note("byte", id, std::to_string(value)); }
    void OnHostNameText(uint32_t id, const std::u16string& text) override { Note("name", id, Utf8FromWide(text)); }
    void OnHostValueText(uint32_t id, const std::u16string& text) override { Note("text", id, Utf8FromWide(text)); }
    void OnHostPosition(uint32_t id, float value) override { Note("position", id, std::to_string(value)); }
    void OnPrimitiveEvent(tEVT event, uint32_t, uint32_t control, uint32_t member, uint32_t, KyPrimitiveControl*,
                          uint16_t, void*) override
    {
        // The id is the control's, and the value is the event and then the member: event 5 on
        // member 2 of control 19 gives "primitive 19 5 2".
        Note("primitive", control, std::to_string(event) + " " + std::to_string(member));
    }
    // A bare word, with no id or value after it.
    void RequestValues() override { calls.push_back("refresh"); }

    std::vector<std::string> calls;

private:
    void Note(const char* name, uint32_t id, const std::string& value)
    {
        calls.push_back(std::string(name) + " " + std::to_string(id) + " " + value);
    }
};
