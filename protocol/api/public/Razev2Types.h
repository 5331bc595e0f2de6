/* Razev2Types.h: the types of the protocol library's exported C interface:
 * the status type, the text and array record that crosses the library
 * boundary, the callback argument record and the callback signatures. Plain C,
 * usable from C and C++; the exported functions are declared in Razev2.h,
 * which includes this file. */
#ifndef RAZEV2_TYPES_H
#define RAZEV2_TYPES_H

#include <stddef.h>
#include <stdint.h>
#ifndef __cplusplus
#include <uchar.h>
#endif

#ifdef __cplusplus
extern "C" {
#endif

/* The result of every exported call: 0 success, otherwise a status code. */
typedef int32_t tERR;
/* Thread priority given to initialisation: 0 to 5. */
typedef int32_t tThreadPriority;

/* The heap functions a text or array record carries. A reallocation to 0
 * bytes frees the block and answers null. */
typedef void* (*tKyAllocateFunction)(uint64_t size);
typedef void* (*tKyReallocateFunction)(void* block, uint64_t size);
typedef void (*tKyFreeFunction)(void* block);

/* A text (UTF-16, terminator included in the length), a byte block or an
 * array of 8-byte or 32-bit values. Only the first six fields of the record
 * that header names are in force: the record itself, a 48-byte copy of them
 * on a heap, or another record whose storage this one uses. Every change of
 * the data goes through the functions of the record in force, so each side
 * frees what it allocated. */
typedef struct tKyString {
    uint64_t kind; /* always 6 */
    void* data;    /* null when empty */
    uint64_t length;
    tKyAllocateFunction allocate;
    tKyReallocateFunction reallocate;
    tKyFreeFunction free;
    struct tKyString* header;
} tKyString;
typedef tKyString tKyArray;

/* The argument record of a client callback: a kind, then 8-byte slots. A
 * 32-bit value lies in the low 4 bytes of its slot, a 16-bit value in the low
 * 2 bytes; a pointer fills the slot. */
#define RAZEV_CALLBACK_ARG_SLOTS 11
typedef struct tKyCallbackArg {
    int64_t kind;
    uint64_t slots[RAZEV_CALLBACK_ARG_SLOTS];
} tKyCallbackArg;

/* Log output: one complete line, or the bare message with its fields. */
typedef void (*tKyQLSOutputCallback)(const char* line);
typedef void (*tKyQLSStructuredOutputCallback)(const char* message, const char* contextName, uint8_t depth,
                                               uint8_t tagCount, const uint8_t* tags, uint32_t seconds,
                                               uint32_t microseconds);
/* Called with the client wrapper of an object the library deletes on its own:
 * kind 0 knob-map set, 1 knob map, 2 knob-map entry, 3 relationship manager. */
typedef void (*tKyDeleterCallback)(void* clientWrapper, int32_t kind);

#ifdef __cplusplus
}
#endif

#endif /* RAZEV2_TYPES_H */
