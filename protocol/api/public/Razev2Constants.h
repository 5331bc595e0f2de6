/* Razev2Constants.h: the numbers the library and its clients exchange, by
 * name: statuses, the interface revision and thread priorities, event codes,
 * control and primitive kinds, value kinds and text lengths, attribute keys,
 * and the small codes some callbacks pass. Plain C, usable from C and C++;
 * Razev2Types.h includes it. A number without a name here travels as it is. */
#ifndef RAZEV2_CONSTANTS_H
#define RAZEV2_CONSTANTS_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* ---- Statuses: what every exported call and wrapper method answers (tERR).
 * Which call answers which is written beside each call. */
enum {
    kERR_Unsent = -1,                 /* a remote call was not sent: its peer is gone or offline */
    kERR_OK = 0,                      /* success */
    kERR_NotInitialized = 1,          /* the library is not started, or its start refused the priority */
    kERR_BadRevision = 2,             /* the interface revision is too new (27 or more) */
    kERR_AlreadyInitialized = 3,      /* Initialize while the library runs */
    kERR_NotRunning = 4,              /* Destroy while the library does not run */
    kERR_NotProvided = 5,             /* the operation is not provided, or the object's kind refuses it */
    kERR_ArgumentMissing = 6,         /* a required argument (object, list, table) is null */
    kERR_TableNotInitialized = 7,     /* the value table is not set up yet */
    kERR_TableAlreadyInitialized = 8, /* the value table is set up already */
    kERR_OutOfRange = 9,              /* an index, count, mode or value type out of range */
    kERR_UnknownKind = 10,            /* a kind the operation does not know, or a table of another value type */
    kERR_EqualEnds = 19,              /* interpolation between equal first and last values */
    kERR_NotFound = 20,               /* nothing matches the index, identity, name or text */
    kERR_AttributeOtherType = 21,     /* the attribute exists with the other value type */
    kERR_ObjectGone = 25,             /* the object behind the handle is no longer alive */
    kERR_BadBrowser = 26,             /* a browser handle is invalid or its remote query failed */
    kERR_RemoteFailed = 28,           /* a remote request failed, or an attach found no peer */
    kERR_TargetMissing = 29,          /* the object the operation acts on is missing */
    kERR_IsArray = 30,                /* a single-control operation called on an array */
    kERR_NotArray = 31,               /* an array operation called on a single control */
    kERR_AlreadyExists = 32,          /* an object of that name or identity exists */
    kERR_SharedTableRefuses = 34,     /* a received copy of a peer's shared table refuses a change */
    kERR_NotInThisState = 35,         /* not supported, or does not fit the object's state (not assigned...) */
    kERR_AlgorithmicTable = 37,       /* not allowed on an algorithmic table */
    kERR_NeedsAlgorithmicTable = 38,  /* needs an algorithmic table */
    kERR_PlainTableNeeded = 39,       /* an algorithmic table where a plain one is needed */
    kERR_NoObject = 41,               /* the object has no attribute store or implementation; a wrapper without one */
    kERR_OneEntryTwoEnds = 42,        /* interpolation over one entry with differing ends */
    kERR_AttachWhileFrozen = 43,      /* the remote node refused an attach: it is frozen */
    kERR_AttachRefused = 44,          /* the remote node's program refused an attach (answer to kEVT_NODE_SurfaceID) */
    kERR_BindNoResult = 45,           /* wrapper library: the method's export is missing (preset answer) */
    kERR_BindNoLibrary = 46,          /* wrapper library: libRazev2.so could not be loaded */
    kERR_BindNoExport = 47,           /* wrapper library: the loaded library lacks the export */
    kERR_KnobCellTaken = 56,          /* the knob cell belongs to another array */
    kERR_AlgorithmicRequest = 57,     /* a value request on an algorithmic table */
    kERR_WrongObjectKind = 58,        /* the object is not of a kind the operation accepts */
    kERR_AlreadyMember = 60,          /* the object is already a member */
    kERR_Released = 62                /* the object has been released */
};

/* ---- Starting the library (RazevManager::Initialize). */
enum {
    /* The interface revision every client of this library passes. */
    kRazevInterfaceRevision = 26,
    /* The library build number the V21 start takes third (not read). */
    kRazevBuildNumber = 6865161,
    /* Thread priorities (0 to 5) for the threads the library starts for the
     * process's nodes: an application passes 2, a surface program 3. */
    kRazevPriorityApplication = 2,
    kRazevPrioritySurface = 3
};

/* ---- Event codes: the first argument of every node, processor and surface
 * callback. The V21 callback forms pass it as a plain int32_t. */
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
    /* A surface node asks to attach: the first record holds its class and
     * type texts; answer kERR_OK to accept, kERR_AttachRefused to refuse. */
    kEVT_NODE_SurfaceID = 48,
    kEVT_NODE_PostPreferences = 49,
    kEVT_NODE_Reserved_3 = 50,
    kEVT_RazevReserved_CommandProcThaw = 51,
    /* A group of the peer node changed: the group's name, then one of the
     * kRazevGroup... kinds below. */
    kEVT_NODE_GroupChanged = 53,
    kEVT_TestEvent = 55,
    kEVT_OneWayBackdoorCommand5 = 56,
    kEVT_PrimitiveNotification = 57,
    /* Knob-map sets, maps and entries received from the peer node. */
    kEVT_KnobMapSetAdded = 58,
    kEVT_KnobMapSetRemoved = 59,
    kEVT_KnobMapAdded = 60,
    kEVT_KnobMapRemoved = 61,
    kEVT_KnobMapEntryAdded = 62,
    kEVT_KnobMapEntryRemoved = 63,
    kEVT_MeterInfoChanged = 64,
    kEVT_NODE_VisibilityChanged = 65
};

/* The kinds kEVT_NODE_GroupChanged passes second. */
enum {
    kRazevGroupCreated = 2,
    kRazevGroupDestroyed = 4,
    kRazevAllGroupsDestroyed = 5,
    kRazevGroupActiveChanged = 10,
    kRazevGroupNameChanged = 11,
    kRazevGroupMembersChanged = 12,
    kRazevGroupMembersRemoved = 13,
    kRazevGroupMasterSet = 14
};

/* How a surface control callback names its control: alone, or as a member
 * of an array. */
enum { kRazevControlAlone = 1, kRazevControlArrayMember = 2 };

/* The kinds of object tKyDeleterCallback reports. */
enum {
    kRazevDeletedKnobMapSet = 0,
    kRazevDeletedKnobMap = 1,
    kRazevDeletedKnobMapEntry = 2,
    kRazevDeletedRelationshipManager = 3
};

/* ---- Control kinds (a control's and a control browser's type). */
#ifdef __cplusplus
enum tCTL : int32_t {
#else
typedef int32_t tCTL;
enum {
#endif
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
    kCTL_None = 18
};

/* ---- Primitive kinds (the primitive type of primitive callbacks). */
#ifdef __cplusplus
enum tPRM : uint8_t {
#else
typedef uint8_t tPRM;
enum {
#endif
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
    /* A primitive whose kind has not stored its own number yet. */
    kPRM_Unset = 14
};

/* ---- Value kinds of a value table (a primitive's Initialize). */
#ifdef __cplusplus
enum tTYP : int32_t {
#else
typedef int32_t tTYP;
enum {
#endif
    kTYP_Integer = 0,
    kTYP_Float = 1,
    kTYP_Text = 2,
    kTYP_AlgorithmicInteger = 3,
    kTYP_AlgorithmicFloat = 4,
    kTYP_AlgorithmicText = 5
};

/* Which text of a table entry a text read gives (any other value: the full one). */
#ifdef __cplusplus
enum tSTRLEN : int32_t {
#else
typedef int32_t tSTRLEN;
enum {
#endif
    kSTRLEN_Short = 0,
    kSTRLEN_Medium = 1,
    kSTRLEN_Full = 2
};

/* ---- Attribute keys every object carries (GetAttributeUint32...). */
#ifdef __cplusplus
enum tATRIBID : int32_t {
#else
typedef int32_t tATRIBID;
enum {
#endif
    kATR_TUID = 0,
    kATR_SimpleFriendlyName = 1,
    kATR_FullFriendlyName = 2,
    kATR_SimplePersistenceID = 3,
    kATR_FullPersistenceID = 4,
    kATR_SimpleUserVisibleName = 5,
    kATR_FullUserVisibleName = 6,
    kATR_SimpleInternalName = 7,
    kATR_FullInternalName = 8,
    kATR_HostName = 9,
    kATR_IPAddress = 10,
    kATR_SurfaceIsVisible = 11,
    kATR_SurfaceControlIsVisible = 12,
    kATR_RazevObjectType = 13,
    kATR_SpecificObjectType = 14,
    kATR_RazevObjectID = 15,
    kATR_LastKnownKey = 98
};

#ifdef __cplusplus
}
#endif

#endif /* RAZEV2_CONSTANTS_H */
