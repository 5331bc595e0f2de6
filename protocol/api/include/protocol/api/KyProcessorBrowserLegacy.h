// KyProcessorBrowserLegacy: the client-side view of a processor of another
// node, named by its handle and reached through the node proxy it shares
// with the node browser that made it. It counts and lists the processor's
// controls (handing out a control browser of the right kind for each), finds
// one by its control type or layout name, assigns the whole processor to a
// surface of this process and asks the processor to send its state again.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "protocol/api/KyBrowserLegacy.h"
#include "protocol/api/exports/RazevLegacyMethods.h"

class KySurfaceLegacy;
class KyControlBrowserLegacy;
struct OneKyControlBrowserEntryWLegacy;

class KyProcessorBrowserLegacy : public KyBrowserLegacy {
public:
    // A browser that only names the processor (it asks the network nothing).
    explicit KyProcessorBrowserLegacy(const tRemoteHandleSpec& processor);
    // A browser that asks the processor's node through proxy, with the handle.
    KyProcessorBrowserLegacy(std::shared_ptr<KyDOF::Node::IDOF_KyNode> proxy, const tRemoteHandleSpec& processor);
    ~KyProcessorBrowserLegacy() override;

    int32_t GetBrowserKind() const override { return kProcessorKind; }

    // GetContainedControlCount: the processor's control count: count 0 first, then the remote count and status (-1 when
    // the node cannot be reached); 26 for an exception.
    //
    // SyncProcessor: asks the processor, one way, to send its state again.
    RAZEV_LEGACY_METHODS(KyProcessorBrowserLegacy);
    // A browser of the control at index, of the control's kind. The remote
    // status when it is not 0; 0 without a browser when the node named no
    // control; the factory's status when no browser can be made; 26 for a
    // browser handle that names nothing or an exception.
    int32_t GetOneContainedControl(int32_t index, std::unique_ptr<KyControlBrowserLegacy>& browser);
    // The first control of that type: the remote status when not 0 (20 for
    // none), the factory's status when no browser can be made; entry is
    // written only on 0. 26 for a browser handle that names nothing.
    int32_t GetContainedControlByControlType(int32_t type, OneKyControlBrowserEntryWLegacy& entry);
    // The first control with that layout name code; as by type, but every
    // remote status other than 0 gives 26.
    int32_t GetContainedControlByLayoutName(int32_t layoutName, OneKyControlBrowserEntryWLegacy& entry);
    // An entry with its browser for each control the node listed, in its
    // order (walking what was received). 26 when the list cannot be had;
    // when a browser cannot be made for one of them its status, with the
    // list emptied and every browser made before it destroyed.
    int32_t GetAllContainedControls(std::vector<OneKyControlBrowserEntryWLegacy>& entries);

    // The surface's one-shot assignment towards this processor; its result.
    int32_t AssignTo(KySurfaceLegacy& surface, uint32_t flags);

private:
    KyDOF::Node::IDOF_KyNode* Proxy() const { return GetSharedProxy().get(); }
    int32_t FindOne(bool byType, int32_t number, OneKyControlBrowserEntryWLegacy& entry);
};
