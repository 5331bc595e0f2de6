/*
 * Turns a fatal signal into the exception code a report shows, and a code into its phrase, by
 * scanning two constant tables. ExceptionCodeForSignal first tests for a stack overflow, which
 * SIGSEGV alone does not reveal, and then looks for the row that fits the signal and its si_code.
 * The code it gives for SIGABRT has no phrase, so GetExceptionDescription answers that one with
 * its fallback text. Nothing here allocates or keeps state.
 */
#include "platform/CrashExceptionCodes.h"

#include <csignal>

namespace KyCrash {
namespace {

struct Description {
    uint32_t code;
    const char* text;
};

constexpr Description kDescriptions[] = {
    {0x40010005, "a Control-C"},
    {0x40010008, "a Control-Break"},
    {0x80000002, "a Datatype Misalignment"},
    {0x80000003, "a Breakpoint"},
    {0xC0000005, "an Access Violation"},
    {0xC0000006, "an In Page Error"},
    {0xC0000017, "a No Memory"},
    {0xC000001D, "an Illegal Instruction"},
    {0xC0000025, "a Noncontinuable Exception"},
    {0xC0000026, "an Invalid Disposition"},
    {0xC000008C, "a Array Bounds Exceeded"},
    {0xC000008D, "a Float Denormal Operand"},
    {0xC000008E, "a Float Divide by Zero"},
    {0xC000008F, "a Float Inexact Result"},
    {0xC0000090, "a Float Invalid Operation"},
    {0xC0000091, "a Float Overflow"},
    {0xC0000092, "a Float Stack Check"},
    {0xC0000093, "a Float Underflow"},
    {0xC0000094, "an Integer Divide by Zero"},
    {0xC0000095, "an Integer Overflow"},
    {0xC0000096, "a Privileged Instruction"},
    {0xC00000FD, "a Stack Overflow"},
    {0xC0000142, "a DLL Initialization Failed"},
    {0xE06D7363, "a C++ Exception (thrown by the g++ runtime and not caught)"},
};

// Signal code -> exception code, per signal; the first row of each signal is
// its default.
struct SignalRow {
    int signal;
    int signalCode;  // 0: any
    uint32_t code;
};

constexpr SignalRow kSignalRows[] = {
    {SIGSEGV, 0, kExceptionAccessViolation},
    {SIGBUS, 0, kExceptionInPageError},
    {SIGBUS, BUS_ADRALN, kExceptionDatatypeMisalignment},
    {SIGILL, 0, kExceptionIllegalInstruction},
    {SIGILL, ILL_PRVOPC, kExceptionPrivilegedInstruction},
    {SIGILL, ILL_PRVREG, kExceptionPrivilegedInstruction},
    {SIGFPE, 0, kExceptionFloatInvalidOperation},
    {SIGFPE, FPE_INTDIV, kExceptionIntegerDivideByZero},
    {SIGFPE, FPE_INTOVF, kExceptionIntegerOverflow},
    {SIGFPE, FPE_FLTDIV, kExceptionFloatDivideByZero},
    {SIGFPE, FPE_FLTOVF, kExceptionFloatOverflow},
    {SIGFPE, FPE_FLTUND, kExceptionFloatUnderflow},
    {SIGFPE, FPE_FLTRES, kExceptionFloatInexactResult},
    {SIGFPE, FPE_FLTINV, kExceptionFloatInvalidOperation},
    {SIGFPE, FPE_FLTSUB, kExceptionArrayBoundsExceeded},
    {SIGABRT, 0, kExceptionFatalAppExit},
};

// A fault this close below (or at) the stack pointer is the stack running
// into its guard page.
constexpr uintptr_t kStackOverflowReach = 64 * 1024;

}  // namespace

const char* GetExceptionDescription(uint32_t code)
{
    for (const Description& d : kDescriptions) {
        if (d.code == code)
            return d.text;
    }
    return "an Unknown exception type";
}

uint32_t ExceptionCodeForSignal(int signal, int signalCode, uintptr_t faultAddress, uintptr_t stackPointer)
{
    // The window runs from 64 KiB below the stack pointer to just under 4 KiB above it. With a
    // stack pointer of 0x7ffe00010000, a fault at 0x7ffe00000000 still counts and one at
    // 0x7ffe00011000 does not. A zero address is left to the table.
    if (signal == SIGSEGV && faultAddress != 0 && faultAddress < stackPointer + 4096 &&
        faultAddress + kStackOverflowReach >= stackPointer) {
        return kExceptionStackOverflow;
    }
    uint32_t code = 0;
    bool found = false;
    for (const SignalRow& row : kSignalRows) {
        if (row.signal != signal)
            continue;
        // The first row of the signal sets the default and a later one replaces it only on an
        // exact match: SIGFPE with FPE_INTDIV starts as a float invalid operation and returns at
        // the next row as an integer divide by zero. An unlisted si_code keeps the default.
        if (!found || row.signalCode == signalCode)
            code = row.code;
        if (row.signalCode == signalCode && row.signalCode != 0)
            return code;
        found = true;
    }
    // A signal without a row gets the code used for abort.
    return found ? code : kExceptionFatalAppExit;
}

}  // namespace KyCrash
