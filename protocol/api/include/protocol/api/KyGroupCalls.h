// KyGroupCalls: the group exports that read or fill a client's arrays of
// object pointers (8 bytes each).
#pragma once

#include <cstdint>

#include "platform/KyStringBuffer.h"

class KyGroupLegacy;

int32_t KyGroupAddMembersFrom(KyGroupLegacy& group, KyStringBuffer* objects);
int32_t KyGroupReplaceMembersFrom(KyGroupLegacy& group, KyStringBuffer* first, KyStringBuffer* second);
// The client wrappers of the processor and surface members; 62 dead.
int32_t KyGroupChannelStripMembersInto(KyGroupLegacy& group, KyStringBuffer* wrappers);
// The group members as client wrappers and groups; 62 dead.
int32_t KyGroupGroupMembersInto(KyGroupLegacy& group, KyStringBuffer* wrappers, KyStringBuffer* groups);
