// The numbers that the protocol's client callbacks and objects share: the
// event codes (tEVT) passed first to every client callback, the control
// types (tCTL) and the primitive types (tPRM). Value types (tTYP) and text
// lengths (tSTRLEN) live with the value table (KyPrimitiveTableRecord.h).
#pragma once

#include <cstdint>

enum tEVT : int32_t {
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
    kEVT_NODE_VisibilityChanged = 65,
};

enum tCTL : int32_t {
    kCTL_AutomationStatus = 0,
    kCTL_BitmapDisplay = 1,
    kCTL_Fader = 2,
    kCTL_Graph = 3,
    kCTL_Joystick = 4,
    kCTL_DualJoystick = 5,
    kCTL_Knob = 6,
    kCTL_KnobCell = 7,
    kCTL_KnobCellArray = 8,
    kCTL_Led = 9,
    kCTL_Meter = 10,
    kCTL_MultiMeter = 11,
    kCTL_Slider = 12,
    kCTL_Switch = 13,
    kCTL_SwitchArray = 14,
    kCTL_TextDisplay = 15,
    kCTL_Trackball = 16,
    kCTL_Wheel = 17,
    kCTL_None = 18,
};

enum tPRM : uint8_t {
    kPRM_AutomationStatus = 0,
    kPRM_BitmapDisplay = 1,
    kPRM_Graph = 2,
    kPRM_Joystick = 3,
    kPRM_Knob = 4,
    kPRM_Led = 5,
    kPRM_Meter = 6,
    kPRM_Slider = 7,
    kPRM_Switch = 8,
    kPRM_TextDisplay = 10,
    kPRM_Trackball = 12,
    kPRM_Wheel = 13,
    // A primitive whose kind has not stored its own number yet.
    kPRM_Unset = 14,
};
