// KyStringBuffer: the record in which text and arrays cross the boundary
// between the protocol library and the programs that load it. A header (tag,
// data, size and the allocate, reallocate and free functions of the module
// that made the data) is followed by an owner link to the header that holds
// the live data; each side resizes and frees data only through the functions
// stored with it. The exported interface calls the same record tKyString (a
// text) and tKyArray (a run of 8-byte entries); its C declaration is in
// protocol/api/public/Razev2Types.h, so C++ code can include both.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/TString.h"

using KyBufferAllocate = void* (*)(uint64_t size);
// A size of 0 frees the block and answers null.
using KyBufferReallocate = void* (*)(void* block, uint64_t size);
using KyBufferFree = void (*)(void* block);

// The 48 bytes shared by separately built modules; a header may also stand
// alone on a heap (a heap header), made by its own allocate function.
struct KyStringBufferHeader {
    uint64_t tag;   // always kKyStringBufferTag
    void* data;     // null when empty
    uint64_t size;  // bytes of data
    KyBufferAllocate allocate;
    KyBufferReallocate reallocate;
    KyBufferFree free;
};

// A buffer a module holds: its own header and the header that holds the live
// data (its own, or another buffer's or module's).
struct KyStringBuffer {
    KyStringBufferHeader header;
    KyStringBufferHeader* owner;
};

inline constexpr uint64_t kKyStringBufferTag = 6;
inline constexpr uint64_t kKyStringBufferHeaderSize = sizeof(KyStringBufferHeader);

static_assert(sizeof(KyStringBufferHeader) == 48 && sizeof(KyStringBuffer) == 56);
static_assert(offsetof(KyStringBufferHeader, data) == 8 && offsetof(KyStringBufferHeader, size) == 16 &&
              offsetof(KyStringBufferHeader, allocate) == 24 && offsetof(KyStringBufferHeader, reallocate) == 32 &&
              offsetof(KyStringBufferHeader, free) == 40 && offsetof(KyStringBuffer, owner) == 48);

// Attach modes and placements.
enum tKyStringBufferMode : int32_t {
    kKyBufferShare = 1,  // work on the other header's data, never free it
    kKyBufferAdopt = 3,  // take over the other heap header's data and free that header
};
inline constexpr int32_t kKyBufferHeapHeader = 2;

// This module's malloc, realloc (0 frees) and free, as every buffer the
// library initialises carries them.
void* KyBufferModuleAllocate(uint64_t size);
void* KyBufferModuleReallocate(void* block, uint64_t size);
void KyBufferModuleFree(void* block);

// Empty, with this module's functions; owner = the buffer itself.
void KyStringBufferInit(KyStringBuffer* buffer);
// Clears the header; placement kKyBufferHeapHeader makes owner a new cleared
// heap header from allocate (false, the buffer left initialised empty, when
// that fails), any other placement the buffer itself; gives the owner tag 6
// and the three functions, then stores the n source bytes.
bool KyStringBufferInitWithAllocator(KyStringBuffer* buffer, uint64_t n, const void* source, int32_t placement,
                                     KyBufferAllocate allocate, KyBufferReallocate reallocate, KyBufferFree free);
// Mode 1 shares other; mode 3 adopts it (copies its six fields, then frees
// the header block with its own free function); any other mode initialises.
void KyStringBufferAttach(KyStringBuffer* buffer, KyStringBufferHeader* other, int32_t mode);
void KyStringBufferShare(KyStringBuffer* buffer, KyStringBufferHeader* other, bool adopt);
// Deep copy of other's live data with other's functions; owner = itself.
// CopyFrom first releases what the buffer owned. False when the copy's
// block cannot be taken (the buffer is then empty).
bool KyStringBufferCopyFrom(KyStringBuffer* buffer, const KyStringBuffer* other);
bool KyStringBufferCopyConstruct(KyStringBuffer* buffer, const KyStringBuffer* other);
// Sizes the live data to n bytes (content not initialised); n = 0 empties.
// False, the data as it was, when the allocator fails.
bool KyStringBufferReserve(KyStringBuffer* buffer, uint64_t n);
// As Reserve, then copies n bytes from source (when not null).
bool KyStringBufferAssignBytes(KyStringBuffer* buffer, uint64_t n, const void* source);
// Frees the data when the buffer owns it (owner is itself); else nothing.
void KyStringBufferRelease(KyStringBuffer* buffer);
// The live data as UTF-16 text; a static empty text when there is none.
const char16_t* KyStringBufferText(const KyStringBuffer* buffer);
// The live text as a string, read no further than the data's size and cut
// at its first 0 unit.
tString KyStringBufferWString(const KyStringBuffer* buffer);
// Stores the units of text and a 0 unit (2 × (length + 1) bytes).
bool KyStringFromWString(KyStringBuffer* buffer, const tString& text);
// Initialises with this module's functions (in a new heap header when
// heapHeader is set) and stores the text; on failure the buffer is released.
bool KyStringFromWStringAlloc(KyStringBuffer* buffer, const tString& text, bool heapHeader);
// The live text as UTF-8.
std::string KyStringBufferToNarrow(const KyStringBuffer* buffer);
