/*
 * Wraps the client library's node browser behind CAppNodeLink, so that callers work with owned
 * objects and status codes. FindApplicationNode asks the library for a browser by key and passes
 * it to MakeBrowserLink, whose link then owns it. Processor browsers reached through the link are
 * adopted in the same way and handed out as CProcessorPtr.
 */
#include "surfaceapp/node/CAppNodeLink.h"

#include "client/KyNode.h"
#include "client/KyNodeBrowser.h"
#include "client/KyProcessorBrowser.h"
#include "client/RazevManager.h"

namespace {

// Library browsers go back through KyBrowser::Destroy, not through delete; both the link and the
// adopted processors use this deleter.
struct BrowserDeleter {
    void operator()(KyBrowser* browser) const { KyBrowser::Destroy(browser); }
};

class BrowserLink : public CAppNodeLink {
public:
    explicit BrowserLink(KyNodeBrowser* browser) : browser_(browser) {}
    KyNodeBrowser* NodeBrowser() override { return browser_.get(); }

    tERR AttachAndGetAppset(KyNode& node, const char* className, const char* typeName, const tString& path) override
    {
        return browser_->AttachToNodeAndGetAppset(node, className, typeName, path);
    }
    tERR GetProcessorCount(int32_t& count) override { return browser_->GetContainedProcessorCount(count); }
    tERR GetProcessor(int32_t index, CProcessorPtr& processor) override
    {
        // The wrapper is adopted before the status is looked at, so one that comes with a failure
        // is owned too and cannot leak. Success without a wrapper is turned into kERR_NoObject, so
        // a caller that sees 0 has a processor.
        KyProcessorBrowser* found = nullptr;
        const tERR status = browser_->GetOneContainedProcessor(index, found);
        processor = AdoptProcessorBrowser(found);
        if (status == 0 && processor == nullptr)
            return kERR_NoObject;
        return status;
    }
    tERR GetIntAttribute(uint32_t id, int32_t& value) override
    {
        return browser_->GetAttributeUint32Int32(id, value, false, false);
    }
    tERR GetTextAttribute(uint32_t id, tString& value) override
    {
        return browser_->GetAttributeUint32String(id, value, false, false);
    }
    tERR GetSurfaceData(std::string& bytes) override
    {
        // Cleared first, so a failed read or an empty payload leaves no bytes of an earlier call
        // behind.
        bytes.clear();
        void* block = nullptr;
        uint32_t length = 0;
        const tERR status = browser_->GetSurfaceDataPayloadFromRemoteNode(block, length, 0);
        if (status == 0 && block != nullptr)
            bytes.assign(static_cast<const char*>(block), length);
        // The payload was copied above, and the block is released whatever the status, so it must
        // not be used after this point.
        RazevMemoryAllocator::RazevDeleteArray(block);
        return status;
    }
    tERR UnassignFromNode(const tString& nodeName) override
    {
        return browser_->UnassignAnythingAssignedToThisNodeString(nodeName);
    }

private:
    std::unique_ptr<KyNodeBrowser, BrowserDeleter> browser_;
};

}  // namespace

// Takes ownership of the raw browser; null gives an empty pointer with no deleter attached.
CProcessorPtr AdoptProcessorBrowser(KyProcessorBrowser* browser)
{
    if (browser == nullptr)
        return nullptr;
    return CProcessorPtr(browser, BrowserDeleter());
}

std::unique_ptr<CAppNodeLink> MakeBrowserLink(KyNodeBrowser* browser)
{
    if (browser == nullptr)
        return nullptr;
    return std::make_unique<BrowserLink>(browser);
}

// A null result always comes with a nonzero status: kERR_NotInitialized without a Razev instance,
// the library's own error, or kERR_NoObject when it reports success but delivers nothing.
std::unique_ptr<CAppNodeLink> FindApplicationNode(const std::string& key, tERR& status)
{
    Razev* razev = Razev::GetInstance();
    if (razev == nullptr) {
        status = kERR_NotInitialized;
        return nullptr;
    }
    KyNodeBrowser* browser = nullptr;
    status = razev->MakeNodeBrowser(&key, browser);
    if (status != 0) {
        // A wrapper handed out with a failure is ours all the same.
        KyBrowser::Destroy(browser);
        return nullptr;
    }
    if (browser == nullptr) {
        status = kERR_NoObject;
        return nullptr;
    }
    return MakeBrowserLink(browser);
}
