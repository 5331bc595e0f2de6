// CQVAppSetControlEntry: the AppSet binding of one control of a unit
// section, found by the control's name: its command sets by slot, the labels
// its key shows, its repeat values, the entries of the control's children
// and the run-time state its key lights.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "surfaceapp/commandsets/CQV_LCDLabel.h"
#include "surfaceapp/commandsets/CSerializable.h"
#include "surfaceapp/controls/CQVCommandSet.h"

class CQVAppSetBank;

class CQVAppSetControlEntry : public CSerializable, public std::enable_shared_from_this<CQVAppSetControlEntry> {
public:
    // id: the control's name; type: its kind ("SmartSwitch", "Knob", ...).
    CQVAppSetControlEntry(std::u16string id, std::u16string type);
    ~CQVAppSetControlEntry() override;

    const std::u16string& GetName() const { return id_; }
    const std::u16string& GetTypeName() const { return type_; }

    // Kept weakly, and handed to every sub-entry.
    void SetOwner(const std::shared_ptr<CQVAppSetBank>& owner);
    std::shared_ptr<CQVAppSetBank> LockOwner() const;

    // Appends set (an empty one is ignored), makes the entry its owner and
    // puts a new empty compound command into its slots 1 and 0.
    void AddCommandSet(const std::shared_ptr<CQVCommandSet>& set);
    int GetCommandSetCount() const { return static_cast<int>(sets_.size()); }
    // Empty for an index out of range.
    std::shared_ptr<CQVCommandSet> GetCommandSet(int i) const;

    // The entries of the control's children, by child index.
    void AddSubEntry(const std::shared_ptr<CQVAppSetControlEntry>& entry);
    int GetSubEntryCount() const { return static_cast<int>(subEntries_.size()); }
    // Empty for an index out of range.
    std::shared_ptr<CQVAppSetControlEntry> GetSubEntry(int i) const;

    // The entry owns its labels (a null one is ignored).
    void AddLabel(std::unique_ptr<CQV_LCDLabel> label);
    std::vector<const CQV_LCDLabel*> GetLabels() const;

    // Repeat: frequency and delay (0: not set), and whether the key repeats.
    int32_t GetFrequency() const { return frequency_; }
    void SetFrequency(int32_t frequency) { frequency_ = frequency; }
    int32_t GetDelay() const { return delay_; }
    void SetDelay(int32_t delay) { delay_ = delay; }
    bool GetRepeat() const { return repeat_; }
    void SetRepeat(bool repeat) { repeat_ = repeat; }

    // Run-time state: a flag and a count; a key shows 1 for the flag, else
    // 2 for a count above 0, else 0.
    bool GetStateFlag() const { return stateFlag_; }
    void SetStateFlag(bool on) { stateFlag_ = on; }
    uint8_t GetStateCount() const { return stateCount_; }
    void SetStateCount(uint8_t count) { stateCount_ = count; }
    int GetState() const { return stateFlag_ ? 1 : stateCount_ > 0 ? 2 : 0; }

private:
    const std::u16string id_;
    const std::u16string type_;
    std::weak_ptr<CQVAppSetBank> owner_;
    std::vector<std::shared_ptr<CQVCommandSet>> sets_;
    std::vector<std::shared_ptr<CQVAppSetControlEntry>> subEntries_;
    std::vector<std::unique_ptr<CQV_LCDLabel>> labels_;
    int32_t frequency_ = 0;
    int32_t delay_ = 0;
    bool repeat_ = false;
    bool stateFlag_ = false;
    uint8_t stateCount_ = 0;
};
