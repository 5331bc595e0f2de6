// ImplKyContainerObject: what processors and surfaces share as containers of
// controls: the contained controls under the object lock, the full names
// built from the node's prefixes and passed on to the controls, the node
// binding passed on to the controls, the lookups that other nodes ask of
// the container, and the receiving side of a relayed attribute change.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "dof_comm/ControlRecords.h"
#include "dof_comm/SendRecords.h"
#include "protocol/core/ImplKyObject.h"
#include "protocol/core/KyStatus.h"
#include "protocol/model/KyControlContainer.h"
#include "protocol/model/KyHolderClient.h"
#include "protocol/model/KyObjectNames.h"

class ImplKyContainerObject : public ImplKyObject {
public:
    // The backdoor command and codes with which a processor freezes and
    // thaws its surfaces.
    static constexpr int32_t kBackdoorSurfaceCommand = 2;
    static constexpr int32_t kBackdoorFreezeCode = 20;
    static constexpr int32_t kBackdoorThawCode = 22;

    // objectType: attribute 13 (2 processor, 3 surface); lockName: the
    // object lock's name.
    ImplKyContainerObject(int32_t objectType, const std::string& lockName);
    ~ImplKyContainerObject() override;

    // ---- Names: client setters and the node's prefixes ----
    int32_t SetSimpleFriendlyName(const tString& name);
    int32_t SetUserVisibleName(const tString& name);
    int32_t SetPersistenceID(const tString& name);
    void SetNodePersistencePrefix(const tString& prefix);
    void SetNodeFriendlyNamePrefix(const tString& prefix);
    void SetNodeInternalNamePrefix(const tString& prefix);
    void SetNodeUserVisibleNamePrefix(const tString& prefix);

    // ---- Contained controls ----
    int32_t GetContainedControls(std::vector<KyContainerControl*>& controls);
    int32_t CountControls(int32_t& count);
    // KyStatus::kOutOfRange (9) with the remote handle cleared outside 0 to count - 1.
    int32_t ControlHandleAt(int32_t index, tRemoteHandleSpec& control);
    int32_t DescribeControls(std::vector<DOF_RAZEV_Types::OneKyControlEntryW_WN>& controls);
    KyLock* GetContainerLock() { return &m_controls.Lock(); }
    KyControlContainer& Controls() { return m_controls; }

    // ---- Node binding, passed on to the controls ----
    void ResolveNodeId() override;
    void OnNodeChanged(DOF_KyAppNode* node, uint32_t nodeId) override;

protected:
    // The first steps of adding a control: attached to the container's
    // node, given the container's full persistence ID and user-visible name;
    // the entry to append.
    std::unique_ptr<KyContainedControl> PrepareControl(KyContainerControl& control);
    // A relayed attribute change addressed to this side (word 0 equal to
    // receiver): stored, counted and, when it is to be raised, logged as
    // "<callback>( <event>, ... ) impl <kind>: ..." and raised to client as
    // the container's event, unless the container has no client object.
    void RaiseAttributeChange(const DOF_RAZEV_Types::ControlSendDataW_WN& data, int32_t receiver, const char* callback,
                              const char* kind, KyHolderClient& client, bool hasClient);

private:
    void PassNameToControls(KyNameFamily family, const tString& full);

    KyControlContainer m_controls;
    // Written under the object lock.
    KyObjectNames m_names;
};

// A container that answers the control lookups of its operations class
// (ImplKyProcessorOperations, ImplKySurfaceOperations), which other nodes
// reach through the node.
template <class Operations>
class ImplKyContainerWith : public ImplKyContainerObject, public Operations {
public:
    using ImplKyContainerObject::ImplKyContainerObject;

    int32_t GetContainedControlCount(int32_t& count) override { return CountControls(count); }
    int32_t GetOneContainedControlByIndex(int32_t index, tRemoteHandleSpec& control) override
    {
        return ControlHandleAt(index, control);
    }
    // 0, the remote handle untouched: controls are not looked up by id here.
    int32_t GetOneContainedControlByID(int32_t, tRemoteHandleSpec&) override { return 0; }
    int32_t GetAllContainedControls(std::vector<DOF_RAZEV_Types::OneKyControlEntryW_WN>& controls) override
    {
        return DescribeControls(controls);
    }
};
