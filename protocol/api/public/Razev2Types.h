/* Razev2Types.h: the types of the protocol library's exported C interface:
 * the status type, the text and array record that crosses the library
 * boundary, the callback argument record and the callback signatures (the
 * named numbers are in Razev2Constants.h, included here). Plain C,
 * usable from C and C++; the exported functions are declared in Razev2.h,
 * which includes this file. */
#ifndef RAZEV2_TYPES_H
#define RAZEV2_TYPES_H

#include <stddef.h>
#include <stdint.h>

#include "Razev2Constants.h"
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

/* Log output: one complete line, or the bare message with its fields (the
 * context's name, the call depth, the tags, the time since the epoch). Called
 * on the log collection thread ("QLS::Collection"), about every 100 ms, with
 * the log's own lock held: write the text somewhere and return; never call
 * the library from it. */
typedef void (*tKyQLSOutputCallback)(const char* line);
typedef void (*tKyQLSStructuredOutputCallback)(const char* message, const char* contextName, uint8_t depth,
                                               uint8_t tagCount, const uint8_t* tags, uint32_t seconds,
                                               uint32_t microseconds);
/* Called with the client wrapper of an object the library deletes on its own
 * (kRazevDeleted...: 0 knob-map set, 1 knob map, 2 knob-map entry, 3
 * relationship manager), on the thread that deletes it, just before: free
 * the wrapper, never the object. */
typedef void (*tKyDeleterCallback)(void* clientWrapper, int32_t kind);

/* Callbacks: the threads that call them, and what they may do.
 * The library calls every callback on one of its own threads, never on a
 * thread of the client's unless the client's own call raised the event:
 *  - the receive thread of the node's published service ("KyDOF
 *    SM:RAZEV_Node_Browser-..."), for what a peer node sends: attach
 *    requests, value requests and their confirmations, values, assignments
 *    and their completion, data blocks, groups and knob maps. The calls from
 *    peers to all nodes of a process are delivered one at a time;
 *  - the "Periodic Update" thread, for batched values it applies;
 *  - the client's calling thread, for events its own call raises at once
 *    (a surface program's assignment reports its completions before the
 *    call returns). A processor's own SetCurrentIndex calls none of its
 *    callbacks: the position goes to the surfaces only.
 * A callback returns promptly: while it runs its thread delivers nothing
 * else. It may read and set values and answer through its arguments; it
 * must not wait for another node (no attach, browse or remote query from
 * inside a callback), destroy the object it is called for, or stop the
 * library. The records and texts it receives are valid only until it
 * returns; the wrappers live as long as their objects.
 *
 * Every callback receives first the client wrapper the object was created
 * with (the address the client gave its constructor export). */

/* Node events (tEVT) of the node and its peers. `first`, `second` and
 * `third` are the event's argument records (their kind says what a slot
 * holds: kEVT_NODE_SurfaceID passes the attaching node's class and type
 * texts, data events a block's id, size and bytes, kEVT_NODE_GroupChanged the
 * group's name and kind, knob-map events the set's two keys and ids).
 * `*result` is the answer, preset by the library: for kEVT_NODE_SurfaceID
 * 0 accepts the attach and kERR_AttachRefused refuses it; for a data
 * request the client writes the block into the first record and answers 0. */
typedef void (*tKyNodeCallback)(void* clientWrapper, tEVT event, tKyCallbackArg* first, tKyCallbackArg* second,
                                tKyCallbackArg* third, int32_t* result);
typedef tKyNodeCallback tKyNodeCallbackV21;

/* Processor callbacks (the application's side).
 * Confirm value: a surface requests position `*value` of a primitive whose
 * make-confirmation flag is set; `a` is always 0, `b` the control's id, `c`
 * the member index in its array (0 for a control alone), `d` the
 * primitive's id in its control, `primitiveWrapper` its client wrapper
 * (the ids are those the application gave its controls: KyControl::SetId).
 * A request past the end of the value table arrives as its last position.
 * Leaving `*value` confirms the request; writing another position answers
 * it with that one. Called on the node's receive thread before the position
 * changes.
 * Primitive: a primitive's event (kEVT_PRIM_StateChange when a surface's
 * request took effect, after the confirm callback when confirmation is on,
 * also when the position stays; never for the application's own
 * SetCurrentIndex); `a` the time stamp of the change, `b` the control's id, `c` the
 * member index, `d` the primitive's id, `primitiveWrapper` and `primitive`
 * its client wrapper and handle, `primitiveType` a tPRM, `index` the
 * position now, `arg` the event's record (a processor may change it).
 * Control: a control's event; `a` kRazevControlAlone or
 * kRazevControlArrayMember, `b` the control's id, `c` the member id,
 * `controlWrapper` its client wrapper (may be null), `arg` the record.
 * Processor: the processor's own event (kEVT_Frozen, kEVT_Thawed,
 * attribute events...); `a` the event's number, `arg` its record. */
typedef void (*tKyProcessorConfirmValueCallback)(void* clientWrapper, uint32_t a, uint32_t b, uint32_t c, uint32_t d,
                                                 void* primitiveWrapper, uint16_t* value);
typedef void (*tKyProcessorPrimitiveCallback)(void* clientWrapper, tEVT event, uint32_t a, uint32_t b, uint32_t c,
                                              uint32_t d, void* primitiveWrapper, void* primitive,
                                              int32_t primitiveType, uint16_t index, tKyCallbackArg* arg);
typedef void (*tKyProcessorControlCallback)(void* clientWrapper, tEVT event, uint32_t a, uint32_t b, uint32_t c,
                                            void* controlWrapper, tKyCallbackArg* arg);
typedef void (*tKyProcessorProcessorCallback)(void* clientWrapper, tEVT event, uint32_t a, tKyCallbackArg* arg);
typedef tKyProcessorConfirmValueCallback tKyProcessorConfirmValueCallbackV21;
typedef tKyProcessorPrimitiveCallback tKyProcessorPrimitiveCallbackV21;
typedef tKyProcessorControlCallback tKyProcessorControlCallbackV21;
typedef tKyProcessorProcessorCallback tKyProcessorProcessorCallbackV21;

/* Surface callbacks (the surface program's side).
 * Primitive: the new position or state an assigned primitive received from
 * the application (its confirmation of a request, or its own change; event
 * kEVT_PRIM_StateChange); `value` the time stamp, `parentId` the id the
 * surface program gave its own control (not the application's),
 * `parentIndex` the member index (0 for a control alone), `primitiveId` the
 * primitive's id, `primitiveWrapper`/`primitive` the surface's primitive's
 * client wrapper and handle, `primitiveType` a tPRM, `index` the position,
 * `arg` the event's record. Only changes arrive: a position equal to the one
 * the primitive holds already (it has the application's from the
 * assignment on) calls nothing.
 * Control: a control's event; `kind` kRazevControlAlone or
 * kRazevControlArrayMember, then the surface's control id and member id.
 * Surface: the surface's own event; `value` its number (kEVT_Frozen passes
 * the readiness word's address in the record).
 * Assignment completion: one primitive's assignment completed: called once
 * per primitive the assignment joins (6 for a fader), with the same
 * identification as the primitive callback; when the surface program
 * assigns (a control browser's AssignToControl), on its own thread before
 * that call returns. */
typedef void (*tKySurfacePrimitiveCallback)(void* clientWrapper, tEVT event, uint32_t value, uint32_t parentId,
                                            uint32_t parentIndex, uint32_t primitiveId, void* primitiveWrapper,
                                            void* primitive, int32_t primitiveType, uint16_t index,
                                            tKyCallbackArg* arg);
typedef void (*tKySurfaceControlCallback)(void* clientWrapper, tEVT event, uint32_t kind, uint32_t controlId,
                                          uint32_t memberId, void* controlWrapper, tKyCallbackArg* arg);
typedef void (*tKySurfaceSurfaceCallback)(void* clientWrapper, tEVT event, uint32_t value, tKyCallbackArg* arg);
typedef void (*tKySurfaceAssignmentCompletionCallback)(void* clientWrapper, uint32_t parentId, uint32_t parentIndex,
                                                       uint32_t primitiveId, void* primitiveWrapper, void* primitive,
                                                       int32_t primitiveType);
typedef tKySurfacePrimitiveCallback tKySurfacePrimitiveCallbackV21;
typedef tKySurfaceControlCallback tKySurfaceControlCallbackV21;
typedef tKySurfaceSurfaceCallback tKySurfaceSurfaceCallbackV21;
typedef tKySurfaceAssignmentCompletionCallback tKySurfaceAssignmentCompletionCallbackV21;

/* A point of a graph primitive (and the size of a bitmap): x, then y. */
typedef struct KyPrimitiveGraphPoint {
    float x;
    float y;
} KyPrimitiveGraphPoint;

#ifdef __cplusplus
}
#endif

#endif /* RAZEV2_TYPES_H */
