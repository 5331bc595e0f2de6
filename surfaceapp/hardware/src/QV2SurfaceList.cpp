#include "surfaceapp/hardware/QV2SurfaceList.h"

#include "surfaceapp/runtime/KyLinkSendScope.h"

#include "platform/QLSLog.h"
#include "surfaceapp/config/CDeravuSettings.h"
#include "surfaceapp/hardware/HardwareAppHooks.h"
#include "surfaceapp/runtime/KyAppLock.h"

#include <algorithm>
#include <cctype>
#include <limits>

namespace {

const uint8_t* const kTags = QLS::kTags<QLS::kInfo, 128>;
constexpr uint32_t kControlUnit = 1;

}  // namespace

QV2SurfaceList::QV2SurfaceList() : KyObjList<SurfaceInfo>(std::make_shared<SurfaceInfoNull>()) {}

void QV2SurfaceList::Changed()
{
    if (renumberOnChange_.load())
        Renumber();
    {
        KyScopedLock held(KyCheckOutsideLinkSend(lock_));
        uint32_t mask = 0;
        for (const UnitPtr& unit : items_)
            mask |= 1u << (unit->GetType() & 31);
        typeMask_.store(mask);
    }
    listChanged_();
}

void QV2SurfaceList::Renumber()
{
    KyScopedLock held(KyCheckOutsideLinkSend(lock_));
    for (size_t i = 0; i < items_.size(); ++i)
        items_[i]->SetPosition(int32_t(i));
}

bool QV2SurfaceList::MoveOnePlace(const std::string& id, bool towardFront)
{
    {
        KyScopedLock held(KyCheckOutsideLinkSend(lock_));
        const auto found = std::find_if(items_.begin(), items_.end(),
                                        [&](const UnitPtr& unit) { return unit->GetMACAddress() == id; });
        if (found == items_.end())
            return false;
        if (towardFront && found != items_.begin())
            std::iter_swap(found, found - 1);
        else if (!towardFront && found + 1 != items_.end())
            std::iter_swap(found, found + 1);
    }
    Changed();
    return true;
}

void QV2SurfaceList::Reorder(const std::vector<std::string>& ids)
{
    {
        KyScopedLock held(KyCheckOutsideLinkSend(lock_));
        std::vector<UnitPtr> rest = std::move(items_);
        items_.clear();
        for (const std::string& id : ids) {
            const auto found = std::find_if(rest.begin(), rest.end(),
                                            [&](const UnitPtr& unit) { return unit->GetMACAddress() == id; });
            if (found == rest.end())
                continue;
            items_.push_back(*found);
            rest.erase(found);
        }
        items_.insert(items_.end(), rest.begin(), rest.end());
    }
    Changed();
}

void QV2SurfaceList::SortByPosition()
{
    KyScopedLock held(KyCheckOutsideLinkSend(lock_));
    std::stable_sort(items_.begin(), items_.end(),
                     [](const UnitPtr& a, const UnitPtr& b) { return a->GetPosition() < b->GetPosition(); });
}

QV2SurfaceList::UnitPtr QV2SurfaceList::GetSurfaceByID(const std::string& id) const
{
    std::string upper = id;
    std::transform(upper.begin(), upper.end(), upper.begin(), [](unsigned char c) { return char(std::toupper(c)); });
    KyScopedLock held(KyCheckOutsideLinkSend(lock_));
    for (const UnitPtr& unit : items_)
        if (unit->GetMACAddress() == upper)
            return unit;
    return nullItem_;
}

QV2SurfaceList::UnitPtr QV2SurfaceList::GetFirstOfType(uint32_t type) const
{
    KyScopedLock held(KyCheckOutsideLinkSend(lock_));
    for (const UnitPtr& unit : items_)
        if (unit->GetType() == type)
            return unit;
    return nullItem_;
}

int QV2SurfaceList::GetSurfacesOfType(int type, std::vector<UnitPtr>& out) const
{
    out.clear();
    KyScopedLock held(KyCheckOutsideLinkSend(lock_));
    for (const UnitPtr& unit : items_)
        if (int64_t(unit->GetType()) == type)
            out.push_back(unit);
    return int(out.size());
}

int QV2SurfaceList::CountOfType(uint32_t type) const
{
    std::vector<UnitPtr> units;
    return GetSurfacesOfType(int(type), units);
}

QV2SurfaceList::UnitPtr QV2SurfaceList::GetSurfaceOfType(uint32_t type, int n) const
{
    std::vector<UnitPtr> units;
    GetSurfacesOfType(int(type), units);
    return n >= 0 && size_t(n) < units.size() ? units[size_t(n)] : nullptr;
}

SurfaceInfo* QV2SurfaceList::UnitAtStripLocked(int64_t strip) const
{
    int64_t start = 0;
    for (const UnitPtr& unit : items_) {
        const int64_t count = unit->GetStripCount();
        if (strip >= start && strip <= start + count - 1)
            return unit.get();
        start += count;
    }
    return nullptr;
}

QV2SurfaceList::UnitPtr QV2SurfaceList::GetSurfaceForStrip(uint32_t strip) const
{
    std::vector<UnitPtr> units;
    CopyUnderLock(units);
    int64_t start = 0;
    for (const UnitPtr& unit : units) {
        const int64_t count = unit->GetStripCount();
        if (int64_t(strip) >= start && int64_t(strip) <= start + count - 1)
            return unit;
        start += count;
    }
    return nullItem_;
}

QV2SurfaceList::UnitPtr QV2SurfaceList::GetSurfaceAtStrip(int strip) const
{
    KyScopedLock held(KyCheckOutsideLinkSend(lock_));
    SurfaceInfo* found = UnitAtStripLocked(strip);
    for (const UnitPtr& unit : items_)
        if (unit.get() == found)
            return unit;
    return nullptr;
}

uint32_t QV2SurfaceList::GetTypeAtStrip(uint32_t strip) const
{
    KyScopedLock held(KyCheckOutsideLinkSend(lock_));
    const SurfaceInfo* unit = UnitAtStripLocked(strip);
    return unit != nullptr ? unit->GetType() : 0;
}

int QV2SurfaceList::GetStripOffsetOf(const std::string& id) const
{
    KyScopedLock held(KyCheckOutsideLinkSend(lock_));
    int start = 0;
    for (const UnitPtr& unit : items_) {
        if (unit->GetMACAddress() == id)
            return start;
        start += unit->GetStripCount();
    }
    return -1;
}

int QV2SurfaceList::GetFirstIndexOfType(int type) const
{
    KyScopedLock held(KyCheckOutsideLinkSend(lock_));
    int start = 0;
    for (const UnitPtr& unit : items_) {
        if (int64_t(unit->GetType()) == type)
            return start;
        start += unit->GetStripCount();
    }
    return -1;
}

int QV2SurfaceList::GetStripCountOfType(int type) const
{
    KyScopedLock held(KyCheckOutsideLinkSend(lock_));
    int total = 0;
    for (const UnitPtr& unit : items_)
        if (int64_t(unit->GetType()) == type)
            total += unit->GetStripCount();
    return total;
}

int QV2SurfaceList::GetTotalStripCount() const
{
    KyScopedLock held(KyCheckOutsideLinkSend(lock_));
    int total = 0;
    for (const UnitPtr& unit : items_)
        total += unit->GetStripCount();
    return total;
}

int QV2SurfaceList::LocalToGlobalStrip(uint32_t type, int local) const
{
    KyScopedLock held(KyCheckOutsideLinkSend(lock_));
    int globalStart = 0;
    int localStart = 0;
    for (const UnitPtr& unit : items_) {
        const int count = unit->GetStripCount();
        if (unit->GetType() == type) {
            if (local >= localStart && local <= localStart + count - 1)
                return globalStart - localStart + local;
            localStart += count;
        }
        globalStart += count;
    }
    return -1;
}

int QV2SurfaceList::GlobalToLocalStrip(int global, uint32_t type) const
{
    KyScopedLock held(KyCheckOutsideLinkSend(lock_));
    int globalStart = 0;
    int localStart = 0;
    for (const UnitPtr& unit : items_) {
        const int count = unit->GetStripCount();
        const bool holds = global >= globalStart && global <= globalStart + count - 1;
        if (unit->GetType() == type) {
            if (holds)
                return localStart - globalStart + global;
            localStart += count;
        } else if (holds) {
            return -1;
        }
        globalStart += count;
    }
    return -1;
}

void QV2SurfaceList::SetDimTime(uint32_t minutes)
{
    // Kept as the "DimTime" setting (in memory; the file is written by
    // whoever saves the settings), before the list lock: the settings' lock
    // is the global application lock, which comes first.
    if (CDeravuSettings* settings = CDeravuSettings::Current())
        settings->SetInt(CDeravuSettings::kDimTime,
                         int32_t(std::min<uint32_t>(minutes, uint32_t(std::numeric_limits<int32_t>::max()))));
    KyScopedLock held(KyCheckOutsideLinkSend(lock_));
    for (const UnitPtr& unit : items_)
        if (unit->GetType() != kControlUnit)
            if (std::shared_ptr<DeravuHWConnection> link = unit->GetConnection())
                link->SendOledDimTimeout(minutes * 60);
}

void QV2SurfaceList::SendBlinkSync()
{
    KyScopedLock held(KyCheckOutsideLinkSend(lock_));
    for (const UnitPtr& unit : items_)
        if (std::shared_ptr<DeravuHWConnection> link = unit->GetConnection())
            link->SendBlinkSync();
}

namespace {

// Runs call under the published global application lock (when there is
// one), then the clutch's own.
template <typename Call>
void UnderClutchLocks(KyLock& clutch, const Call& call) KY_NO_THREAD_SAFETY_ANALYSIS
{
    KyLock* app = KyPublishedAppLock();
    if (app != nullptr)
        app->Lock();
    {
        KyScopedLock held(clutch);
        call();
    }
    if (app != nullptr)
        app->Unlock();
}

}  // namespace

void SurfaceClutch::Disengage()
{
    std::vector<QV2SurfaceList::UnitPtr> units;
    mySurfaces_.CopyUnderLock(units);
    UnderClutchLocks(lock_, [&] {
        const uint32_t old = count_.fetch_add(1);
        QLS::Log(kTags, "SurfaceClutch::Disengage() count: %u -> %u", old, old + 1);
        if (old != 0)
            return;
        for (const QV2SurfaceList::UnitPtr& unit : units)
            if (std::shared_ptr<DeravuHWConnection> link = unit->GetConnection())
                link->DisengageClutch();
        if (std::shared_ptr<HardwareAppHooks> hooks = GetHardwareAppHooks())
            hooks->ClutchDisengaged();
    });
}

void SurfaceClutch::Engage()
{
    std::vector<QV2SurfaceList::UnitPtr> units;
    mySurfaces_.CopyUnderLock(units);
    UnderClutchLocks(lock_, [&] {
        const uint32_t old = count_.load();
        if (old == 0) {
            QLS::Log(kTags, "SurfaceClutch::Engage() without a disengage: ignored");
            return;
        }
        count_.store(old - 1);
        QLS::Log(kTags, "SurfaceClutch::Engage() count: %u -> %u", old, old - 1);
        if (old != 1)
            return;
        for (const QV2SurfaceList::UnitPtr& unit : units)
            if (std::shared_ptr<DeravuHWConnection> link = unit->GetConnection())
                link->EngageClutch();
        if (std::shared_ptr<HardwareAppHooks> hooks = GetHardwareAppHooks())
            hooks->ClutchEngaged();
    });
}
