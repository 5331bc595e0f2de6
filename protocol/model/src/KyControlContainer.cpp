/*
 * Keeps an ordered list of controls, each stored with its handle, and answers searches, walks and
 * descriptions of them. The list owns its entries until TakeOut or Clear, while searches hand back
 * a plain pointer that the caller does not own. Work on the list runs under m_lock, callbacks
 * included, so a walk sees no change by another thread that goes through these methods. Identity
 * and layout code are not stored in the entry but read from the control's attributes when needed.
 */
#include "protocol/model/KyControlContainer.h"

#include <algorithm>

#include "protocol/core/ImplKyObject.h"
#include "protocol/core/KyAttributes.h"
#include "protocol/core/KyStatus.h"

using DOF_RAZEV_Types::OneKyControlEntryW_WN;

KyControlContainer::KyControlContainer(const std::string& lockName) : m_lock(lockName)
{
    KyScopedLock hold(m_lock);
    m_entries.reserve(16);
}

KyControlContainer::~KyControlContainer()
{
    Clear();
}

// Takes ownership and puts the entry last, so its index for HandleAt is the old count. Neither the
// entry nor its control may be null, because the walks dereference both unchecked.
void KyControlContainer::Append(std::unique_ptr<KyContainedControl> entry)
{
    KyScopedLock hold(m_lock);
    m_entries.push_back(std::move(entry));
}

std::unique_ptr<KyContainedControl> KyControlContainer::TakeOut(KyContainerControl& control)
{
    KyScopedLock hold(m_lock);
    if (m_entries.empty())
        return nullptr;
    // The search goes by TUID and not by address, so the entry found may hold another object than
    // the one passed in, provided the TUIDs agree.
    const tString tuid = TUID(control);
    const auto found =
        std::find_if(m_entries.begin(), m_entries.end(),
                     [&](const std::unique_ptr<KyContainedControl>& e) { return TUID(*e->control) == tuid; });
    if (found == m_entries.end())
        return nullptr;
    // The pointer has to leave the slot before erase, which destroys the slot and would otherwise
    // destroy the entry with it.
    std::unique_ptr<KyContainedControl> taken = std::move(*found);
    m_entries.erase(found);
    return taken;
}

KyContainerControl* KyControlContainer::FindByClient(const KyCommonLegacy& client)
{
    return FindFirst([&](KyContainerControl& control) { return &control.ControlClient() == &client; });
}

KyContainerControl* KyControlContainer::FindFirst(const std::function<bool(KyContainerControl&)>& match)
{
    KyScopedLock hold(m_lock);
    for (const std::unique_ptr<KyContainedControl>& entry : m_entries) {
        if (match(*entry->control))
            return entry->control;
    }
    return nullptr;
}

void KyControlContainer::Clear()
{
    KyScopedLock hold(m_lock);
    m_entries.clear();
}

size_t KyControlContainer::Count()
{
    KyScopedLock hold(m_lock);
    return m_entries.size();
}

int32_t KyControlContainer::HandleAt(int32_t index, tRemoteHandleSpec& spec)
{
    // Cleared before the range check, so a caller that gets kOutOfRange holds a cleared spec. With
    // three entries, indexes 0 to 2 pass, while 3 and -1 fail.
    KyRemoteHandle::Clear(spec);
    KyScopedLock hold(m_lock);
    if (index < 0 || static_cast<size_t>(index) >= m_entries.size())
        return KyStatus::kOutOfRange;
    const KyContainedControl& entry = *m_entries[static_cast<size_t>(index)];
    const auto nodeId = static_cast<int32_t>(entry.control->ControlImplementation().GetNodeId());
    KyRemoteHandle::MakeFromHandle(entry.handle, nodeId, 0, 0, spec);
    return 0;
}

void KyControlContainer::Controls(std::vector<KyContainerControl*>& controls)
{
    controls.clear();
    ForEach([&](KyContainerControl& control) { controls.push_back(&control); });
}

void KyControlContainer::ForEach(const std::function<void(KyContainerControl&)>& visit)
{
    KyScopedLock hold(m_lock);
    for (const std::unique_ptr<KyContainedControl>& entry : m_entries)
        visit(*entry->control);
}

void KyControlContainer::Describe(std::vector<OneKyControlEntryW_WN>& records)
{
    records.clear();
    KyScopedLock hold(m_lock);
    for (const std::unique_ptr<KyContainedControl>& entry : m_entries) {
        records.emplace_back();
        DescribeOne(*entry, records.back());
    }
}

// The record is written only on a match; on false it keeps what the caller had in it.
bool KyControlContainer::DescribeFirst(const std::function<bool(KyContainerControl&)>& match,
                                       OneKyControlEntryW_WN& record)
{
    KyScopedLock hold(m_lock);
    for (const std::unique_ptr<KyContainedControl>& entry : m_entries) {
        if (match(*entry->control)) {
            DescribeOne(*entry, record);
            return true;
        }
    }
    return false;
}

int32_t KyControlContainer::ReadLayoutCode(KyContainerControl& control, int32_t& code)
{
    code = 0;
    return control.ControlImplementation().Attributes().GetAttribute(static_cast<int32_t>(kLayoutNameKey), code);
}

// A failed read and a stored 0 both come out as 0. The cast keeps the bits: a stored -1 becomes
// 4294967295, and DescribeOne casts it back to -1 for matchKey.
uint32_t KyControlContainer::LayoutCode(KyContainerControl& control)
{
    int32_t code = 0;
    if (ReadLayoutCode(control, code) != 0)
        return 0;
    return static_cast<uint32_t>(code);
}

tString KyControlContainer::TUID(KyContainerControl& control)
{
    tString tuid;
    control.ControlImplementation().Attributes().GetAttribute(static_cast<int32_t>(kTUIDKey), tuid);
    return tuid;
}

void KyControlContainer::DescribeOne(const KyContainedControl& entry, OneKyControlEntryW_WN& record)
{
    KyContainerControl& control = *entry.control;
    ImplKyObject& implementation = control.ControlImplementation();
    // Resets the record first, since DescribeFirst may be given one that is already filled.
    record = {};
    implementation.GetStringAttributeW(kATR_SimplePersistenceID, record.simplePersistenceId);
    record.nodeId = static_cast<int32_t>(implementation.GetNodeId());
    record.objectKeyA = entry.handle.index;
    record.objectKeyB = entry.handle.serial;
    record.controlId = static_cast<int32_t>(control.GetId());
    record.memberId = control.GetMemberId();
    int32_t type = 0;
    record.controlType = control.GetControlType(type) ? type : 0;
    record.matchKey = static_cast<int32_t>(LayoutCode(control));
    record.hasPeer = control.GetHasPeer();
    record.isPeer = control.GetIsPeer();
    record.isControlArray = control.IsControlArray();
    record.hasChild = control.HasChild();
}
