/*
 * Turns the flat member list of a knob set into pages, and joins and splits the slash-separated
 * paths that name the sets. BuildPages resolves two lists of page ids to member indexes, sorts and
 * splits the resulting starts, then derives member positions and the count of normal members from
 * them. It needs the members, baseMembers and both id lists filled in beforehand, and replaces the
 * pages of an earlier run.
 */
#include "surfaceapp/knobsets/CKnobSetRecord.h"

#include <algorithm>

namespace NKnobSetWorld {

std::string ChildPath(const std::string& parent, const std::string& key)
{
    // The root already ends in the separator: key "3" gives "/3" under "/" but "/2/3" under "/2".
    if (parent == "/")
        return "/" + key;
    return parent + "/" + key;
}

std::vector<std::string> SplitPath(const std::string& path)
{
    std::vector<std::string> out;
    size_t start = 0;
    while (start <= path.size()) {
        const size_t end = std::min(path.find('/', start), path.size());
        // Empty pieces are dropped, so "/2//5" gives {"2", "5"} and "/" gives an empty list.
        if (end > start)
            out.push_back(path.substr(start, end - start));
        start = end + 1;
    }
    return out;
}

namespace {

int32_t IndexOfMemberId(const CKnobSetRecord& record, uint32_t memberId)
{
    for (size_t i = 0; i < record.members.size(); ++i)
        if (record.members[i].memberId == static_cast<int32_t>(memberId))
            return static_cast<int32_t>(i);
    return -1;
}

// Appends {index, kind} for each id whose member lies after the last one
// appended and among the base members; the first index appended, or -1.
int32_t AppendPageStarts(const CKnobSetRecord& record, const std::vector<uint32_t>& ids, bool configuration,
                         std::vector<CPageStart>& list)
{
    // Starting at -1 also drops ids without a member, whose index of -1 is never greater. With 20
    // base members, indexes 0, 8, 4, 16 append 0, 8 and 16.
    int32_t last = -1;
    int32_t first = -1;
    for (uint32_t id : ids) {
        const int32_t index = IndexOfMemberId(record, id);
        if (index > last && index < record.baseMembers) {
            list.push_back({index, configuration});
            last = index;
            if (first == -1)
                first = index;
        }
    }
    return first;
}

}  // namespace

void BuildPages(CKnobSetRecord& record, int32_t cellsPerPage)
{
    std::vector<CPageStart> list;
    if (record.pageIds.empty() || record.configurationPageIds.empty() || record.configurationPageIds.front() != 0)
        list.push_back({0, false});
    AppendPageStarts(record, record.pageIds, false, list);
    record.firstConfigurationMember =
        static_cast<int16_t>(AppendPageStarts(record, record.configurationPageIds, true, list));
    // Stable, so a normal page stays ahead of a configuration page that starts at the same member.
    std::stable_sort(list.begin(), list.end(),
                     [](const CPageStart& a, const CPageStart& b) { return a.first < b.first; });
    // The end marker closes the last page and is not a page itself.
    list.push_back({record.baseMembers, false});

    // Pages longer than a page of cells are split into pages of that many.
    record.pages.clear();
    for (const CPageStart& entry : list) {
        if (!record.pages.empty()) {
            // A copy, because push_back below may move the vector's storage.
            const CPageStart current = record.pages.back();
            int32_t start = current.first;
            // With 8 cells, starts 0 and 20 become 0, 8, 16, 20. The strict comparison adds no
            // empty page when the length is an exact multiple.
            while (cellsPerPage > 0 && entry.first > start + cellsPerPage) {
                start += cellsPerPage;
                record.pages.push_back({start, current.configuration});
            }
        }
        record.pages.push_back(entry);
    }

    // Positions: a base member counts from the start of its page, a peer
    // takes its base's.
    for (size_t i = 0; i < record.members.size(); ++i) {
        CKnobSetMember& member = record.members[i];
        if (member.isPeer)
            continue;
        int32_t start = 0;
        for (const CPageStart& page : record.pages)
            if (page.first <= static_cast<int32_t>(i))
                start = page.first;
        member.position = static_cast<int32_t>(i) - start;
    }
    // A second pass, so the base's position is already set wherever the peer stands in the list.
    for (CKnobSetMember& member : record.members)
        if (member.isPeer && record.IsMemberIndex(member.pairedIndex))
            member.position = record.members[static_cast<size_t>(member.pairedIndex)].position;

    // Normal members: the base members within normal pages.
    uint32_t normal = 0;
    for (size_t p = 0; p + 1 < record.pages.size(); ++p) {
        if (record.pages[p].configuration)
            continue;
        // The last page before the end marker runs to the end of the member list; peers met there
        // are skipped below.
        const size_t end =
            p + 2 < record.pages.size() ? static_cast<size_t>(record.pages[p + 1].first) : record.members.size();
        for (size_t i = static_cast<size_t>(std::max(0, record.pages[p].first)); i < end && i < record.members.size();
             ++i)
            if (!record.members[i].isPeer)
                ++normal;
    }
    record.normalMembers = static_cast<uint16_t>(normal);
}

}  // namespace NKnobSetWorld
