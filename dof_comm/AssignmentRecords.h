// Assignment records: the per-primitive assignment data and replies, the
// processor side's full data of one control, the surface side's reply, and the
// requests and replies of the one-shot assignments.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "dof_comm/ControlRecords.h"
#include "dof_comm/RecordFields.h"
#include "dof_comm/RemoteHandleSpec.h"
#include "dof_comm/SharedRecords.h"
#include "platform/TString.h"

namespace DOF_RAZEV_Types {

// One primitive's assignment data. A non-empty shared table id names a table
// of the table manager and the table fields (size to entries) are not used.
struct OneControlAssignmentDataW {
    int32_t primitiveId = 0;
    tString text1;
    tString sharedTableId;
    int32_t active = 0;
    int32_t tableSize = 0;
    int32_t virtualTableSize = 0;
    int32_t valueType = 0;
    int32_t calculatedByTable = 0;
    int32_t algorithmId = 0;
    std::vector<OneValueTableEntryW> entries;
    int32_t currentIndex = 0;
    PrimitiveSpecialSettings specialSettings;
    KYDOF_RECORD(OneControlAssignmentDataW, primitiveId, text1, sharedTableId, active, tableSize, virtualTableSize,
                 valueType, calculatedByTable, algorithmId, entries, currentIndex, specialSettings);
};

// The outcome of one primitive's assignment.
struct OneControlAssignmentReplyW {
    int32_t primitiveId = 0;
    int32_t status = 0;
    tString persistenceId;
    KYDOF_RECORD(OneControlAssignmentReplyW, primitiveId, status, persistenceId);
};

// One primitive of a processor-side control, with its state image.
struct tOnePrimitveAssignmentData {
    int32_t primitiveId = 0;
    int32_t tableFlag = 0;
    int32_t primitiveFlag = 0;
    std::vector<uint8_t> primitiveImage;
    KYDOF_RECORD(tOnePrimitveAssignmentData, primitiveId, tableFlag, primitiveFlag, primitiveImage);
};

// Everything the processor side sends about one control.
struct OneProcessorSideControlFullAssignDataW3_WN {
    bool filled = false;
    int32_t number1 = 0;
    int32_t number2 = 0;
    int32_t controlId = 0;
    int32_t nodeId = 0;
    int32_t objectKeyA = 0;
    int32_t objectKeyB = 0;
    std::array<int32_t, 2> zero{};
    bool flag = false;
    tString fullPersistenceId;
    int32_t controlType = 0;
    std::vector<uint8_t> attributes;
    int32_t primitiveCount = 0;
    PrimitiveSpecialSettings specialSettings;
    std::vector<tOnePrimitveAssignmentData> primitives;
    KYDOF_RECORD(OneProcessorSideControlFullAssignDataW3_WN, filled, number1, number2, controlId, nodeId, objectKeyA,
                 objectKeyB, zero, flag, fullPersistenceId, controlType, attributes, primitiveCount, specialSettings,
                 primitives);
};

// The surface side's outcome for one processor-side control.
struct OneSurfaceSideAssignReplyW {
    bool assigned = false;
    int32_t status = 0;
    int32_t number2 = 0;
    int32_t controlId = 0;
    int32_t nodeId = 0;
    int32_t objectKeyA = 0;
    int32_t objectKeyB = 0;
    std::array<int32_t, 2> zero{};
    tString persistenceId;
    std::array<int32_t, 5> trailingZero{};
    KYDOF_RECORD(OneSurfaceSideAssignReplyW, assigned, status, number2, controlId, nodeId, objectKeyA, objectKeyB, zero,
                 persistenceId, trailingZero);
};

// A surface control array asks a processor control array to assign itself.
struct tControlArrayAssignSurfRequestData {
    int32_t nodeId = 0;
    int32_t objectKeyA = 0;
    int32_t objectKeyB = 0;
    std::array<int32_t, 3> numbers{};  // not read by the receiver
    tString persistenceId;
    std::vector<OneKyControlEntryW_WN> members;
    KYDOF_RECORD(tControlArrayAssignSurfRequestData, nodeId, objectKeyA, objectKeyB, numbers, persistenceId, members);
};

// A processor control array's data, sent as a request to a surface control
// array or as the reply to its request (one layout for both).
struct tControlArrayAssignProcData_WN {
    int32_t nodeId = 0;
    int32_t objectKeyA = 0;
    int32_t objectKeyB = 0;
    std::array<int32_t, 2> zero{};
    int32_t controlType = 0;
    tString fullPersistenceId;
    std::vector<uint8_t> attributes;
    std::vector<OneProcessorSideControlFullAssignDataW3_WN> members;
    KYDOF_RECORD(tControlArrayAssignProcData_WN, nodeId, objectKeyA, objectKeyB, zero, controlType, fullPersistenceId,
                 attributes, members);
};
using tControlArrayAssignProcReplyData = tControlArrayAssignProcData_WN;

// A surface control array's reply to a processor control array's data.
struct tControlArrayAssignSurfReply {
    int32_t number = 0;
    tString persistenceId;
    std::vector<OneSurfaceSideAssignReplyW> members;
    KYDOF_RECORD(tControlArrayAssignSurfReply, number, persistenceId, members);
};

// A surface asks a processor to assign itself.
struct tProcAssignData {
    tString text;
    int32_t number = 0;
    std::vector<OneKyControlEntryW_WN> controls;
    KYDOF_RECORD(tProcAssignData, text, number, controls);
};

struct tProcAssignReply {
    tRemoteHandleSpec processorHandle;
    tString text;
    std::vector<uint8_t> attributes;
    std::vector<OneProcessorSideControlFullAssignDataW3_WN> controls;
    KYDOF_RECORD(tProcAssignReply, processorHandle, text, attributes, controls);
};

// A processor offers itself to a surface.
struct tProcessorToSurfaceAssignData {
    tRemoteHandleSpec processorHandle;
    tString text;
    std::vector<OneProcessorSideControlFullAssignDataW3_WN> controls;
    std::vector<uint8_t> attributes;
    KYDOF_RECORD(tProcessorToSurfaceAssignData, processorHandle, text, controls, attributes);
};

struct tProcessorToSurfaceAssignReply {
    tString text;
    std::vector<OneSurfaceSideAssignReplyW> controls;
    tRemoteHandleSpec surfaceHandle;
    KYDOF_RECORD(tProcessorToSurfaceAssignReply, text, controls, surfaceHandle);
};

}  // namespace DOF_RAZEV_Types
