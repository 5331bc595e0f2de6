/*
 * Lets the internal commands find nodes and work their layouts and read/write-all state without
 * knowing the node manager. A command gets its node from a surface control through FindNode, or
 * asks about the focused node, and the calls are passed on to that node or its layouts. The
 * manager is held by reference, so it must outlive this object's use.
 */
#include "CInternalCommandNodes.h"

#include <algorithm>
#include <utility>

#include "surfaceapp/controls/CQVSurfaceControl.h"
#include "surfaceapp/model/CQV2SurfaceSection.h"
#include "surfaceapp/node/CKyNodeManager.h"
#include "surfaceapp/node/CKyNodeQV2.h"
#include "surfaceapp/node/CNodeLayouts.h"

namespace {

// Owns the event connection on behalf of the command, which sees only the abstract type and ends
// the connection's life by destroying this object.
class NodeConnection : public CCommandInternalNodes::Connection {
public:
    explicit NodeConnection(CNodeEventConnection connection) : connection_(std::move(connection)) {}

private:
    CNodeEventConnection connection_;
};

class InternalCommandNodes : public CCommandInternalNodes {
public:
    explicit InternalCommandNodes(CKyNodeManager& manager) : manager_(manager) {}

    CKyNodeQV2* FindNode(CQVSurfaceControl* control) override
    {
        // Climbs from the control to the section that contains it. If the chain runs out, control
        // is null, the cast gives null, and no node is found.
        while (control != nullptr && control->GetType() != CQVSurfaceControl::kTypeSection)
            control = control->GetParent();
        const auto* section = dynamic_cast<CQV2SurfaceSection*>(control);
        // Asked first because GetNodeForUnit falls back to surface group 0 for an unknown unit,
        // which would give the command another unit's node.
        if (section == nullptr || !manager_.HasNodeForUnit(section->GetRegistrationIndex()))
            return nullptr;
        return manager_.GetNodeForUnit(section->GetRegistrationIndex());
    }
    // The pointer is only compared, never followed, so a command can ask about a node that may
    // have been deleted since.
    bool IsRegistered(const CKyNodeQV2* node) override
    {
        const std::vector<CKyNodeQV2*> nodes = manager_.Nodes();
        return node != nullptr && std::find(nodes.begin(), nodes.end(), node) != nodes.end();
    }
    bool GetLayoutName(CKyNodeQV2& node, int32_t layout, std::u16string& name) override
    {
        return node.Layouts().GetLayoutName(layout, name);
    }
    int32_t CurrentLayout(CKyNodeQV2& node) override { return node.Layouts().CurrentLayout(); }
    void RecallLayout(CKyNodeQV2& node, int32_t layout) override
    {
        node.Layouts().AssignStrips(layout, CNodeLayouts::kRecallNotifyApplication);
        node.Activate();
    }
    bool IsReadWriteAllOn(CKyNodeQV2& node) override { return node.IsReadWriteAllOn(); }
    void ToggleReadWriteAll(CKyNodeQV2& node) override { node.ToggleReadWriteAll(); }
    std::unique_ptr<Connection> ConnectReadWriteAllChanged(CKyNodeQV2& node, std::function<void()> listener) override
    {
        return std::make_unique<NodeConnection>(node.ConnectReadWriteAllChanged(std::move(listener)));
    }
    std::unique_ptr<Connection> ConnectLayoutChanged(CKyNodeQV2& node, int32_t layout,
                                                     std::function<void()> listener) override
    {
        CNodeEventConnection connection = node.Layouts().ConnectLayoutChanged(layout, std::move(listener));
        // Null tells the caller that the layout could not be listened to, instead of handing out
        // an object with a dead connection.
        if (!connection.Connected())
            return nullptr;
        return std::make_unique<NodeConnection>(std::move(connection));
    }
    int32_t FocusedLayoutCount() override
    {
        return manager_.GetFocusedNode() != nullptr ? CNodeLayouts::kSlotCount : 0;
    }
    std::u16string FocusedLayoutName(int32_t layout) override
    {
        // Stays empty when no node has the focus.
        std::u16string name;
        if (CKyNodeQV2* node = manager_.GetFocusedNode(); node != nullptr)
            node->Layouts().GetLayoutName(layout, name);
        return name;
    }

private:
    CKyNodeManager& manager_;
};

}  // namespace

std::shared_ptr<CCommandInternalNodes> MakeInternalCommandNodes(CKyNodeManager& manager)
{
    return std::make_shared<InternalCommandNodes>(manager);
}
