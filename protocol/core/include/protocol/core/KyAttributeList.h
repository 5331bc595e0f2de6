// KyApplyAttributeList: stores a list of attribute records that another
// node sent into an attribute store, without notification: text keys
// whatever the key, numeric keys only where the store lets a peer set them.
#pragma once

#include <vector>

#include "dof_comm/AttributeRecords.h"

class KyAttributes;

void KyApplyAttributeList(KyAttributes& store, const std::vector<DOF_RAZEV_Types::OneFullAttributeW>& records);
