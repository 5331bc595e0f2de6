// CQVCommandAdapter: what a protocol command hands its binds, unbinds and
// key presses to. The command only keeps the text that names the
// application's control; the adapter finds that control and drives it.
#pragma once

#include <cstdint>
#include <string>

class CQVSurfaceControl;

class CQVCommandAdapter {
public:
    virtual ~CQVCommandAdapter() = default;
    // Binds control on layer to the application control path names; 0 on success.
    virtual uint32_t Bind(CQVSurfaceControl* control, const std::u16string& path, int32_t layer) = 0;
    virtual uint32_t Unbind(CQVSurfaceControl* control, const std::u16string& path, int32_t layer) = 0;
    // The key acted: keyState points at its 16-bit state word (not 0: pressed).
    virtual uint32_t Execute(const uint16_t* keyState) = 0;
    // The command's own call without a value; what it means is the adapter's.
    virtual uint32_t Forward() = 0;
    // Looks up again what the adapter drives through; true.
    virtual bool Rebind() { return true; }
    // Whether the application's control behind the adapter is on; false
    // when it cannot be read.
    virtual bool GetLedState() { return false; }
};
