// KyLayoutHint: a layout hint a client makes (channel, edit control,
// joystick, monitor, null, plug-in, simple, system, transport): one block on
// the library heap that holds the one pointer-sized value it was made with.
// All kinds share the layout and nothing records which kind a block is, so
// one pair of functions serves them all.
#pragma once

namespace KyLayoutHint {

// A new block holding value; null when the heap is exhausted.
void* Create(void* value) noexcept;
// Frees a block made by Create; null does nothing.
void Free(void* hint) noexcept;
// The value a block holds.
void* ValueOf(const void* hint) noexcept;

}  // namespace KyLayoutHint
