// CQVAppSetControlEntry: the AppSet binding of one control of a unit
// section, found by the control's name: its command sets by slot, the labels
// its key shows, its repeat values, the entries of the control's children
// and the run-time state its key lights. It is stored as a "Control"
// element holding its command sets in order.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "surfaceapp/commandsets/CModifiable.h"
#include "surfaceapp/commandsets/CQV_LCDLabel.h"
#include "surfaceapp/commandsets/CSerializable.h"
#include "surfaceapp/controls/CQVCommandSet.h"

class CFileFormat;
class CQVAppSetBank;
class CQVAppSetControlEntryContainerGroup;
class CQVAppSetSection;
class CQVSurfaceControl;

class CQVAppSetControlEntry : public CSerializable,
                              public CModifiable,
                              public std::enable_shared_from_this<CQVAppSetControlEntry> {
public:
    // What reading a "Control" element or one of its children answers.
    static constexpr int kReadOk = 0;
    // The "Control" element lacks "ID" or "TYPE" (or has one empty).
    static constexpr int kMissingAttribute = 0xC0001;
    // "FREQ" or "DELAY" is no decimal 32-bit number.
    static constexpr int kBadNumber = 0xC0002;
    // An element the entry does not read (skipped).
    static constexpr int kUnknownElement = 0xC0003;
    // A "CommandSet" under an entry that is no smart switch (skipped).
    static constexpr int kSetNotRead = 0xC0004;

    // id: the control's name; type: its kind ("SmartSwitch", "Knob", ...).
    CQVAppSetControlEntry(std::u16string id, std::u16string type);
    ~CQVAppSetControlEntry() override;

    const std::u16string& GetName() const { return id_; }
    const std::u16string& GetTypeName() const { return type_; }

    // The group that holds the entry, kept weakly, and handed to every
    // sub-entry.
    void SetOwner(const std::shared_ptr<CQVAppSetControlEntryContainerGroup>& owner);
    std::shared_ptr<CQVAppSetControlEntryContainerGroup> LockOwner() const;
    // The owner group's section; empty without owner or when the group has
    // no section.
    std::shared_ptr<CQVAppSetSection> GetSection() const;
    // A change of a command, a set or a label: to the owner group.
    void MarkModified() override;

    // Appends set (an empty one is ignored), makes the entry its owner and
    // puts a new empty compound command into its slots 1 and 0, on the
    // owner's current layer (0 without owner).
    void AddCommandSet(const std::shared_ptr<CQVCommandSet>& set);
    // Adds command to what the last set holds under event: it takes the
    // place of the null command, joins a compound, or makes a compound with
    // the command there. The command takes the owner's current layer (0
    // without owner). Nothing without a set or for an event out of its range.
    void AddCommand(uint32_t event, const std::shared_ptr<CCommand>& command);
    // Takes command out of what the last set holds under event: out of its
    // compound, or the null command in its place; nothing when it is not
    // there.
    void RemoveCommand(uint32_t event, const std::shared_ptr<CCommand>& command);
    int GetCommandSetCount() const { return static_cast<int>(sets_.size()); }
    // Empty for an index out of range.
    std::shared_ptr<CQVCommandSet> GetCommandSet(int i) const;

    // The entries of the control's children, by child index.
    void AddSubEntry(const std::shared_ptr<CQVAppSetControlEntry>& entry);
    int GetSubEntryCount() const { return static_cast<int>(subEntries_.size()); }
    // Empty for an index out of range.
    std::shared_ptr<CQVAppSetControlEntry> GetSubEntry(int i) const;

    // The entry owns its labels (a null one is ignored) and is their owner;
    // the addition is a change.
    void AddLabel(std::unique_ptr<CQV_LCDLabel> label);
    std::vector<CQV_LCDLabel*> GetLabels() const;

    // Repeat: frequency and delay (0: not set), and whether the key repeats.
    int32_t GetFrequency() const { return frequency_; }
    void SetFrequency(int32_t frequency) { frequency_ = frequency; }
    int32_t GetDelay() const { return delay_; }
    void SetDelay(int32_t delay) { delay_ = delay; }
    bool GetRepeat() const { return repeat_; }
    void SetRepeat(bool repeat) { repeat_ = repeat; }

    // Writes nothing for an entry without command sets; else a "Control"
    // element with "ID", "TYPE", "RepeatEntry" ("True", when set), "FREQ"
    // and "DELAY" (each when above 0), holding each command set in order.
    // The first non-zero result of a set, which ends the writing of sets.
    int Serialize(CFileFormat& writer) override;
    // For the element under the cursor: "Control" takes the repeat flag and,
    // when present, "FREQ" and "DELAY" (a bad number leaves its field
    // unchanged: kBadNumber); "CommandSet" adds a smart-switch set bound to
    // the control of the entry's name, with the subtype the element carries,
    // and, when the entry was not made by a factory (whose reader reads
    // them), reads its "Command" elements into it through a command-set
    // factory of its own (kSetNotRead for any other TYPE); any other name is
    // kUnknownElement.
    int Deserialize(CFileFormat& reader) override;
    // Reads the "Control" element under the cursor into a new entry, added
    // to bank when one is given (so that its sets find their section), and
    // each of its child elements in order; the cursor is left on the
    // element. Refuses an element that is no "Control", lacks "ID" or
    // "TYPE", or has a bad number (entry left empty, nothing added). A child
    // that is not read is skipped: the answer is then the first such
    // child's status, the entry kept with what read well.
    static int Read(CFileFormat& reader, const std::shared_ptr<CQVAppSetBank>& bank,
                    std::shared_ptr<CQVAppSetControlEntry>& entry);

    // Run-time state: a flag and a count; a key shows 1 for the flag, else
    // 2 for a count above 0, else 0.
    bool GetStateFlag() const { return stateFlag_; }
    void SetStateFlag(bool on) { stateFlag_ = on; }
    uint8_t GetStateCount() const { return stateCount_; }
    void SetStateCount(uint8_t count) { stateCount_ = count; }
    int GetState() const { return stateFlag_ ? 1 : stateCount_ > 0 ? 2 : 0; }

    // The owner group's current layer, 0 without owner.
    int32_t GetCurrentLayer() const;

private:
    // The control of the entry's name in the unit section of its AppSet
    // section's type (the transport wheel section for an entry without a
    // section); the null control when there is none.
    CQVSurfaceControl* FindBoundControl() const;
    // The "Command" children of the element under the cursor, each made by
    // the factory and read by itself.
    void ReadCommands(CFileFormat& reader);

    const std::u16string id_;
    const std::u16string type_;
    std::weak_ptr<CQVAppSetControlEntryContainerGroup> owner_;
    std::vector<std::shared_ptr<CQVCommandSet>> sets_;
    std::vector<std::shared_ptr<CQVAppSetControlEntry>> subEntries_;
    std::vector<std::unique_ptr<CQV_LCDLabel>> labels_;
    int32_t frequency_ = 0;
    int32_t delay_ = 0;
    bool repeat_ = false;
    bool stateFlag_ = false;
    uint8_t stateCount_ = 0;
};
