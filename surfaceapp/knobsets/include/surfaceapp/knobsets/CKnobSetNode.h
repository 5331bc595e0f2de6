// CKnobSetNode: what a knob-set manager asks of the protocol node whose
// section it serves. The section that owns the manager supplies it; it is
// answered on the worker thread under the global application lock.
#pragma once

#include <cstdint>

class CKnobSetNode {
public:
    virtual ~CKnobSetNode() = default;

    // Whether the node manager still holds this node.
    virtual bool IsNodeLive() = 0;
    // Whether this node is the node manager's focused node.
    virtual bool IsFocusedNode() = 0;
    // A command to the node's library node (KyNode::KyNodeCommand); its status.
    virtual int32_t SendNodeCommand(int32_t command, int32_t value) = 0;
};
