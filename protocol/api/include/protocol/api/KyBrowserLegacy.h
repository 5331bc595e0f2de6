// KyBrowserLegacy: the base of every browser, the client's read-mostly view
// of an object of another node (the node itself, or one of its processors,
// surfaces or controls, named by a handle inside that node). It answers
// attribute questions from a cache that one fetch of the remote object fills,
// or asks the remote object itself, through the node proxy that every
// browser made from one node browser shares (the proxy goes with the last of
// them). Browsers are library objects the client owns and destroys; they are
// not counted, take no lock and do not log their base operations.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/TString.h"
#include "protocol/api/KyClientObject.h"
#include "protocol/api/exports/RazevLegacyMethods.h"
#include "protocol/core/KyAttributes.h"
#include "protocol/core/KyRemoteHandle.h"

namespace KyDOF::Node {
class IDOF_KyNode;
}
class IDOF_KyAttribute;

// How a browser reaches its remote object: the shared node proxy, seen as
// the node interface (questions with the browser's handle) and as the
// attribute interface (questions to the node itself).
struct KyBrowserConnection {
    std::shared_ptr<KyDOF::Node::IDOF_KyNode> proxy;
    KyDOF::Node::IDOF_KyNode* nodeView = nullptr;
    IDOF_KyAttribute* attributeView = nullptr;
};

class KyBrowserLegacy : public KyClientObject {
public:
    // The kinds GetBrowserKind answers, so that a client builds the matching
    // wrapper.
    static constexpr int32_t kBaseKind = 0;
    static constexpr int32_t kControlKind = 0x100;
    static constexpr int32_t kDualJoystickKind = 0x110;
    static constexpr int32_t kKnobCellArrayKind = 0x120;
    static constexpr int32_t kMultiMeterKind = 0x130;
    static constexpr int32_t kSwitchKind = 0x140;
    static constexpr int32_t kNodeKind = 0x200;
    static constexpr int32_t kPrimitiveControlKind = 0x300;
    static constexpr int32_t kProcessorKind = 0x400;
    static constexpr int32_t kSurfaceKind = 0x500;

    // A browser of the object named by handle inside the node behind proxy
    // (null: a browser that never asks the network). With a proxy the
    // attribute view is set; directToNode false also sets the node view, so
    // that questions go through the node with the handle.
    KyBrowserLegacy(std::shared_ptr<KyDOF::Node::IDOF_KyNode> proxy, const tRemoteHandleSpec& handle,
                    bool directToNode);
    ~KyBrowserLegacy() override;

    // Whether the browser may answer numeric id: 3, 4, 5, 9, 14, 17 and 24
    // to 98 (the friendly name, 1, is read with GetSimpleFriendlyName).
    static bool IsReadableAttributeId(int64_t id);

    // The attribute questions. The value is cleared first; a numeric id the
    // browser does not answer gives 20. A local-only browser answers from
    // its local store alone (35 without one). Otherwise, unless forceRemote
    // is set, the cache answers (fetched first when it never was; a failing
    // fetch's status comes back); an absent attribute goes on, any other
    // cache status comes back. With localOnly nothing more is asked (0).
    // Then the remote object is asked (directly the node, or through the
    // node with a valid handle) and 0 comes back whatever it answered; the
    // answer is not cached. Without an attribute view: 41 (35 for the text
    // key); an exception of the call: 41 (35).
    int32_t GetAttribute(tATRIBID id, tString& value, bool forceRemote, bool localOnly);
    // GetAttribute: not answered: 0, value untouched.
    //
    // GetSimpleFriendlyName, GetPersistenceID: attributes 1 and 3 of the cache; never fetched. The cache's status.
    //
    // RefreshBaseAttributes: fills the cache from the remote object again.
    RAZEV_LEGACY_METHODS(KyBrowserLegacy);

    // Every attribute of the cache, in its order (with refresh, and not
    // local only, fetched first: 35 without an attribute view, a failing
    // fetch's status).
    int32_t GetAllAttributes(std::vector<tOneAttributeBinding>& bindings, bool refresh);
    // Every attribute of the local store; 20 without one.
    int32_t GetAllPrimitiveAttributes(std::vector<tOneAttributeBinding>& bindings);

    // Fills the cache from the remote object in one request and marks it
    // fetched when the request succeeds. 0 for a local-only browser and in
    // every case but a missing attribute view (35): a failed request, an
    // invalid handle or an exception leave the cache as it was.
    int32_t FetchBaseAttributes();

    // Questions to the node itself (true) or through the node with the
    // handle (false); the node view follows the attribute view.
    void SetClientWrapper(void* wrapper) { clientWrapper_ = wrapper; }
    void* GetClientWrapper() const { return clientWrapper_; }

    // Puts attributes delivered in bulk into a local store of their own and
    // makes the browser local only: it never asks the network again.
    KyAttributes& MakeLocalStore();
    // Loads an attribute block delivered in bulk (the form a fetch receives)
    // into the base cache and marks it fetched.
    void LoadBaseAttributes(const std::vector<uint8_t>& block);

    virtual int32_t GetBrowserKind() const { return kBaseKind; }

    const tRemoteHandleSpec& GetHandle() const { return handle_; }
    bool IsDirectToNode() const { return directToNode_; }
    bool IsLocalOnly() const { return localOnly_; }
    bool HasFetched() const { return fetched_; }
    // The shared node proxy (null for a browser without a connection).
    const std::shared_ptr<KyDOF::Node::IDOF_KyNode>& GetSharedProxy() const;

    // The error log line of a remote call that broke with an exception.
    static void LogRemoteException(const char* operation);

private:
    template <class Value>
    int32_t AskNumeric(int32_t id, Value& value, bool forceRemote, bool localOnly);
    // The remote part of the questions; true when the call was made or
    // nothing was to be sent, false after an exception.
    bool AskRemote(int32_t id, tString& value);
    bool AskRemote(int32_t id, int32_t& value);
    bool AskRemote(const tString& key, tString& value);
    bool UsesHandle() const;

    tRemoteHandleSpec handle_;
    KyAttributes baseCache_;
    std::unique_ptr<KyAttributes> localStore_;
    std::unique_ptr<KyBrowserConnection> connection_;
    bool localOnly_ = false;
    bool directToNode_ = true;
    bool fetched_ = false;
    // Set by a client thread while library threads may read it.
    std::atomic<void*> clientWrapper_{nullptr};
};
