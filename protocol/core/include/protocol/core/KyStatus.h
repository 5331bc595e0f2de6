// KyStatus: every status the protocol's operations answer, one name per
// value. The statuses clients see keep the public numbers of Razev2Constants.h
// (kERR_...); the few that stay between the library's own parts (an attribute
// store's text value, a missing shared table, a node's refusals of a data
// transfer or an engagement, an AppSet file's failures) are numbered here
// alone. The names convert to the int32_t that every operation answers.
#pragma once

#include <cstdint>
#include "protocol/api/public/Razev2Constants.h"

namespace KyStatus {
enum Value : int32_t {
    kUnsent = kERR_Unsent,
    kOK = kERR_OK,
    kNotInitialized = kERR_NotInitialized,
    kBadRevision = kERR_BadRevision,
    kAlreadyInitialized = kERR_AlreadyInitialized,
    kNotRunning = kERR_NotRunning,
    kNotProvided = kERR_NotProvided,
    kArgumentMissing = kERR_ArgumentMissing,
    kTableNotInitialized = kERR_TableNotInitialized,
    kTableAlreadyInitialized = kERR_TableAlreadyInitialized,
    kOutOfRange = kERR_OutOfRange,
    kUnknownKind = kERR_UnknownKind,
    kEqualEnds = kERR_EqualEnds,
    kNotFound = kERR_NotFound,
    kAttributeOtherType = kERR_AttributeOtherType,
    // An attribute store's text value read as a number.
    kValueIsText = 23,
    // A primitive's assignment names a shared table that is not (or no longer)
    // registered.
    kSharedTableMissing = 27,
    kObjectGone = kERR_ObjectGone,
    kBadBrowser = kERR_BadBrowser,
    kRemoteFailed = kERR_RemoteFailed,
    kTargetMissing = kERR_TargetMissing,
    kIsArray = kERR_IsArray,
    kNotArray = kERR_NotArray,
    kAlreadyExists = kERR_AlreadyExists,
    // A data send larger than the bytes sent, or a data request whose client
    // block is larger than it said.
    kBadSize = 33,
    kSharedTableRefuses = kERR_SharedTableRefuses,
    kNotInThisState = kERR_NotInThisState,
    kAlgorithmicTable = kERR_AlgorithmicTable,
    kNeedsAlgorithmicTable = kERR_NeedsAlgorithmicTable,
    kPlainTableNeeded = kERR_PlainTableNeeded,
    // A child engagement that the application refused.
    kEngageRefused = 40,
    kNoObject = kERR_NoObject,
    kOneEntryTwoEnds = kERR_OneEntryTwoEnds,
    kAttachWhileFrozen = kERR_AttachWhileFrozen,
    kAttachRefused = kERR_AttachRefused,
    kBindNoResult = kERR_BindNoResult,
    kBindNoLibrary = kERR_BindNoLibrary,
    kBindNoExport = kERR_BindNoExport,
    // An AppSet file: without its AppSet node; with an empty path or XML that
    // is not well formed; not opened; not read; written short.
    kAppSetMissingNode = 50,
    kAppSetNotLoaded = 51,
    kFileNotOpened = 52,
    kFileNotRead = 53,
    kAppSetShortWrite = 54,
    kKnobCellTaken = kERR_KnobCellTaken,
    kAlgorithmicRequest = kERR_AlgorithmicRequest,
    kWrongObjectKind = kERR_WrongObjectKind,
    kAlreadyMember = kERR_AlreadyMember,
    kReleased = kERR_Released,
};
}  // namespace KyStatus
