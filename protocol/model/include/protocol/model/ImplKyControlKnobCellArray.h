// ImplKyControlKnobCellArray: the knob-cell array kind. Besides the member
// bookkeeping every control array has, it keeps the array's page breaks and
// configuration page breaks (ascending), its knob-cell order, answers the
// peer and child queries of remote nodes, engages a cell's child for them,
// and assigns chosen members (by index, or the first page) to a peer array.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <vector>

#include "dof_comm/NodeTypes.h"
#include "platform/KyLock.h"
#include "protocol/model/ImplKyControlKinds.h"
#include "protocol/nodes/ImplKyControlKnobCellArrayOperations.h"

class ImplKyControlKnobCellArray : public ImplKyControlKind<kCTL_KnobCellArray>,
                                   public ImplKyControlKnobCellArrayOperations {
public:
    // The node's integer attribute that makes every engagement ask the
    // application, child or not.
    static constexpr int32_t kAttrNodeEngageAlways = 68;

    explicit ImplKyControlKnobCellArray(KyControlLegacy* clientControl, KyControlClient* client = nullptr);
    ~ImplKyControlKnobCellArray() override;

    // ---- Page breaks (the client's) ----
    // Inserts the break before the first greater one; equal breaks stand
    // twice.
    int32_t NewPage(uint32_t pageBreak);
    int32_t NewConfigPage(uint32_t pageBreak);
    int32_t GetPages(std::vector<uint32_t>& pages);
    int32_t GetConfigPages(std::vector<uint32_t>& pages);
    int32_t SetKnobCellOrder(int32_t order);
    int32_t GetKnobCellOrder(int32_t& order);
    // Processor side only: drops every break above lastMember (the greatest
    // ordinary member id left after a removal).
    void PrunePages(uint32_t lastMember) override;
    // Slot 14: also keeps the node id that the queries of remote nodes name
    // the peer and the child by.
    void OnNodeChanged(DOF_KyAppNode* node, uint32_t nodeId) override;

    // ---- What remote nodes ask (node methods 83 to 97) ----
    int32_t GetKnobNumberingOrder(int32_t& order) override;
    int32_t GetPeerSubstituteSwitch(int32_t& id) override;
    int32_t GetPeerKnobCellByIndex(int32_t index, KyDOF::Node::Handle& peer) override;
    // 20 for a member id the array lacks; 0 with a cleared handle when the
    // cell has no live peer.
    int32_t GetPeerKnobCellByID(int32_t memberId, KyDOF::Node::Handle& peer) override;
    int32_t GetChildKnobCellArrayByIndex(int32_t index, KyDOF::Node::Handle& child) override;
    // 0 with a cleared handle for a member id the array lacks or a cell
    // without a live child.
    int32_t GetChildKnobCellArrayByID(int32_t memberId, KyDOF::Node::Handle& child) override;
    // Engages the cell's child (asking the application through the
    // processor array when the cell has no child or the node asks always)
    // and describes this array and the child. 20 for an unknown member, a
    // failed engagement or a child that is gone or no knob-cell array; 35
    // without a node; 35 and 40 from the engagement pass on.
    int32_t EngageChildIfOneExists(int32_t memberId, bool& engaged, KyDOF::Node::Handle& child,
                                   KyDOF::Node::tKnobCellArrayAssignData& mine,
                                   KyDOF::Node::tKnobCellArrayAssignData& childData) override;
    int32_t GetGroups(KyDOF::Node::Seq<KyDOF::Node::OneKnobCellArrayGroupEntry>& groups) override;
    int32_t GetPages(KyDOF::Node::Ints& pages) override;
    int32_t GetConfigPages(KyDOF::Node::Ints& pages) override;
    int32_t GetKCAData(KyDOF::Node::tKnobCellArrayAssignData& data) override;
    // Processor side: pushes the members that the page selects to the peer
    // array (only page 0 of the ordinary pages selects any). 29 when
    // refused; the peer's answer otherwise.
    int32_t AssignToPeerControlArrayPage(const KyDOF::Node::Handle& peer,
                                         const KyDOF::Node::Seq<KyDOF::Node::tOneKyControlEntryLightWithPersID>& remote,
                                         int32_t page, int32_t pageKind) override;
    // The same for the members at the given indices (paired with the peer's
    // members at the same indices).
    int32_t AssignToTheseIndicesInPeerControlArray(
        const KyDOF::Node::Handle& peer, const KyDOF::Node::Seq<KyDOF::Node::tOneKyControlEntryLightWithPersID>& remote,
        const KyDOF::Node::Ints& indices) override;
    int32_t AssignToTheseIDsInPeerControlArray(
        const KyDOF::Node::Handle& peer, const KyDOF::Node::Seq<KyDOF::Node::tOneKyControlEntryLightWithPersID>& remote,
        const KyDOF::Node::Ints& ids) override;
    int32_t SetAssignmentDetails(int32_t first, int32_t second) override;

private:
    // Pushes the members at the positions that selects names (below the
    // pairing count) to the peer array.
    int32_t AssignSelected(const KyDOF::Node::Handle& peer,
                           const KyDOF::Node::Seq<KyDOF::Node::tOneKyControlEntryLightWithPersID>& remote,
                           const std::function<bool(size_t)>& selects);
    // Whether the page holds the member at position.
    bool PageSelects(size_t position, int32_t page, int32_t pageKind);
    // out names the object of handle (this array's node id) when the handle
    // still names it; cleared otherwise.
    void NameLive(KyObjectHandle handle, const ImplKyControl* object, KyDOF::Node::Handle& out);

    // The node id as the queries of remote nodes read it: written by the
    // thread that moves the array between nodes, read on receive threads.
    std::atomic<uint32_t> m_queryNodeId{0};
    // Guards the break lists and the order; nothing is called under it.
    KyLock m_pagesLock{"KnobCellArray pages"};
    std::vector<uint32_t> m_pages KY_GUARDED_BY(m_pagesLock);
    std::vector<uint32_t> m_configPages KY_GUARDED_BY(m_pagesLock);
    int32_t m_knobCellOrder KY_GUARDED_BY(m_pagesLock) = 0;
};
