/*
 * Walks a browsed node depth first and turns it into JSON text, from processors to controls to the
 * members, peers and child arrays of array controls. ListProcessors hands each processor's control
 * entries to ListControls, which calls Control per entry; Control calls ListControls again for
 * members and itself for child arrays. One status reference runs through the whole walk and keeps
 * the first failure noted, while the walk itself goes on. The loop or block that receives a
 * browser ends it through Ended, so Control reads the browser of its entry but never ends it.
 */
#include "demos/wrappers/WrapperListing.h"

#include "client/KyControlBrowser.h"
#include "client/KyProcessorBrowser.h"
#include "demos/wrappers/WrapperPeerNode.h"

namespace WrapperPeer {
namespace {

constexpr uint32_t kUserVisibleName = 5;
constexpr uint32_t kSimplePersistenceId = 3;
// First of four consecutive keys, 27 to 30; the matching names are at 35 to 38.
constexpr uint32_t kLayoutRule0 = 27;
constexpr uint32_t kLayoutName0 = 35;
constexpr uint32_t kLayoutPairs = 4;
constexpr int32_t kKnobCellArray = 8;
constexpr int32_t kSwitchArray = 14;

// Ends a browser when the scope ends.
struct Ended {
    // May be null: both list loops build an Ended before they look at the pointer.
    KyBrowser* browser;
    ~Ended() { KyBrowser::Destroy(browser); }
};

// Keeps the first answer that is not 0: the answers 0, 7, 9 leave status at 7.
void Note(int32_t& status, int32_t answer)
{
    if (status == 0)
        status = answer;
}

std::string Numbers(const std::vector<unsigned int>& values)
{
    std::string json = "[";
    for (const unsigned int value : values) {
        // Longer than the opening bracket means that a value is already there, so a comma is due.
        // The values 3 and 12 give [3,12], and an empty list gives []. The other lists here use
        // the same test.
        if (json.size() > 1)
            json += ',';
        json += std::to_string(value);
    }
    return json + "]";
}

// A text attribute of the browsed object, empty when it cannot be read.
std::string Text(KyBrowser& browser, uint32_t key, int32_t& status)
{
    tString text;
    Note(status, browser.GetAttributeUint32String(key, text, false, false));
    return Narrow(text);
}

// Each key's value: an integer when it reads as one, else a text; a key
// that reads as neither is left out.
std::string Attributes(KyBrowser& browser, const std::vector<uint32_t>& keys)
{
    std::string json = "{";
    for (const uint32_t key : keys) {
        int32_t number = 0;
        tString text;
        std::string value;
        // The integer read is tried first, so a key readable both ways is shown as a number.
        // Failures here are not noted in status, since a key without a value is an expected case
        // for a caller's list of keys.
        if (browser.GetAttributeUint32Int32(key, number, false, false) == 0)
            value = std::to_string(number);
        else if (browser.GetAttributeUint32String(key, text, false, false) == 0)
            value = RazevPeer::JsonQuote(Narrow(text));
        else
            continue;
        if (json.size() > 1)
            json += ',';
        json += '"';
        json += std::to_string(key);
        json += "\":";
        json += value;
    }
    return json + "}";
}

// Declared ahead because Control and ListControls call each other.
std::string ListControls(const std::vector<OneKyControlBrowserEntryW>& entries, int32_t& status);

// The entry's browser must stay alive for the whole call and is left for the caller to end. An
// entry without one still gets its ids and type, with "browser" false.
std::string Control(const OneKyControlBrowserEntryW& entry, int32_t& status)
{
    JsonLine line("control");
    line.Add("id", entry.controlId)
        .Add("member", entry.memberControlId)
        .Add("type", entry.controlType)
        .Add("array", entry.isControlArray);
    KyControlBrowser* browser = entry.browser;
    if (browser == nullptr)
        return line.Add("browser", false).Object();
    line.Add("name", Text(*browser, kUserVisibleName, status));
    std::vector<uint32_t> layout;
    // Puts each rule key next to its name key: 27, 35, 28, 36, 29, 37, 30, 38. Attributes keeps
    // that order and drops the keys that cannot be read.
    for (uint32_t i = 0; i < kLayoutPairs; ++i) {
        layout.push_back(kLayoutRule0 + i);
        layout.push_back(kLayoutName0 + i);
    }
    line.AddJson("layout", Attributes(*browser, layout));
    if (entry.controlType != kKnobCellArray && entry.controlType != kSwitchArray)
        return line.Object();
    std::vector<OneKyControlBrowserEntryW> members;
    // A failure is reported twice, in the overall status and as this control's own
    // "membersStatus", so the reader can tell which array it belongs to. Whatever members were
    // returned are still listed.
    const int32_t listed = browser->GetAllContainedControls(members);
    Note(status, listed);
    if (listed != 0)
        line.Add("membersStatus", listed);
    // This ends the browsers of all members. From here on the entries serve only for their count
    // and memberControlId; their browser pointers must not be used again.
    line.AddJson("members", ListControls(members, status));
    // An array whose browser is of another class is finished here, with members but without pages,
    // peers or children.
    auto* cells = dynamic_cast<KyControlKnobCellArrayBrowser*>(browser);
    if (cells == nullptr)
        return line.Object();
    std::vector<unsigned int> pages, configPages;
    Note(status, cells->GetPages(pages));
    Note(status, cells->GetConfigPages(configPages));
    line.AddJson("pages", Numbers(pages)).AddJson("configPages", Numbers(configPages));
    std::string peers = "[", children = "[";
    // The index in the full member list is the position passed to the browser and printed. Skipped
    // members still take up a position: with member ids 1, 10000 and 2, positions 0 and 2 are
    // asked for.
    for (size_t i = 0; i < members.size(); ++i) {
        if (members[i].memberControlId >= 10000)
            continue;
        KyControlBrowser* peer = nullptr;
        // No peer at a position is not an error: the answer is not noted in status and the
        // position is simply missing from "peers". Children are treated the same way.
        if (cells->GetPeerKnobCell(static_cast<uint32_t>(i), peer) == 0 && peer != nullptr) {
            Ended end{peer};
            if (peers.size() > 1)
                peers += ',';
            peers += JsonLine("peer")
                         .Add("position", static_cast<uint64_t>(i))
                         .Add("name", Text(*peer, kUserVisibleName, status))
                         .Object();
        }
        KyControlKnobCellArrayBrowser* child = nullptr;
        if (cells->GetChild(static_cast<uint32_t>(i), child) == 0 && child != nullptr) {
            Ended end{child};
            // A child arrives as a bare browser, so an entry is made up for it to let Control list
            // it like any other array. The type must be the knob cell one, or Control would return
            // before reaching members and pages. The recursion ends at arrays that hand out no
            // child.
            OneKyControlBrowserEntryW childEntry;
            childEntry.browser = child;
            childEntry.controlType = kKnobCellArray;
            childEntry.isControlArray = true;
            if (children.size() > 1)
                children += ',';
            children += "{\"position\":" + std::to_string(i) + ",\"control\":" + Control(childEntry, status) + "}";
        }
    }
    return line.AddJson("peers", peers + "]").AddJson("children", children + "]").Object();
}

std::string ListControls(const std::vector<OneKyControlBrowserEntryW>& entries, int32_t& status)
{
    std::string json = "[";
    for (const OneKyControlBrowserEntryW& entry : entries) {
        // Made before Control runs, so the browser lives through the whole listing of its control,
        // nested arrays included, and is ended before the next entry.
        Ended end{entry.browser};
        if (json.size() > 1)
            json += ',';
        json += Control(entry, status);
    }
    return json + "]";
}

}  // namespace

std::string ListProcessors(KyNodeBrowser& node, const std::vector<uint32_t>& keys, int32_t& status)
{
    // Note only replaces a 0, so a value left from an earlier call would hide this listing's
    // failures.
    status = 0;
    std::vector<KyProcessorBrowser*> processors;
    Note(status, node.GetAllContainedProcessors(processors));
    std::string json = "[";
    for (KyProcessorBrowser* processor : processors) {
        Ended end{processor};
        if (json.size() > 1)
            json += ',';
        // A null keeps its place in the array, so later processors stay at their index in the
        // node's list.
        if (processor == nullptr) {
            json += "null";
            continue;
        }
        std::vector<OneKyControlBrowserEntryW> controls;
        // ListControls ends these control browsers while the processor's own browser is still
        // alive; that one goes at the end of the pass.
        Note(status, processor->GetAllContainedControls(controls));
        json += JsonLine("processor")
                    .Add("name", Text(*processor, kUserVisibleName, status))
                    .Add("persistenceId", Text(*processor, kSimplePersistenceId, status))
                    .AddJson("attributes", Attributes(*processor, keys))
                    .AddJson("controls", ListControls(controls, status))
                    .Object();
    }
    return json + "]";
}

}  // namespace WrapperPeer
