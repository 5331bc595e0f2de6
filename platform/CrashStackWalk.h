// The call stack of a crashed thread as a fixed list of frames, walked with
// libunwind's local unwinder. The walk neither allocates nor takes a lock
// once PrimeCrashStackWalk has run; it names nothing (see CrashSymbols).
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/CrashExceptionInfo.h"

namespace KyCrash {

struct CrashFrame {
    uintptr_t ip = 0;  // instruction address (a return address after frame 0)
    uintptr_t sp = 0;  // stack pointer of the frame
    // ip is exact (frame 0, or the frame a signal interrupted); else it is a
    // return address, which points just behind the call.
    bool exact = false;
};

struct CrashStack {
    static constexpr int kMaxFrames = 256;
    CrashFrame frames[kMaxFrames];
    int count = 0;
    // Why the walk stopped early: null when it reached the stack's end.
    const char* error = nullptr;
    int errorCode = 0;
    uintptr_t errorAddress = 0;
};

// Walks the stack from the context of exception (the calling thread's own
// context when it has none) into stack. Safe inside a signal handler that
// runs on the walked thread.
void WalkCrashStack(const KyExceptionPointers* exception, CrashStack& stack);

// Readies the unwinder outside any signal handler: libunwind is loaded here
// (privately, so that exceptions keep the C++ runtime's unwinder), its
// one-time set-up (which maps memory and takes its own lock) runs, and its
// shared cache, which needs a lock, is turned off. Before it, or without
// libunwind, a walk finds no frames and says why.
void PrimeCrashStackWalk();

// Where frame index (1 and above) keeps its return address: the word just
// below the frame's stack pointer, when it holds the frame's ip; 0 when the
// frame was not reached through a call (after a signal frame) or the word
// differs.
uintptr_t ReturnAddressSlot(const CrashStack& stack, int index);

}  // namespace KyCrash
