// Finding an attached surface node by its persistence ID. The whole ID is
// compared: a node attaching as "Unit" must not take the record of "Unit2".
#pragma once

#include <algorithm>

#include "protocol/nodes/DOF_KyNodeBrowser.h"

// The first record in [first, last) whose persistence ID is text; last when
// there is none.
template <class Iterator>
Iterator FindAttachedByPersistencePrefix(const tString& text, Iterator first, Iterator last)
{
    return std::find_if(first, last, [&](const KyAttachedNode& node) { return node.persistenceId == text; });
}
