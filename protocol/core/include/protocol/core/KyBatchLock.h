// KyBatchLock: the process-wide batch lock. The batching state of both sides
// and the periodic update thread's start and stop flags share it. It comes
// after the periodic update thread's creation lock and before its link-table
// lock.
#pragma once

#include "platform/KyLock.h"

KyLock& KyGetBatchLock();
