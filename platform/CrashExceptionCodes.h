// Exception codes of crash reports: their descriptions and the mapping of
// fatal POSIX signals onto them.
#pragma once

#include <cstdint>

namespace KyCrash {

constexpr uint32_t kExceptionAccessViolation = 0xC0000005;
constexpr uint32_t kExceptionInPageError = 0xC0000006;
constexpr uint32_t kExceptionDatatypeMisalignment = 0x80000002;
constexpr uint32_t kExceptionIllegalInstruction = 0xC000001D;
constexpr uint32_t kExceptionPrivilegedInstruction = 0xC0000096;
constexpr uint32_t kExceptionArrayBoundsExceeded = 0xC000008C;
constexpr uint32_t kExceptionFloatDenormalOperand = 0xC000008D;
constexpr uint32_t kExceptionFloatDivideByZero = 0xC000008E;
constexpr uint32_t kExceptionFloatInexactResult = 0xC000008F;
constexpr uint32_t kExceptionFloatInvalidOperation = 0xC0000090;
constexpr uint32_t kExceptionFloatOverflow = 0xC0000091;
constexpr uint32_t kExceptionFloatUnderflow = 0xC0000093;
constexpr uint32_t kExceptionIntegerDivideByZero = 0xC0000094;
constexpr uint32_t kExceptionIntegerOverflow = 0xC0000095;
constexpr uint32_t kExceptionStackOverflow = 0xC00000FD;
// An exception thrown by the C++ runtime that nothing caught.
constexpr uint32_t kExceptionCxx = 0xE06D7363;
// abort(): the fatal application exit, which has no description of its own.
constexpr uint32_t kExceptionFatalAppExit = 0x40000015;

// GetExceptionDescription: "an Access Violation" and so on; any code that is
// not known gives "an Unknown exception type".
const char* GetExceptionDescription(uint32_t code);

// The exception code of a fatal signal. faultAddress and stackPointer tell a
// stack overflow (a fault just below the stack pointer) from other faults.
uint32_t ExceptionCodeForSignal(int signal, int signalCode, uintptr_t faultAddress, uintptr_t stackPointer);

}  // namespace KyCrash
