// CCommandInternalNodes: what the internal commands ask of the protocol
// nodes: the node serving a control's section, its layouts and its
// read/write-all state. The node manager installs one while it exists;
// callers hold the global application lock.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

class CKyNodeQV2;
class CQVSurfaceControl;

class CCommandInternalNodes {
public:
    // A connection to a node notification; destroying it disconnects.
    class Connection {
    public:
        virtual ~Connection() = default;
    };

    virtual ~CCommandInternalNodes() = default;

    // The node serving the surface of the first section above control (or
    // control itself), null when there is none.
    virtual CKyNodeQV2* FindNode(CQVSurfaceControl* control) = 0;
    // Whether node is one of the manager's registered nodes.
    virtual bool IsRegistered(const CKyNodeQV2* node) = 0;
    // For a layout of the node: its name into name and its used flag; true,
    // name left alone, for any other index.
    virtual bool GetLayoutName(CKyNodeQV2& node, int32_t layout, std::u16string& name) = 0;
    virtual int32_t CurrentLayout(CKyNodeQV2& node) = 0;
    // Applies the layout to the strips (mode 2), then activates the node.
    virtual void RecallLayout(CKyNodeQV2& node, int32_t layout) = 0;
    virtual bool IsReadWriteAllOn(CKyNodeQV2& node) = 0;
    virtual void ToggleReadWriteAll(CKyNodeQV2& node) = 0;
    // Null when there is nothing to connect to (a layout outside the list).
    virtual std::unique_ptr<Connection> ConnectReadWriteAllChanged(CKyNodeQV2& node,
                                                                   std::function<void()> listener) = 0;
    virtual std::unique_ptr<Connection> ConnectLayoutChanged(CKyNodeQV2& node, int32_t layout,
                                                             std::function<void()> listener) = 0;
    // The focused node's layouts (0 and empty without a focused node).
    virtual int32_t FocusedLayoutCount() = 0;
    virtual std::u16string FocusedLayoutName(int32_t layout) = 0;
};
