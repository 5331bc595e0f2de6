// The crash "minidump": a small binary file of our own beside the report.
//
// Layout (little endian):
//   header   "KYMD", u32 version (1), u32 exception code, i32 signal,
//            u64 exception address, u64 faulting data address (0 if none),
//            u32 thread id, u32 section count
//   sections u32 tag, u32 0, u64 size, then size bytes:
//            "REGS"  the general registers of the thread (mcontext gregs, u64 each)
//            "MAPS"  the text of /proc/self/maps
//            "FRAM"  the walked frames: u64 instruction address, u64 stack
//                    pointer each
//            "STAK"  the stack words that chain the frames: u64 address, u64
//                    word each (the return addresses); no other stack memory
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/CrashExceptionInfo.h"
#include "platform/CrashStackWalk.h"

namespace KyCrash {

constexpr char kMiniDumpMagic[4] = {'K', 'Y', 'M', 'D'};
constexpr uint32_t kMiniDumpVersion = 2;

// Writes the dump of the thread whose walked stack is given into the file fd;
// without exception information the registers are the calling thread's as
// they are now. False when a write failed. Safe inside a signal handler.
bool WriteMiniDump(int fd, const KyExceptionPointers* exception, const CrashStack& stack);

}  // namespace KyCrash
