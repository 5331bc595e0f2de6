// WrapperListing: what a surface program sees of an application's node,
// written as one JSON value: every processor with its names and the
// attributes asked for, every control with its ids, type, name and layout
// pairs, and of every array its members, pages, peers and child arrays.
// Every browser it receives is ended before it returns.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "client/KyNodeBrowser.h"

namespace WrapperPeer {

// The processors of the browsed node as a JSON array; status: the first
// list call that did not answer 0 (the listing goes on past it).
std::string ListProcessors(KyNodeBrowser& node, const std::vector<uint32_t>& keys, int32_t& status);

}  // namespace WrapperPeer
