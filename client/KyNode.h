// The wrapper of a protocol node, the client's presence on the network: a
// client derives from it and receives node events through OnCallback.
#pragma once

#include "client/KyCommon.h"

class KyNode : public KyCommon {
public:
    // Creates the library node, which keeps this wrapper's address.
    KyNode();
    // Destroys the library node when there is one.
    ~KyNode() override;
};
