// Node messages: the codes that one node sends another through the
// node-browser's one-way message method, and the records they carry (the
// four leading integers, the text list and the integer list of a
// BackdoorSendData; whatever a message does not name stays empty or 0).
#pragma once

#include <array>
#include <cstdint>

#include "dof_comm/SendRecords.h"
#include "protocol/core/KyAttributeOwner.h"

enum tKyNodeMessage : int32_t {
    kNMSG_BankingOffset = 8,     // values 1, 2: the offsets
    kNMSG_CommandProcThaw = 9,   // text 0
    kNMSG_AttributeChange = 10,  // see MakeAttributeChangeMessage
    kNMSG_NodeEvent = 11,        // values 1 to 3: event code and two numbers
    kNMSG_TestEvent = 13,        // values 1 to 3
    kNMSG_RelMgrFirst = 14,      // 14, 15, 17: the relationship manager's own records
    kNMSG_RelMgrSecond = 15,
    kNMSG_RelMgrThird = 17,
    kNMSG_NodeEventOther = 54,       // as 11
    kNMSG_PostPreferencesOn = 1000,  // nothing set
    kNMSG_PostPreferencesOff = 1001,
};

DOF_RAZEV_Types::BackdoorSendData MakeBankingOffsetMessage(int32_t a, int32_t b);
DOF_RAZEV_Types::BackdoorSendData MakeNodeEventMessage(int32_t event, int32_t a, int32_t b);
DOF_RAZEV_Types::BackdoorSendData MakeTestEventMessage(const std::array<int32_t, 3>& values);

// Message 10: values 1 to 3 = change kind, key-is-string, value-is-string;
// texts = key text, value text; integers = key, value.
DOF_RAZEV_Types::BackdoorSendData MakeAttributeChangeMessage(const AttributeChangeData& change);
// The change that a message 10 carries (object type and notify 1, as every
// node-level change record); false, change untouched, when the message holds
// fewer than two texts or fewer than two integers.
bool ReadAttributeChangeMessage(const DOF_RAZEV_Types::BackdoorSendData& message, AttributeChangeData& change);
