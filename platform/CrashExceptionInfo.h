// What the crash handler knows about one fatal exception: the exception
// record (code, address, parameters) and the machine context of the thread.
#pragma once

#include <ucontext.h>
#include <cstdint>

struct KyExceptionRecord {
    uint32_t code = 0;      // exception code (KyCrash::kException...)
    int signal = 0;         // the POSIX signal, 0 when none (terminate)
    uintptr_t address = 0;  // instruction address
    uint32_t numberParameters = 0;
    // Access violation: [0] 0 read / 1 write, [1] the faulting address.
    uintptr_t parameters[2] = {};
};

struct KyExceptionPointers {
    KyExceptionRecord* record = nullptr;
    ucontext_t* context = nullptr;
    // The context is that of a signal frame (interrupted, not called).
    bool signalFrame = false;
};
