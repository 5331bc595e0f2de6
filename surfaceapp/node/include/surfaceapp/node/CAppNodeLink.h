// CAppNodeLink: what a protocol node asks of its application's protocol node
// (attach, processors, attributes, unassignment). The node manager makes one
// over the client's node browser, found by the node's instance; tests give
// their own.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "client/KyText.h"
#include "protocol/api/public/Razev2Types.h"

class KyNode;
class KyNodeBrowser;
class KyProcessorBrowser;

// A processor browser, destroyed with KyBrowser::Destroy when the last holder lets go.
using CProcessorPtr = std::shared_ptr<KyProcessorBrowser>;

class CAppNodeLink {
public:
    virtual ~CAppNodeLink() = default;
    // Attaches `node` and fetches the application's command set into `path`.
    // 43: the application is not ready yet.
    virtual tERR AttachAndGetAppset(KyNode& node, const char* className, const char* typeName, const tString& path) = 0;
    virtual tERR GetProcessorCount(int32_t& count) = 0;
    // On 0 `processor` holds the browser of the processor at `index`.
    virtual tERR GetProcessor(int32_t index, CProcessorPtr& processor) = 0;
    virtual tERR GetIntAttribute(uint32_t id, int32_t& value) = 0;
    virtual tERR GetTextAttribute(uint32_t id, tString& value) = 0;
    // Has the application drop what is assigned to the node of that name.
    virtual tERR UnassignFromNode(const tString& nodeName) = 0;
    // The surface data the application keeps for the node (perhaps none):
    // 0, or the status of the request.
    virtual tERR GetSurfaceData(std::string& bytes)
    {
        bytes.clear();
        return kERR_NotFound;
    }
    // The browser of the application's node, owned by the link; null for a
    // link that has none.
    virtual KyNodeBrowser* NodeBrowser() { return nullptr; }
};

// Takes ownership of a browser (null stays null).
CProcessorPtr AdoptProcessorBrowser(KyProcessorBrowser* browser);
// A link over a node browser that it owns and destroys.
std::unique_ptr<CAppNodeLink> MakeBrowserLink(KyNodeBrowser* browser);
// A link to the node whose instance `key` names, through a new browser
// (Razev::MakeNodeBrowser); null with the status when there is none.
std::unique_ptr<CAppNodeLink> FindApplicationNode(const std::string& key, tERR& status);
