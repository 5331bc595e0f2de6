#include "surfaceapp/settings/presenters/CAssignPresenter.h"

#include <cstdio>

#include "CurrentNode.h"

#include "platform/KyText.h"
#include "surfaceapp/hardware/QV2SurfaceList.h"
#include "surfaceapp/node/CChannelTable.h"
#include "surfaceapp/node/CKyNodeQV2.h"
#include "surfaceapp/node/CNodeBanking.h"
#include "surfaceapp/node/CNodeLayouts.h"
#include "surfaceapp/node/CSurfaceLockTable.h"
#include "surfaceapp/nodeinfo/CQV2NodeInfo.h"
#include "surfaceapp/runtime/KyAppLock.h"

namespace {

// The track's name: its strip's name item, the strip by position.
constexpr int32_t kNameItem = 4;
constexpr uint32_t kNameFlags = 13;
// The unit types' images.
constexpr uint32_t kControlUnit = 1;
constexpr uint32_t kMixUnit = 2;
constexpr uint32_t kColourUnit = 3;
// The bit of the control units in the list's type mask.
constexpr uint32_t kControlUnitBit = 1u << kControlUnit;

}  // namespace

bool CAssignPresenter::RebuildsPage(int32_t code)
{
    return code == 48 || code == 49 || code == 50 || code == 66 || code == CNodeBanking::kEventAssignmentChanged;
}

CAssignPresenter::CAssignPresenter(std::function<QV2SurfaceList*()> units) : units_(std::move(units)) {}

std::string CAssignPresenter::UnitLabel(const std::string& text)
{
    const size_t open = text.find('(');
    const size_t close = text.rfind(')');
    if (open == std::string::npos || close == std::string::npos || close <= open + 1)
        return text;
    return text.substr(open + 1, close - open - 1);
}

int32_t CAssignPresenter::ImageOfType(uint32_t type)
{
    switch (type) {
        case kControlUnit:
            return 0;
        case kMixUnit:
            return 1;
        case kColourUnit:
            return 2;
        default:
            return 3;
    }
}

std::string CAssignPresenter::CodeText(int32_t code, const std::string& name, bool numbers)
{
    switch (code) {
        case kAuto:
            return "<auto assigned>";
        case kSelected:
            return "<attentioned/selected track>";
        case kBlank:
            return "<blank strip>";
        default:
            break;
    }
    if (!numbers)
        return name;
    char number[24];
    std::snprintf(number, sizeof(number), "[%d]", code - kBlank);
    return name.empty() ? std::string(number) : std::string(number) + " - " + name;
}

std::string CAssignPresenter::Header() const
{
    return CurrentNode::Header();
}

std::array<CAssignPresenter::LockRow, 3> CAssignPresenter::Locks() const
{
    std::array<LockRow, 3> rows{};
    CSurfaceLockTable& table = CSurfaceLockTable::Get();
    for (size_t row = 0; row < rows.size(); ++row) {
        tString workstation;
        tString application;
        int64_t process = 0;
        bool locked = false;
        {
            KyScopedLock held(KyGlobalAppLock());
            locked = table.GetLockInfo(kLockRecords[row], workstation, application, process);
        }
        rows[row].locked = locked;
        rows[row].text = locked
                             ? "(locked to " + KyNarrowString(application) + " on " + KyNarrowString(workstation) + ")"
                             : "(not locked)";
    }
    QV2SurfaceList* units = units_ ? units_() : nullptr;
    const bool anyUnit = units != nullptr && units->Count() > 0;
    rows[0].enabled = anyUnit;
    rows[1].enabled = anyUnit;
    rows[2].enabled = anyUnit && (units->GetTypeMask() & kControlUnitBit) != 0;
    return rows;
}

std::vector<std::string> CAssignPresenter::TrackNames()
{
    std::vector<std::string> names;
    KyScopedLock held(KyGlobalAppLock());
    CKyNodeQV2* node = CurrentNode::Get();
    if (node == nullptr)
        return names;
    CQV2NodeInfo info;
    const int32_t tracks = int32_t(node->VisibleStrips().size());
    names.reserve(size_t(tracks));
    for (int32_t track = 0; track < tracks; ++track) {
        tString name;
        info.GetItemText(name, track, kNameItem, 0, kNameFlags, 0);
        names.push_back(KyNarrowString(name));
    }
    return names;
}

int32_t CAssignPresenter::CodeOfStrip(int32_t strip)
{
    KyScopedLock held(KyGlobalAppLock());
    CKyNodeQV2* node = CurrentNode::Get();
    const CChannelTable::Record* record = node != nullptr ? node->Banking().Table().Own(strip) : nullptr;
    if (record == nullptr)
        return kAuto;
    if ((record->a.flags & CChannelTable::kFollowsAttention) != 0)
        return kSelected;
    if ((record->a.flags & CChannelTable::kOwnAssignment) == 0)
        return kAuto;
    const int32_t track = node->Banking().GetStripNumber(strip);
    return track < 0 ? kBlank : kFirstTrack + track;
}

std::vector<CAssignPresenter::Row> CAssignPresenter::Rows(bool numbers)
{
    ++generation_;
    std::vector<Row> rows;
    QV2SurfaceList* units = units_ ? units_() : nullptr;
    if (units == nullptr)
        return rows;
    const std::vector<std::string> names = TrackNames();
    const int32_t strips = units->GetTotalStripCount();
    rows.reserve(size_t(strips > 0 ? strips : 0));
    for (int32_t strip = 0; strip < strips; ++strip) {
        const QV2SurfaceList::UnitPtr unit = units->GetSurfaceAtStrip(strip);
        if (unit == nullptr)
            continue;
        Row row;
        row.image = ImageOfType(unit->GetType());
        const std::string label = unit->GetLabel();
        row.unit = UnitLabel(label.empty() ? unit->GetName() : label);
        row.code = CodeOfStrip(strip);
        const size_t track = size_t(row.code - kFirstTrack);
        row.assigned =
            CodeText(row.code, row.code >= kFirstTrack && track < names.size() ? names[track] : std::string(), numbers);
        rows.push_back(std::move(row));
    }
    return rows;
}

std::vector<std::string> CAssignPresenter::Choices(bool numbers)
{
    std::vector<std::string> choices{CodeText(kAuto, {}, numbers), CodeText(kSelected, {}, numbers),
                                     CodeText(kBlank, {}, numbers)};
    const std::vector<std::string> names = TrackNames();
    for (size_t track = 0; track < names.size(); ++track)
        choices.push_back(CodeText(kFirstTrack + int32_t(track), names[track], numbers));
    choicesGeneration_ = generation_;
    choiceCount_ = int32_t(choices.size());
    return choices;
}

bool CAssignPresenter::Choose(int32_t row, int32_t choice)
{
    if (choicesGeneration_ != generation_ || choice < 0 || choice >= choiceCount_ || row < 0)
        return false;
    const int32_t selected = choice == kSelected ? CQV2NodeInfo().GetSelectedStripNumber() : -1;
    KyScopedLock held(KyGlobalAppLock());
    CKyNodeQV2* node = CurrentNode::Get();
    if (node == nullptr || node->Banking().Table().Own(row) == nullptr)
        return false;
    const int32_t tracks = int32_t(node->VisibleStrips().size());
    switch (choice) {
        case kAuto:
            node->Banking().UnpinStrip(row);
            return true;
        case kSelected:
            node->Banking().PinStrip(row, selected, CChannelTable::kAssignFollowsAttention);
            return true;
        case kBlank:
            node->Banking().PinStrip(row, -1, CChannelTable::kAssignBlank);
            return true;
        default:
            // The node's tracks may have changed since the choices were made.
            if (choice - kFirstTrack >= tracks)
                return false;
            node->Banking().PinStrip(row, choice - kFirstTrack, 0);
            return true;
    }
}

void CAssignPresenter::ClearAll()
{
    KyScopedLock held(KyGlobalAppLock());
    if (CKyNodeQV2* node = CurrentNode::Get())
        node->Layouts().ClearStripAssignments(true);
}

void CAssignPresenter::SetLock(int32_t row, bool locked)
{
    if (row < 0 || row >= int32_t(kLockRecords.size()))
        return;
    CSurfaceLockTable& table = CSurfaceLockTable::Get();
    if (locked)
        table.Lock(kLockRecords[size_t(row)], kLockFlags);
    else
        table.Unlock(kLockRecords[size_t(row)], kUnlockFlags);
}
