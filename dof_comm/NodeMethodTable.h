// The methods 0 to 140 of the node interface, each written once: number,
// name, kind, the node operation the stub calls, the status the node answers
// when the leading handle names no object, and the parameters in declaration
// order. In<T> travels in the request, Out<T> in the reply only (the stub
// starts it at zero or empty), InOut<T> in both. Outputs travel back in
// declaration order, then the int32 status of every two-way method.
//
// The proxy operations, the node operations, the stub's handlers and the
// tests' round-trip cases are all generated from this list:
//   OP(number, name, kind, operation, no-object status, parameters...)
//   SHARED(...)  same columns; the operation is declared by an earlier row
//   ADAPTED(number, name, kind, operation, extra, no-object status, parameters...)
//                the operation takes one more argument, fixed by the row
#pragma once

#include <climits>
#include <cstdint>
#include <string>
#include <vector>

#include "dof_comm/RecordIO.h"
#include "dof_comm/RemoteMethod.h"

namespace KyDOF::Node {

using namespace DOF_RAZEV_Types;

using Handle = tRemoteHandleSpec;
using Handles = std::vector<tRemoteHandleSpec>;
using Bytes = std::vector<uint8_t>;
using Ints = std::vector<int32_t>;
using Text = tString;        // wide string
using Narrow = std::string;  // narrow string
template <class T>
using Seq = std::vector<T>;

// The status a node answers when the handle of a request names no object of
// the expected kind; kNoLookup for methods that look nothing up.
inline constexpr int32_t kNoLookup = INT32_MIN;
inline constexpr int32_t kNoControl = 35;  // controls, knob-cell arrays, attributes
inline constexpr int32_t kNoProcessor = 11;
inline constexpr int32_t kNoSurface = 12;

inline constexpr uint16_t kNodeMethodCount = 141;

#define DOF_KYNODE_INT8 \
    In<int32_t>, In<int32_t>, In<int32_t>, In<int32_t>, In<int32_t>, In<int32_t>, In<int32_t>, In<int32_t>

// clang-format off
#define DOF_KYNODE_METHODS(OP, SHARED, ADAPTED) \
    /* node-wide methods */ \
    OP(0, SendBatchedValues, OneWay, ReceiveBatchedValues, kNoLookup, In<uint32_t>, In<uint32_t>, In<Bytes>) \
    SHARED(1, SendBatchedValuesMulti, OneWayMulti, ReceiveBatchedValues, kNoLookup, In<uint32_t>, In<uint32_t>, In<Bytes>) \
    OP(2, ReservedStringQuery, TwoWayStatus, ReservedStringQuery, kNoLookup, In<Narrow>) \
    OP(3, ReservedIntsNotification, OneWay, ReservedIntsNotification, kNoLookup, DOF_KYNODE_INT8) \
    OP(4, ReservedIntsQuery, TwoWayStatus, ReturnNotImplemented, kNoLookup, DOF_KYNODE_INT8, Out<int32_t>) \
    OP(5, RequestAllTables, OneWay, RequestAllTables, kNoLookup, In<Text>) \
    OP(6, GetTable, TwoWayStatus, ReturnNotImplemented, kNoLookup, In<Text>, Out<Text>, Out<int32_t>, Out<int32_t>, \
       Out<int32_t>, Out<int32_t>, Out<int32_t>, Out<int32_t>, Out<int32_t>, Out<int32_t>, Out<float>, Out<float>, \
       Out<int32_t>, InOut<Seq<OneValueTableEntryW>>) \
    OP(7, SendTable, TwoWayStatus, SendTable, kNoLookup, In<Text>, In<Text>, DOF_KYNODE_INT8, In<float>, In<float>, \
       In<int32_t>, In<Seq<OneValueTableEntryW>>) \
    OP(8, ReservedWideStringQuery8, TwoWayStatus, ReturnNotImplemented, kNoLookup, In<Text>) \
    SHARED(9, ReservedWideStringQuery9, TwoWayStatus, ReturnNotImplemented, kNoLookup, In<Text>) \
    OP(10, GetProcessorHandles, TwoWayStatus, GetProcessorHandles, kNoLookup, Out<int32_t>, InOut<Handles>) \
    OP(11, GetSurfaceHandles, TwoWayStatus, GetSurfaceHandles, kNoLookup, Out<int32_t>, InOut<Handles>) \
    /* typed data transfer */ \
    OP(12, RemoteSendType1, OneWay, RemoteSendType1, kNoLookup, In<Handle>, In<Type1SendData>) \
    OP(13, RemoteSendType2, OneWay, RemoteSendType2, kNoLookup, In<Handle>, In<Type1SendData>, In<Bytes>) \
    OP(14, RemoteSendType3, TwoWayStatus, RemoteSendType3, kNoLookup, In<Handle>, In<Type1SendData>, InOut<Bytes>) \
    OP(15, RemoteSendType4, OneWay, RemoteSendType4, kNoLookup, In<Handle>, In<Type1SendData>, In<Bytes>, In<Bytes>) \
    OP(16, RemoteSendType5, TwoWayStatus, RemoteSendType5, kNoLookup, In<Handle>, In<Type1SendData>, In<Bytes>, \
       InOut<Bytes>) \
    OP(17, RemoteSendType6, TwoWayStatus, RemoteSendType6, kNoLookup, In<Handle>, In<Type1SendData>, In<Bytes>, \
       In<Bytes>, InOut<Bytes>, InOut<Bytes>) \
    OP(18, RemoteSendType7, TwoWayStatus, RemoteSendType7, kNoLookup, In<Handle>, In<Type12SendData>, \
       In<Type12SendData>, InOut<Type12SendData>, InOut<Type12SendData>, In<Bytes>, In<Bytes>, InOut<Bytes>, \
       InOut<Bytes>) \
    OP(19, RemoteSendType10, OneWay, RemoteSendType10, kNoLookup, In<Handle>, In<Type10SendData>) \
    OP(20, RemoteSendType11, TwoWayStatus, RemoteSendType11, kNoLookup, In<Handle>, InOut<Type10SendData>) \
    OP(21, RemoteSendType12, OneWay, RemoteSendType12, kNoLookup, In<Handle>, In<Type12SendData>) \
    OP(22, RemoteSendType13, TwoWayStatus, RemoteSendType13, kNoLookup, In<Handle>, InOut<Type12SendData>) \
    /* attributes of remote objects */ \
    OP(23, GetStringAttributeByInt, TwoWayStatus, RemoteViaNodeGetStringAttributeByInt, kNoControl, In<Handle>, \
       In<int32_t>, Out<Narrow>) \
    OP(24, GetStringAttributeByIntW, TwoWayStatus, RemoteViaNodeGetStringAttributeByIntW, kNoControl, In<Handle>, \
       In<int32_t>, Out<Text>) \
    OP(25, GetStringAttributeByString, TwoWayStatus, RemoteViaNodeGetStringAttributeByString, kNoControl, \
       In<Handle>, In<Narrow>, Out<Narrow>) \
    OP(26, GetStringAttributeByStringW, TwoWayStatus, RemoteViaNodeGetStringAttributeByStringW, kNoControl, \
       In<Handle>, In<Text>, Out<Text>) \
    OP(27, GetIntAttributeByInt, TwoWayStatus, RemoteViaNodeGetIntAttributeByInt, kNoControl, In<Handle>, \
       In<int32_t>, Out<int32_t>) \
    OP(28, GetAttributeCount, TwoWayStatus, RemoteViaNodeGetAttributeCount, kNoLookup, In<Handle>, Out<int32_t>) \
    OP(29, GetOneAttributePairW, TwoWayStatus, RemoteViaNodeGetOneAttributePairW, kNoLookup, In<Handle>, \
       In<int32_t>, Out<Text>, Out<Text>) \
    OP(30, GetOneAttributePair, TwoWayStatus, RemoteViaNodeGetOneAttributePair, kNoLookup, In<Handle>, \
       In<int32_t>, Out<Narrow>, Out<Narrow>) \
    OP(31, GetAllAttributesW, TwoWayStatus, RemoteViaNodeGetAllAttributesW, kNoLookup, In<Handle>, \
       InOut<Seq<OneAttributeBindingW>>) \
    OP(32, GetAllAttributesForOneObjectW, TwoWayStatus, RemoteViaNodeGetAllAttributesForOneObjectW, kNoLookup, \
       In<Handle>, InOut<Seq<OneFullAttributeW>>) \
    OP(33, GetAllAttributesForOneObjectRIFF, TwoWayStatus, RemoteViaNodeGetAllAttributesForOneObjectRIFF, \
       kNoControl, In<Handle>, InOut<Bytes>, In<int32_t>) \
    OP(34, TwoWayAttributeBackdoorCommand, TwoWayStatus, ViaNodeTwoWayAttributeBackdoorCommand, kNoLookup, \
       In<Handle>, In<int32_t>, In<BackdoorSendData>, InOut<BackdoorReplyData>) \
    OP(35, OneWayAttributeBackdoorCommand, OneWay, ViaNodeOneWayAttributeBackdoorCommand, kNoLookup, In<Handle>, \
       In<int32_t>, In<BackdoorSendData>) \
    /* control queries, assignment and commands */ \
    OP(36, ControlGetContainedControlHandles, TwoWayStatus, RemoteViaNodeControlGetContainedControlHandles, \
       kNoLookup, In<Handle>, Out<int32_t>, InOut<Handles>) \
    OP(37, ControlGetBasicControlInfo, TwoWayStatus, RemoteViaNodeControlGetBasicControlInfo, kNoControl, \
       In<Handle>, InOut<BasicControlInfoW_WN>) \
    OP(38, ControlGetControlType, TwoWayStatus, RemoteViaNodeControlGetControlType, kNoControl, In<Handle>, \
       Out<int32_t>) \
    OP(39, ControlGetContainedControlCount, TwoWayStatus, RemoteViaNodeControlGetContainedControlCount, \
       kNoControl, In<Handle>, Out<int32_t>) \
    OP(40, ControlGetOneContainedControlByIndex, TwoWayStatus, RemoteViaNodeControlGetOneContainedControlByIndex, \
       kNoControl, In<Handle>, In<int32_t>, Out<Handle>) \
    OP(41, ControlGetAllContainedControls, TwoWayStatus, RemoteViaNodeControlGetAllContainedControls, kNoControl, \
       In<Handle>, InOut<Seq<OneKyControlEntryW_WN>>) \
    OP(42, ControlGetAllContainedControlsWithAttribs, TwoWayStatus, \
       RemoteViaNodeControlGetAllContainedControlsWithAttribs, kNoControl, In<Handle>, \
       InOut<Seq<tOneKyControlEntryWithAttibutes>>) \
    OP(43, ControlGetInfoForAllContainedControls, TwoWayStatus, RemoteViaNodeControlGetInfoForAllContainedControls, \
       kNoControl, In<Handle>, InOut<Seq<tOneKyControlInfoEntry>>) \
    OP(44, ControlGetContainedPrimitiveControlCount, TwoWayStatus, \
       RemoteViaNodeControlGetContainedPrimitiveControlCount, kNoControl, In<Handle>, Out<int32_t>) \
    OP(45, ControlGetAllAttributesForAllContainedPrimitiveControlsW, TwoWayStatus, \
       RemoteViaNodeControlGetAllAttributesForAllContainedPrimitiveControlsW, kNoControl, In<Handle>, \
       InOut<Seq<AllAttributesForOneObjectW>>) \
    OP(46, ControlGetAttributeForContainedPrimitiveControlW, TwoWayStatus, \
       RemoteViaNodeControlGetAttributeForContainedPrimitiveControlW, kNoControl, In<Handle>, In<int32_t>, \
       InOut<OneFullAttributeW>) \
    OP(47, ControlAssignToPeerControl, TwoWayStatus, RemoteViaNodeControlAssignToPeerControl, kNoControl, \
       In<Handle>, In<Handle>, In<int32_t>) \
    OP(48, ControlAssignToPeerControlArray, TwoWayStatus, RemoteViaNodeControlAssignToPeerControlArray, \
       kNoControl, In<Handle>, In<Handle>, In<Seq<tOneKyControlEntryLight>>) \
    OP(49, ControlAssignToPeerControl2, TwoWayStatus, RemoteViaNodeControlAssignToPeerControl2, kNoControl, \
       In<Handle>, In<Handle>, In<OneKyControlEntryW_WN>, InOut<OneProcessorSideControlFullAssignDataW3_WN>) \
    OP(50, ControlGetIsControlArray, TwoWayStatus, RemoteViaNodeControlGetIsControlArray, kNoControl, In<Handle>, \
       Out<int32_t>) \
    OP(51, ControlUnassign, OneWay, RemoteViaNodeControlUnassign, kNoControl, In<Handle>, In<Handle>, In<bool>) \
    OP(52, ControlUnassignByFullPersistenceIDW, TwoWayStatus, RemoteViaNodeControlUnassignByFullPersistenceIDW, \
       kNoControl, In<Handle>, In<Text>, In<bool>) \
    OP(53, ControlUnassignThisRemoteSurfaceControl, TwoWayStatus, \
       RemoteViaNodeControlUnassignThisRemoteSurfaceControl, kNoControl, In<Handle>, In<Handle>) \
    OP(54, ControlGetAssignedMemberControlID, TwoWayStatus, RemoteViaNodeControlGetAssignedMemberControlID, \
       kNoControl, In<Handle>, Out<int32_t>) \
    OP(55, ControlGetHasPeer, TwoWayStatus, RemoteViaNodeControlGetHasPeer, kNoControl, In<Handle>, Out<bool>, \
       Out<int32_t>) \
    OP(56, ControlGetIsPeer, TwoWayStatus, RemoteViaNodeControlGetIsPeer, kNoControl, In<Handle>, Out<bool>, \
       Out<int32_t>) \
    OP(57, ControlGetPeerKnobCell, TwoWayStatus, RemoteViaNodeControlGetPeerKnobCell, kNoControl, In<Handle>, \
       Out<Handle>, Out<int32_t>) \
    OP(58, ControlGetHasChild, TwoWayStatus, RemoteViaNodeControlGetHasChild, kNoControl, In<Handle>, Out<bool>) \
    OP(59, ControlGetChildKnobCellArray, TwoWayStatus, RemoteViaNodeControlGetChildKnobCellArray, kNoControl, \
       In<Handle>, Out<Handle>) \
    OP(60, ControlSyncControl, OneWay, RemoteViaNodeControlSyncControl, kNoControl, In<Handle>) \
    OP(61, ControlSyncPrimitiveControl, OneWay, RemoteViaNodeControlSyncPrimitiveControl, kNoControl, In<Handle>, \
       In<int32_t>) \
    OP(62, ControlDoFullAssignToAllPrimitivesW, TwoWayStatus, RemoteViaNodeControlDoFullAssignToAllPrimitivesW, \
       kNoControl, In<Handle>, In<Handle>, In<int32_t>, InOut<Seq<OneControlAssignmentDataW>>, \
       InOut<Seq<OneControlAssignmentReplyW>>, In<int32_t>, In<Text>, InOut<Seq<AllAttributesForOneObjectW>>, \
       InOut<Seq<OneFullAttributeW>>, Out<Text>) \
    OP(63, ControlDoFullAssignToAllPrimitivesW2, TwoWayStatus, RemoteViaNodeControlDoFullAssignToAllPrimitivesW2, \
       kNoControl, In<Handle>, In<Handle>, In<int32_t>, InOut<Seq<OneControlAssignmentReplyW>>, In<int32_t>, \
       In<Text>, In<Bytes>, In<Seq<tOnePrimitveAssignmentData>>, Out<Text>) \
    OP(64, ControlGetBaseData, TwoWayStatus, RemoteViaNodeControlGetBaseData, kNoControl, In<Handle>, \
       InOut<OneKyControlBasicData>) \
    OP(65, ControlEngageChild, TwoWayStatus, RemoteViaNodeControlEngageChild, kNoControl, In<Handle>, In<int32_t>) \
    OP(66, ControlDisengageChild, TwoWayStatus, RemoteViaNodeControlDisengageChild, kNoControl, In<Handle>, \
       In<int32_t>) \
    OP(67, ControlAssignSurfControlArrayToThisProcControlArrayOneShot, TwoWayStatus, \
       RemoteViaNodeControlAssignSurfControlArrayToThisProcControlArrayOneShot, kNoControl, In<Handle>, \
       In<tControlArrayAssignSurfRequestData>, InOut<tControlArrayAssignProcReplyData>) \
    OP(68, ControlAssignProcControlArrayToThisSurfControlArrayOneShot, TwoWayStatus, \
       RemoteViaNodeControlAssignProcControlArrayToThisSurfControlArrayOneShot, kNoControl, In<Handle>, \
       In<tControlArrayAssignProcData_WN>, InOut<tControlArrayAssignSurfReply>) \
    OP(69, ControlTwoWayControlBackdoorCommand, TwoWayStatus, RemoteViaNodeControlTwoWayControlBackdoorCommand, \
       kNoControl, In<Handle>, In<int32_t>, In<BackdoorSendData>, InOut<BackdoorReplyData>) \
    OP(70, ControlOneWayControlBackdoorCommand, OneWay, RemoteViaNodeControlOneWayControlBackdoorCommand, \
       kNoControl, In<Handle>, In<int32_t>, In<BackdoorSendData>) \
    /* control operations */ \
    OP(71, ControlRefreshOnePrimitiveW, TwoWayStatus, RemoteViaNodeControlRefreshOnePrimitiveW, kNoControl, \
       In<Handle>, In<int32_t>, InOut<OneControlAssignmentDataW>, InOut<OneControlAssignmentReplyW>) \
    ADAPTED(72, ControlSend, OneWay, RemoteViaNodeControlSend, false, kNoControl, In<Handle>, \
            In<ControlSendDataW_WN>) \
    ADAPTED(73, ControlSend, OneWay, RemoteViaNodeControlSend, true, kNoControl, In<Handle>, \
            In<ControlSendDataW_WN>) \
    OP(74, ControlGraphDrawCurve, OneWay, RemoteViaNodeControlGraphDrawCurve, kNoControl, In<Handle>, In<int32_t>, \
       In<Seq<OnePoint>>) \
    OP(75, ControlSendInitialCurveAndPointStates, OneWay, RemoteViaNodeControlSendInitialCurveAndPointStates, \
       kNoControl, In<Handle>) \
    OP(76, ControlSetPrimitiveKnobSpecialSettings, OneWay, RemoteViaNodeControlSetPrimitiveKnobSpecialSettings, \
       kNoControl, In<Handle>, In<int32_t>, In<int32_t>, In<int32_t>) \
    OP(77, ControlWheelEventNotification, OneWay, RemoteViaNodeControlWheelEventNotification, kNoControl, \
       In<Handle>, In<int32_t>, In<int32_t>, In<float>) \
    OP(78, ControlTrackballEventNotification, OneWay, RemoteViaNodeControlTrackballEventNotification, kNoControl, \
       In<Handle>, In<int32_t>, In<int32_t>, In<int32_t>, In<float>) \
    OP(79, ControlFreezeControl, TwoWayStatus, RemoteViaNodeControlFreezeControl, kNoControl, In<Handle>, \
       Out<int32_t>) \
    OP(80, ControlThawControlRoundTrip, TwoWayStatus, RemoteViaNodeControlThawControlRoundTrip, kNoControl, \
       In<Handle>, Out<int32_t>) \
    OP(81, ControlThawControlOneWay, OneWay, RemoteViaNodeControlThawControlOneWay, kNoControl, In<Handle>) \
    OP(82, ControlReservedHandleQuery, TwoWayStatus, ReservedControlHandleQuery, kNoLookup, In<Handle>, \
       Out<int32_t>, InOut<Handles>) \
    /* knob-cell-array and control-browser queries */ \
    OP(83, ControlKcaBrsrGetKnobNumberingOrder, TwoWayStatus, RemoteViaNodeControlKcaBrsrGetKnobNumberingOrder, \
       kNoControl, In<Handle>, Out<int32_t>) \
    OP(84, ControlKcaBrsrGetPeerSubstituteSwitch, TwoWayStatus, RemoteViaNodeControlKcaBrsrGetPeerSubstituteSwitch, \
       kNoControl, In<Handle>, Out<int32_t>) \
    OP(85, ControlKcaBrsrGetPeerKnobCellByIndex, TwoWayStatus, RemoteViaNodeControlKcaBrsrGetPeerKnobCellByIndex, \
       kNoControl, In<Handle>, In<int32_t>, Out<Handle>) \
    OP(86, ControlKcaBrsrGetPeerKnobCellByID, TwoWayStatus, RemoteViaNodeControlKcaBrsrGetPeerKnobCellByID, \
       kNoControl, In<Handle>, In<int32_t>, Out<Handle>) \
    OP(87, ControlKcaBrsrGetChildKnobCellArrayByIndex, TwoWayStatus, \
       RemoteViaNodeControlKcaBrsrGetChildKnobCellArrayByIndex, kNoControl, In<Handle>, In<int32_t>, Out<Handle>) \
    OP(88, ControlKcaBrsrGetChildKnobCellArrayByID, TwoWayStatus, \
       RemoteViaNodeControlKcaBrsrGetChildKnobCellArrayByID, kNoControl, In<Handle>, In<int32_t>, Out<Handle>) \
    OP(89, ControlEngageChildIfOneExists, TwoWayStatus, RemoteViaNodeControlEngageChildIfOneExists, kNoControl, \
       In<Handle>, In<int32_t>, Out<bool>, Out<Handle>, InOut<tKnobCellArrayAssignData>, \
       InOut<tKnobCellArrayAssignData>) \
    OP(90, ControlKcaBrsrGetGroups, TwoWayStatus, RemoteViaNodeControlKcaBrsrGetGroups, kNoControl, In<Handle>, \
       InOut<Seq<OneKnobCellArrayGroupEntry>>) \
    OP(91, ControlKcaBrsrGetPages, TwoWayStatus, RemoteViaNodeControlKcaBrsrGetPages, kNoControl, In<Handle>, \
       InOut<Ints>) \
    OP(92, ControlKcaBrsrGetConfigPages, TwoWayStatus, RemoteViaNodeControlKcaBrsrGetConfigPages, kNoControl, \
       In<Handle>, InOut<Ints>) \
    OP(93, ControlKcaBrsrGetKCAData, TwoWayStatus, RemoteViaNodeControlKcaBrsrGetKCAData, kNoControl, In<Handle>, \
       InOut<tKnobCellArrayAssignData>) \
    OP(94, ControlKcaBrsrAssignToPeerControlArrayPage, TwoWayStatus, \
       RemoteViaNodeControlKcaBrsrAssignToPeerControlArrayPage, kNoControl, In<Handle>, In<Handle>, \
       In<Seq<tOneKyControlEntryLightWithPersID>>, In<int32_t>, In<int32_t>) \
    OP(95, ControlKcaBrsrAssignToTheseIndicesInPeerControlArray, TwoWayStatus, \
       RemoteViaNodeControlKcaBrsrAssignToTheseIndicesInPeerControlArray, kNoControl, In<Handle>, In<Handle>, \
       In<Seq<tOneKyControlEntryLightWithPersID>>, In<Ints>) \
    OP(96, ControlKcaBrsrAssignToTheseIDsInPeerControlArray, TwoWayStatus, \
       RemoteViaNodeControlKcaBrsrAssignToTheseIDsInPeerControlArray, kNoControl, In<Handle>, In<Handle>, \
       In<Seq<tOneKyControlEntryLightWithPersID>>, In<Ints>) \
    OP(97, ControlKcaSetAssignmentDetails, TwoWayStatus, RemoteViaNodeControlKcaSetAssignmentDetails, kNoControl, \
       In<Handle>, In<int32_t>, In<int32_t>) \
    OP(98, ControlMMBrsrGetMasterMeterType, TwoWayStatus, RemoteViaNodeControlMMBrsrGetMasterMeterType, \
       kNoControl, In<Handle>, Out<int32_t>) \
    OP(99, ControlSwitchBrsrGetSwitchMode, TwoWayStatus, RemoteViaNodeControlSwitchBrsrGetSwitchMode, kNoControl, \
       In<Handle>, Out<int32_t>) \
    OP(100, ControlDJSBrsrGetJoystick1Used, TwoWayStatus, RemoteViaNodeControlDJSBrsrGetJoystick1Used, kNoControl, \
       In<Handle>, Out<int32_t>) \
    /* processor operations */ \
    OP(101, ProcessorGetContainedControlHandles, TwoWayStatus, ReservedProcessorHandleQuery, kNoLookup, In<Handle>, \
       Out<int32_t>, InOut<Handles>) \
    OP(102, ProcessorGetContainedControlCount, TwoWayStatus, RemoteViaNodeProcessorGetContainedControlCount, \
       kNoProcessor, In<Handle>, Out<int32_t>) \
    OP(103, ProcessorGetOneContainedControlByIndex, TwoWayStatus, \
       RemoteViaNodeProcessorGetOneContainedControlByIndex, kNoProcessor, In<Handle>, In<int32_t>, Out<Handle>) \
    OP(104, ProcessorGetOneContainedControlByID, TwoWayStatus, RemoteViaNodeProcessorGetOneContainedControlByID, \
       kNoProcessor, In<Handle>, In<int32_t>, Out<Handle>) \
    OP(105, ProcessorGetAllContainedControls, TwoWayStatus, RemoteViaNodeProcessorGetAllContainedControls, \
       kNoProcessor, In<Handle>, InOut<Seq<OneKyControlEntryW_WN>>) \
    OP(106, ProcessorGetContainedControlByLayoutName, TwoWayStatus, \
       RemoteViaNodeProcessorGetContainedControlByLayoutName, kNoProcessor, In<Handle>, In<int32_t>, \
       InOut<OneKyControlEntryW_WN>) \
    OP(107, ProcessorGetContainedControlByControlType, TwoWayStatus, \
       RemoteViaNodeProcessorGetContainedControlByControlType, kNoProcessor, In<Handle>, In<int32_t>, \
       InOut<OneKyControlEntryW_WN>) \
    OP(108, ProcessorAssignToSurface, TwoWayStatus, RemoteViaNodeProcessorAssignToSurface, kNoProcessor, \
       In<Handle>, In<Handle>) \
    OP(109, ProcessorAssignToSurfaceEnhanced, TwoWayStatus, RemoteViaNodeProcessorAssignToSurfaceEnhanced, \
       kNoProcessor, In<Handle>, In<Handle>, In<Seq<OneKyControlEntryW_WN>>) \
    OP(110, ProcessorAssignSurfaceToThisProcessorOneShot, TwoWayStatus, \
       RemoteViaNodeProcessorAssignSurfaceToThisProcessorOneShot, kNoProcessor, In<Handle>, In<Handle>, \
       In<tProcAssignData>, InOut<tProcAssignReply>) \
    OP(111, ProcessorAssignControlToControlByPersistenceIDW, TwoWayStatus, \
       RemoteViaNodeProcessorAssignControlToControlByPersistenceIDW, kNoProcessor, In<Handle>, In<Handle>, \
       In<Text>) \
    OP(112, ProcessorUnassign, TwoWayStatus, RemoteViaNodeProcessorUnassign, kNoProcessor, In<Handle>, In<Handle>, \
       In<bool>) \
    OP(113, ProcessorUnassignByFullPersistenceIDW, TwoWayStatus, RemoteViaNodeProcessorUnassignByFullPersistenceIDW, \
       kNoProcessor, In<Handle>, In<Text>, In<bool>) \
    OP(114, ProcessorUnassignByNodeID, TwoWayStatus, RemoteViaNodeProcessorUnassignByNodeID, kNoLookup, \
       In<Handle>, In<int32_t>, In<bool>) \
    OP(115, ProcessorSyncProcessor, OneWay, RemoteViaNodeProcessorSyncProcessor, kNoProcessor, In<Handle>) \
    OP(116, ProcessorSend, OneWay, RemoteViaNodeProcessorSend, kNoProcessor, In<Handle>, In<ControlSendDataW_WN>) \
    OP(117, ProcessorTwoWayProcessorBackdoorCommand, TwoWayStatus, \
       RemoteViaNodeProcessorTwoWayProcessorBackdoorCommand, kNoProcessor, In<Handle>, In<int32_t>, \
       In<BackdoorSendData>, InOut<BackdoorReplyData>) \
    OP(118, ProcessorOneWayProcessorBackdoorCommand, OneWay, RemoteViaNodeProcessorOneWayProcessorBackdoorCommand, \
       kNoProcessor, In<Handle>, In<int32_t>, In<BackdoorSendData>) \
    /* node-wide transfer */ \
    OP(119, SendKnobMapSets, TwoWayStatus, ReceiveKnobMapSets, kNoLookup, In<int32_t>, In<Seq<KnobMapSetRecordW>>, \
       In<Seq<IdPair>>, In<Seq<KnobMapRecord>>, In<Seq<IdPair>>, In<Seq<KnobMapEntryRecordW>>, In<Seq<IdPair>>) \
    /* surface operations */ \
    OP(120, SurfaceGetContainedControlHandles, TwoWayStatus, ReservedSurfaceHandleQuery, kNoLookup, In<Handle>, \
       Out<int32_t>, InOut<Handles>) \
    OP(121, SurfaceGetContainedControlCount, TwoWayStatus, RemoteViaNodeSurfaceGetContainedControlCount, \
       kNoSurface, In<Handle>, Out<int32_t>) \
    OP(122, SurfaceGetOneContainedControlByIndex, TwoWayStatus, RemoteViaNodeSurfaceGetOneContainedControlByIndex, \
       kNoSurface, In<Handle>, In<int32_t>, Out<Handle>) \
    OP(123, SurfaceGetOneContainedControlByID, TwoWayStatus, RemoteViaNodeSurfaceGetOneContainedControlByID, \
       kNoSurface, In<Handle>, In<int32_t>, Out<Handle>) \
    OP(124, SurfaceGetAllContainedControls, TwoWayStatus, RemoteViaNodeSurfaceGetAllContainedControls, kNoSurface, \
       In<Handle>, InOut<Seq<OneKyControlEntryW_WN>>) \
    OP(125, SurfaceAssignProcessorToThisSurfaceOneShot, TwoWayStatus, \
       RemoteViaNodeSurfaceAssignProcessorToThisSurfaceOneShot, kNoSurface, In<Handle>, \
       In<tProcessorToSurfaceAssignData>, InOut<tProcessorToSurfaceAssignReply>) \
    OP(126, SurfaceTransferAttributesToSurface, TwoWayStatus, RemoteViaNodeSurfaceTransferAttributesToSurface, \
       kNoSurface, In<Handle>, In<Seq<OneFullAttributeW>>) \
    OP(127, SurfaceUnassign, TwoWayStatus, RemoteViaNodeSurfaceUnassign, kNoSurface, In<Handle>, In<Handle>, \
       In<bool>) \
    OP(128, SurfaceUnassignByFullPersistenceIDW, TwoWayStatus, RemoteViaNodeSurfaceUnassignByFullPersistenceIDW, \
       kNoSurface, In<Handle>, In<Text>, In<bool>) \
    OP(129, SurfaceUnassignByNodeID, TwoWayStatus, RemoteViaNodeSurfaceUnassignByNodeID, kNoLookup, In<Handle>, \
       In<int32_t>, In<bool>) \
    OP(130, SurfaceTwoWaySurfaceBackdoorCommand, TwoWayStatus, RemoteViaNodeSurfaceTwoWaySurfaceBackdoorCommand, \
       kNoSurface, In<Handle>, In<int32_t>, In<BackdoorSendData>, InOut<BackdoorReplyData>) \
    OP(131, SurfaceOneWaySurfaceBackdoorCommand, OneWay, RemoteViaNodeSurfaceOneWaySurfaceBackdoorCommand, \
       kNoSurface, In<Handle>, In<int32_t>, In<BackdoorSendData>) \
    OP(132, SurfaceSend, OneWay, RemoteViaNodeSurfaceSend, kNoSurface, In<Handle>, In<ControlSendDataW_WN>) \
    OP(133, SurfaceReservedHandleQuery, TwoWayStatus, ReservedSurfaceQuery, kNoLookup, In<Handle>, In<Handles>, \
       InOut<Handles>) \
    OP(134, SurfaceFreezeSurface, TwoWayStatus, RemoteViaNodeSurfaceFreezeSurface, kNoSurface, In<Handle>, \
       Out<int32_t>) \
    OP(135, SurfaceThawControlRoundTrip, TwoWayStatus, RemoteViaNodeSurfaceThawControlRoundTrip, kNoSurface, \
       In<Handle>, Out<int32_t>) \
    OP(136, SurfaceThawControlOneWay, OneWay, RemoteViaNodeSurfaceThawControlOneWay, kNoSurface, In<Handle>) \
    /* node-wide transfers */ \
    OP(137, SetMeterInfo, OneWay, SetOneMeterInfo, kNoLookup, In<OneMeterInfo>) \
    OP(138, SetAllMeterInfo, OneWay, SetAllMeterInfo, kNoLookup, In<Seq<OneMeterInfo>>) \
    OP(139, ChangeVisibility, OneWay, ChangeVisibilityFromPeer, kNoLookup, In<Seq<IdPair>>, In<Seq<IdPair>>) \
    OP(140, VisibilityChanged, OneWay, VisibilityNotification, kNoLookup, In<Seq<IdPair>>, \
       In<Seq<OneVisibilityRecord>>)
// clang-format on

}  // namespace KyDOF::Node
