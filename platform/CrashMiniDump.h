// The crash "minidump": a small binary file of our own beside the report.
//
// Layout (little endian):
//   header   "KYMD", u32 version (1), u32 exception code, i32 signal,
//            u64 exception address, u64 faulting data address (0 if none),
//            u32 thread id, u32 section count
//   sections u32 tag, u32 0, u64 size, then size bytes:
//            "REGS"  the general registers of the thread (mcontext gregs, u64 each)
//            "MAPS"  the text of /proc/self/maps
//            "STAK"  u64 start address, then the faulting thread's stack from
//                    the stack pointer up (at most kMiniDumpStackBytes)
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/CrashExceptionInfo.h"

namespace KyCrash {

constexpr char kMiniDumpMagic[4] = {'K', 'Y', 'M', 'D'};
constexpr uint32_t kMiniDumpVersion = 1;
constexpr size_t kMiniDumpStackBytes = 64 * 1024;

// Writes the dump into the file fd; without exception information it dumps
// the calling thread as it is now. False when a write failed. Safe inside a
// signal handler.
bool WriteMiniDump(int fd, const KyExceptionPointers* exception);

}  // namespace KyCrash
