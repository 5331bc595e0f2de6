// KyControlContainer: the contained controls of a processor or surface, in
// the order they were added, under the container's object lock (recursive;
// the controls borrow it for their peer lists). A control leaves through its
// container's removal, which its membership list runs when the control goes
// first, so the array never holds a destroyed control.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "dof_comm/ControlRecords.h"
#include "platform/KyLock.h"
#include "platform/TString.h"
#include "protocol/core/KyRemoteHandle.h"
#include "protocol/core/KyStatus.h"
#include "protocol/model/KyContainerControl.h"

// One contained control: the control, its handle when it was added, and
// (for a processor) its full persistence ID and TUID as they stood then.
struct KyContainedControl {
    KyContainerControl* control = nullptr;
    KyObjectHandle handle;
    tString fullPersistenceId;
    tString tuid;
};

class KyControlContainer {
public:
    static constexpr uint32_t kLayoutNameKey = 35;  // "Layout Name 0"
    static constexpr uint32_t kTUIDKey = 0;

    explicit KyControlContainer(const std::string& lockName);
    ~KyControlContainer();
    KyControlContainer(const KyControlContainer&) = delete;
    KyControlContainer& operator=(const KyControlContainer&) = delete;

    KyLock& Lock() { return m_lock; }

    // Appends under the lock.
    void Append(std::unique_ptr<KyContainedControl> entry);
    // Under the lock, takes out the first entry whose control reports the
    // TUID that control reports now; null when none does.
    std::unique_ptr<KyContainedControl> TakeOut(KyContainerControl& control);
    // The held control whose client object is client, or null.
    KyContainerControl* FindByClient(const KyCommonLegacy& client);
    // The first control (in order) for which match answers true, or null.
    KyContainerControl* FindFirst(const std::function<bool(KyContainerControl&)>& match);
    // Frees every entry (the controls belong to their clients).
    void Clear();

    size_t Count();
    bool Empty() { return Count() == 0; }
    // Fields 1 to 3 of the control at index: its node id and the entry's
    // handle; KyStatus::kOutOfRange with the remote handle cleared outside 0 to count - 1.
    int32_t HandleAt(int32_t index, tRemoteHandleSpec& spec);
    // The controls, in order.
    void Controls(std::vector<KyContainerControl*>& controls);
    // Runs visit on every control in order, under the lock.
    void ForEach(const std::function<void(KyContainerControl&)>& visit);
    // One record per control, in order, under the lock.
    void Describe(std::vector<DOF_RAZEV_Types::OneKyControlEntryW_WN>& records);
    // The first control whose record matches, described; false when none.
    bool DescribeFirst(const std::function<bool(KyContainerControl&)>& match,
                       DOF_RAZEV_Types::OneKyControlEntryW_WN& record);

    // A control's attributes are its implementation's store, which its
    // client reads too.
    // The control's "Layout Name 0" into code; the store's status.
    static int32_t ReadLayoutCode(KyContainerControl& control, int32_t& code);
    // The control's "Layout Name 0"; 0 when absent or not a number.
    static uint32_t LayoutCode(KyContainerControl& control);
    // The control's "TUID".
    static tString TUID(KyContainerControl& control);

private:
    static void DescribeOne(const KyContainedControl& entry, DOF_RAZEV_Types::OneKyControlEntryW_WN& record);

    KyLock m_lock;
    std::vector<std::unique_ptr<KyContainedControl>> m_entries KY_GUARDED_BY(m_lock);
};
