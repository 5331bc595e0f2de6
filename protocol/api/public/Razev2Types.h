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

/* The event code of every node, processor and surface callback. The V21
 * callback forms pass it, and the primitive type (tPRM), as a plain int32_t;
 * the shapes are the same. Codes without a name here travel as they are. */
#ifdef __cplusplus
enum tEVT : int32_t {
#else
typedef int32_t tEVT;
enum {
#endif
    kEVT_Sync = 0,
    kEVT_AttributeChange = 1,
    kEVT_AttributeAdded = 2,
    kEVT_AttributeDeleted = 3,
    kEVT_Frozen = 4,
    kEVT_Refreshed = 5,
    kEVT_Thawed = 6,
    kEVT_Unassignment = 8,
    kEVT_NODE_SurfaceSendingData = 18,
    kEVT_NODE_SurfaceRequestingData = 19,
    kEVT_NODE_ProcessorSendingData = 20,
    kEVT_NODE_ProcessorRequestingData = 21,
    kEVT_CTRL_ControlArrayMemberAdded = 31,
    kEVT_CTRL_ControlArrayMemberRemoved = 32,
    kEVT_CTRL_ControlArrayMemberReplaced = 33,
    kEVT_CTRL_ControlKnobCellChildAdded = 34,
    kEVT_CTRL_ControlKnobCellChildRemoved = 35,
    kEVT_CTRL_ControlKnobCellChildReplaced = 36,
    kEVT_CTRL_ControlKnobCellPeerAdded = 37,
    kEVT_CTRL_ControlKnobCellPeerRemoved = 38,
    kEVT_CTRL_ControlKnobCellPeerReplaced = 39,
    kEVT_CTRL_EngageKnobCellChild = 40,
    kEVT_CTRL_DisengageKnobCellChild = 41,
    kEVT_CTRL_Joystick1UseChange = 42,
    kEVT_PRIM_StateChange = 43,
    kEVT_PRIM_SurfaceRequestingAlgorithmicValue = 44,
    kEVT_PRIM_PositionRingIndexChange = 46,
    kEVT_NODE_SurfaceID = 48,
    kEVT_NODE_PostPreferences = 49,
    kEVT_NODE_Reserved_3 = 50,
    kEVT_RazevReserved_CommandProcThaw = 51,
    kEVT_TestEvent = 55,
    kEVT_OneWayBackdoorCommand5 = 56,
    kEVT_PrimitiveNotification = 57,
    kEVT_MeterInfoChanged = 64,
    kEVT_NODE_VisibilityChanged = 65
};

/* Node events: the node's client wrapper, the event, three argument records
 * and the answer, preset by the library. */
typedef void (*tKyNodeCallback)(void* clientWrapper, tEVT event, tKyCallbackArg* first, tKyCallbackArg* second,
                                tKyCallbackArg* third, int32_t* result);
typedef tKyNodeCallback tKyNodeCallbackV21;

/* Processor callbacks; the processor's client wrapper comes first. The
 * confirm-value callback writes the confirmed value. */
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

/* Surface callbacks; the surface's client wrapper comes first. A control is
 * named by kind (1 alone, 2 an array member), control id and member id. */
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
