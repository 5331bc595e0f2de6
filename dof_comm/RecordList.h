// The list of every record type of DOF_RAZEV_Types, for code that treats all
// of them alike (tests, fuzzing): X(type) once per record.
#pragma once

#include "dof_comm/RecordIO.h"

#define KYDOF_RECORD_TYPES(X)                     \
    X(tRemoteHandleSpec)                          \
    X(OnePoint)                                   \
    X(OneKnobCellArrayGroupEntry)                 \
    X(OneValueTableEntryW)                        \
    X(PrimitiveSpecialSettings)                   \
    X(OneAttributeBindingW)                       \
    X(OneFullAttributeW)                          \
    X(AllAttributesForOneObjectW)                 \
    X(BasicControlInfoW_WN)                       \
    X(OneKyControlEntryW_WN)                      \
    X(tOneKyControlEntryWithAttibutes)            \
    X(tOneKyControlInfoEntry)                     \
    X(tOneKyControlEntryLight)                    \
    X(tOneKyControlEntryLightWithPersID)          \
    X(OneKyControlBasicData)                      \
    X(OneControlAssignmentDataW)                  \
    X(OneControlAssignmentReplyW)                 \
    X(tOnePrimitveAssignmentData)                 \
    X(OneProcessorSideControlFullAssignDataW3_WN) \
    X(OneSurfaceSideAssignReplyW)                 \
    X(tControlArrayAssignSurfRequestData)         \
    X(tControlArrayAssignProcData_WN)             \
    X(tControlArrayAssignSurfReply)               \
    X(tProcAssignData)                            \
    X(tProcAssignReply)                           \
    X(tProcessorToSurfaceAssignData)              \
    X(tProcessorToSurfaceAssignReply)             \
    X(Type1SendData)                              \
    X(Type10SendData)                             \
    X(Type12SendData)                             \
    X(ControlSendDataW_WN)                        \
    X(BackdoorSendData)                           \
    X(BackdoorReplyData)                          \
    X(tKnobCellArrayAssignData)                   \
    X(KnobMapSetRecordW)                          \
    X(KnobMapRecord)                              \
    X(KnobMapEntryRecordW)                        \
    X(KnobMapSetTransfer)                         \
    X(OneMeterInfo)                               \
    X(OneVisibilityRecord)
