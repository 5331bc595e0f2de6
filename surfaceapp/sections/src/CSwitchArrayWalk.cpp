#include "CSwitchArrayWalk.h"

#include "client/KyControlBrowser.h"
#include "platform/QLSLog.h"

namespace {

// False when an array at or below `depth` was too deep to be opened.
bool WalkLevel(KyControlBrowser& array, int depth, const CListSwitchArrayMembers& list, const CVisitArraySwitch& visit)
{
    bool complete = true;
    for (const CSwitchArrayMember& member : list(array)) {
        if (member.browser == nullptr)
            continue;
        if (member.controlType == kSwitchControlType) {
            visit(member.browser);
        } else if (member.controlType == kSwitchArrayControlType) {
            if (depth >= kMaxSwitchArrayDepth) {
                complete = false;
                continue;
            }
            complete = WalkLevel(*member.browser, depth + 1, list, visit) && complete;
        }
    }
    return complete;
}

}  // namespace

bool WalkSwitchArray(KyControlBrowser& array, const CListSwitchArrayMembers& list, const CVisitArraySwitch& visit)
{
    const bool complete = WalkLevel(array, 0, list, visit);
    if (!complete)
        QLS::Log(QLS::kTags<QLS::kError>, "Switch arrays nested deeper than %d levels were not searched",
                 kMaxSwitchArrayDepth);
    return complete;
}

std::vector<CSwitchArrayMember> ListLibraryArrayMembers(KyControlBrowser& array)
{
    std::vector<OneKyControlBrowserEntryW> entries;
    std::vector<CSwitchArrayMember> members;
    if (array.GetAllContainedControls(entries) != 0)
        return members;
    members.reserve(entries.size());
    for (const OneKyControlBrowserEntryW& entry : entries) {
        std::shared_ptr<KyControlBrowser> browser(entry.browser, [](KyControlBrowser* b) { KyBrowser::Destroy(b); });
        members.push_back({std::move(browser), entry.controlType});
    }
    return members;
}
