// CNodeBanking: what the node's unit-list reactions and callbacks ask of the
// channel table that banks the node's strips across the units' channels.
// The table implements it; a node without one banks nothing.
#pragma once

#include <cstdint>

class CNodeBanking {
public:
    // The main assignment of a channel.
    struct ChannelView {
        bool assigned = false;
        bool followsAttention = false;
        // The strip the channel shows; -1 for none.
        int32_t strip = -1;
    };

    virtual ~CNodeBanking();
    // On the worker thread under the global application lock.
    virtual ChannelView MainAssignment(int32_t channel) = 0;
    virtual void SetBankTo(int32_t a, int32_t b) = 0;
};
