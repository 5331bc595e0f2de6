// CQVKeyCommand: the keystroke command: a key text compiled, with its
// modifier keys, into key events that a press sends to the bound workstation.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "surfaceapp/commandsets/CCommand.h"
#include "surfaceapp/commandsets/CQVKeyCommandContextCallback.h"

class CQVKeyCommand : public CCommand {
public:
    // Modifier bits.
    static constexpr uint32_t kRightShift = 1;
    static constexpr uint32_t kLeftShift = 2;
    static constexpr uint32_t kLeftControl = 4;
    static constexpr uint32_t kRightControl = 8;
    static constexpr uint32_t kLeftAlt = 16;
    static constexpr uint32_t kRightAlt = 32;
    static constexpr uint32_t kLeftWindows = 64;
    static constexpr uint32_t kRightWindows = 128;
    // Event flags.
    static constexpr uint32_t kExtended = 1;
    static constexpr uint32_t kKeyUp = 2;

    struct KeyEvent {
        uint32_t flags = 0;
        uint32_t pause = 0;
        char16_t character = 0;
        uint16_t virtualKey = 0;
        bool operator==(const KeyEvent&) const = default;
    };

    // The event index and the callback that yields the workstation's sink
    // (not owned; null: the published one when the command runs).
    CQVKeyCommand(uint32_t id, CQVKeyCommandContextCallback* context);

    // "Command" with "ID", "TYPE" "Key", "ON" for each modifier set, and the
    // key text; 0.
    int Serialize(CFileFormat& writer) override;
    // On "Command" the modifiers whose attribute is "ON" are added; on its
    // text the keys are compiled. 0.
    int Deserialize(CFileFormat& reader) override;
    std::shared_ptr<CCommand> Clone() const override;
    // Sends the key events to the bound workstation's sink (nothing without
    // one); 0.
    int Perform() override;
    int PerformEx() override { return 2; }
    // On a smart switch with labels on layer 0: shows the first, gives the
    // LED its colour and, when the command is on the current layer, lights
    // it. 0.
    int Attach(CQVSurfaceControl* control) override;
    int Detach() override { return 0; }

    uint32_t GetId() const { return id_; }
    uint32_t GetModifiers() const { return modifiers_; }
    void SetModifiers(uint32_t modifiers) { modifiers_ = modifiers; }
    // Compiles text with the current modifiers into the key events.
    void SetKeys(const std::u16string& text);
    const std::vector<KeyEvent>& GetKeyEvents() const { return events_; }
    // The key text that stands for the key events.
    std::u16string ToText() const;

    // The Windows virtual key of a character on a US keyboard (0xFF for a
    // character without a key), case and shift state left aside.
    static uint16_t VirtualKeyOf(char16_t character);

private:
    const uint32_t id_;
    CQVKeyCommandContextCallback* const context_;
    uint32_t modifiers_ = 0;
    std::vector<KeyEvent> events_;
};
