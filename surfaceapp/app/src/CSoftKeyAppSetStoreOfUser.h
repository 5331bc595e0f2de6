// CSoftKeyAppSetStoreOfUser: the soft-key bank model's store answered by
// the process's command-set manager (none while there is no manager).
#pragma once

#include <memory>

#include "surfaceapp/units/base/CSoftKeyAppSetStore.h"

std::shared_ptr<CSoftKeyAppSetStore> MakeSoftKeyAppSetStore();
