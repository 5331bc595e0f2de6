#include "protocol/api/KyRelationshipManager.h"

void KyRelationshipManager::OnRelationshipMessage(int32_t, const DOF_RAZEV_Types::BackdoorSendData&) {}

void KyRelationshipManager::OnRelationshipRequest(const DOF_RAZEV_Types::BackdoorSendData&) {}
