// KyControlBrowserLegacy and its kinds: the client-side view of a control of
// another node, named by its handle and reached through that node's proxy
// (held by a KyGenericBrowserImpl, shared or borrowed). It keeps the
// control's base information (type, ids, peer and child relations) once
// fetched or once handed over by a listing, lists the controls and
// primitives the control contains, assigns a control of this process to it
// and asks the remote side to send its state again.
// MakeControlBrowserForHandle asks the node for the control's type and makes
// the browser of that kind.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/TString.h"
#include "protocol/api/KyBrowserLegacy.h"
#include "protocol/api/KyPrimitiveControlBrowserLegacy.h"
#include "protocol/api/exports/RazevLegacyMethods.h"
#include "protocol/core/KyRemoteHandle.h"

namespace KyDOF::Node {
class IDOF_KyNode;
}
class KyControlLegacy;
class KyControlKnobCellArrayBrowserLegacy;
struct OneKyControlBrowserEntryWLegacy;

// The browser's reference to the remote node's proxy. With an owner the
// browser keeps the proxy alive (it outlives the browser that made it);
// without one it borrows the proxy.
struct KyGenericBrowserImpl {
    KyDOF::Node::IDOF_KyNode* proxy = nullptr;
    std::shared_ptr<KyDOF::Node::IDOF_KyNode> owner;
};

// One primitive of the browsed control, as its browser listed it: a local
// snapshot of the primitive's attributes and three of them picked out.
struct OneKyPrimitiveControlBrowserEntryWLegacy {
    std::unique_ptr<KyPrimitiveControlBrowserLegacy> browser;  // owned until handed out
    int32_t attribute15 = 0;
    int32_t attribute14 = 0;
    tString fullPersistenceId;  // string attribute 4
};

class KyControlBrowserLegacy : public KyBrowserLegacy {
public:
    // What the getters answer while the base information is missing.
    static constexpr int32_t kUnknownControlType = 18;
    static constexpr uint32_t kUnknownId = 0xFFFFFFFFu;
    // Member control ids from here on are peers.
    static constexpr int32_t kFirstPeerMemberId = 10000;

    // The base information of the browsed control.
    struct BaseInfo {
        int32_t controlId = 0;
        int32_t memberControlId = 0;
        int32_t controlType = kUnknownControlType;
        int32_t hasPeerId = 0;
        int32_t isPeerId = 0;
        bool isArray = false;
        bool isPeer = false;
        bool hasPeer = false;
        bool hasChild = false;
    };

    // One contained control as the information list gives it.
    struct tOneKyControlInfo {
        tString persistenceId;
        int32_t controlId = 0;
        int32_t memberControlId = 0;
        int32_t controlType = 0;
        int32_t unfilled = 0;  // the remote side never fills it
        int32_t hasPeerId = 0;
        int32_t isPeerId = 0;
        bool isArray = false;
        bool isPeer = false;
        bool hasPeer = false;
        bool hasChild = false;
    };

    KyControlBrowserLegacy(std::unique_ptr<KyGenericBrowserImpl> holder, const tRemoteHandleSpec& control);
    ~KyControlBrowserLegacy() override;

    int32_t GetBrowserKind() const override { return kControlKind; }
    KyDOF::Node::IDOF_KyNode* GetProxy() const { return m_holder->proxy; }

    // GetContainedControlCount, GetContainedPrimitiveControlCount: counts of the contained controls and primitives:
    // count 0 first, then the remote count and status (-1 when the node cannot be asked); 41 on an exception.
    //
    // RefreshFromRemote: fetches what the browser caches again; the plain browser its base information.
    //
    // GetControlType, GetAssignedMemberControlID, GetHasPeer, GetIsPeer, GetHasChild: the getters set their defaults
    // (type 18, ids all ones, flags false), fetch the base information when it is not valid (its status with the
    // defaults when that fails) and answer from it with 0.
    //
    // SyncControl, SyncPrimitiveControl: one-way requests that the remote side send the control's, or one primitive's,
    // state again.
    RAZEV_LEGACY_METHODS(KyControlBrowserLegacy);

    // The member at index as a browser of its kind; null when the remote
    // side gives no valid handle or the browser cannot be made. Always 0.
    int32_t GetOneContainedControl(int32_t index, std::unique_ptr<KyControlBrowserLegacy>& browser);

    // Every member with its base information and attributes, from one
    // reply: the browsers answer both without a further remote call. The
    // remote status; 41 on an exception; the factory's status ends the walk
    // (the entries made so far stay in the vector).
    int32_t GetAllContainedControls(std::vector<OneKyControlBrowserEntryWLegacy>& entries);
    // Every member as an information record; the remote status, 41 on an
    // exception.
    int32_t GetInfoForAllContainedControls(std::vector<tOneKyControlInfo>& infos);
    // Every primitive as a local snapshot; the remote status, 41 on an
    // exception.
    int32_t GetAllContainedPrimitiveControls(std::vector<OneKyPrimitiveControlBrowserEntryWLegacy>& entries);

    // Assigns control (of this process) to the browsed control: the array
    // assignment for a control array, the plain one otherwise. 29 for null or
    // a control that has no valid handle of its own (not published).
    int32_t AssignTo(const KyControlLegacy* control);
    int32_t AssignTo(KyControlLegacy& control) { return AssignTo(&control); }
    // Does nothing: 0.
    int32_t AssignTo(const KyControlBrowserLegacy* other);

    // Asks the remote control for its base information (node method 64):
    // 0 and valid, else 35 with the information as it was.
    int32_t GetBaseInfo();
    // The base information a listing handed over; marks it valid.
    void SetBaseInfo(int32_t controlId, int32_t memberControlId, int32_t controlType, int32_t hasPeerId,
                     int32_t isPeerId, bool isArray, bool isPeer, bool hasPeer, bool hasChild);
    bool HasBaseInfo() const { return m_baseInfoValid; }

    // Not provided by a plain control browser: null and 5.
    int32_t GetPeerKnobCell(KyControlBrowserLegacy*& browser, uint32_t& id);
    int32_t GetChildKnobCellArray(KyControlKnobCellArrayBrowserLegacy*& browser);

    // Attributes of a contained primitive are not answered here: 20, an int
    // value untouched, a text value emptied.
    int32_t GetAttributeForContainedPrimitive(int32_t index, const tString& key, tString& value);
    int32_t GetAttributeForContainedPrimitive(int32_t index, const tString& key, int32_t& value);

private:
    template <class Answer>
    int32_t AnswerFromBaseInfo(Answer answer);

    std::unique_ptr<KyGenericBrowserImpl> m_holder;
    BaseInfo m_baseInfo;
    bool m_baseInfoValid = false;
};

// 26 for a handle without its node id or first object number, or when the
// node cannot be asked; the node's status when it answers other than 0;
// else 0 with the browser of the control's kind.
int32_t MakeControlBrowserForHandle(KyDOF::Node::IDOF_KyNode& proxy, std::unique_ptr<KyControlBrowserLegacy>& browser,
                                    const tRemoteHandleSpec& handle);
// The same, for a browser that shares the proxy and keeps it alive.
int32_t MakeControlBrowserForHandle(const std::shared_ptr<KyDOF::Node::IDOF_KyNode>& proxy,
                                    std::unique_ptr<KyControlBrowserLegacy>& browser, const tRemoteHandleSpec& handle);
