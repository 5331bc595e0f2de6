// KyRelationshipManagerCalls: the relationship-manager exports that hand out
// groups (a client wrapper and a group handle, both null when nothing is
// found) or fill a client's arrays of pointers.
#pragma once

#include <cstdint>

#include "platform/KyStringBuffer.h"
#include "platform/TString.h"

class KyRelationshipManager;

int32_t KyRelationshipManagerCreateGroupOut(KyRelationshipManager& manager, const tString& name, void*& clientWrapper,
                                            void*& group);
int32_t KyRelationshipManagerGroupByNameOut(KyRelationshipManager& manager, const tString& name, void*& clientWrapper,
                                            void*& group);
int32_t KyRelationshipManagerGroupByPersistenceIDOut(KyRelationshipManager& manager, const tString& id,
                                                     void*& clientWrapper, void*& group);
int32_t KyRelationshipManagerMastersChildGroupOut(KyRelationshipManager& manager, void* master, void*& clientWrapper,
                                                  void*& group);
// Every group: client wrappers and groups; 0.
int32_t KyRelationshipManagerAllGroupsInto(KyRelationshipManager& manager, KyStringBuffer* wrappers,
                                           KyStringBuffer* groups);
// The client wrapper of the first group holding object; 20 and the array
// untouched when none does.
int32_t KyRelationshipManagerContainingGroupsInto(KyRelationshipManager& manager, void* object,
                                                  KyStringBuffer* wrappers);
