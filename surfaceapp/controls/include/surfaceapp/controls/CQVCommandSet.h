// CQVCommandSet: the commands one control runs, one per numbered slot; the
// control performs a slot's command with the event's value. Also the switch
// set of four slots and the null set that stands for no set at all.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "surfaceapp/commandsets/CCommand.h"
#include "surfaceapp/commandsets/CModifiable.h"
#include "surfaceapp/commandsets/CSerializable.h"

class CQVSurfaceControl;

class CQVCommandSet : public CSerializable, public CModifiable, public std::enable_shared_from_this<CQVCommandSet> {
public:
    static constexpr int kAttachRefused = 0x70000;
    static constexpr int kDetachUnclean = 0x70001;
    static constexpr int kBadSlot = 0x70002;
    static constexpr int kRefusedByNull = 2;

    // Bound to control (null: its commands are never attached), with count
    // slots of the shared null command.
    CQVCommandSet(CQVSurfaceControl* control, uint16_t count);
    ~CQVCommandSet() override;

    CQVSurfaceControl* GetControl() const { return control_; }
    // Serves control from now on, as does every command of its slots.
    void SetControl(CQVSurfaceControl* control);
    int GetSlotCount() const { return static_cast<int>(commands_.size()); }

    // Puts command (the null command for an empty one) into slot; with
    // attachNow, detaches the leaving command of an attached set and
    // attaches the new one to the control.
    virtual int SetCommand(int slot, const std::shared_ptr<CCommand>& command, bool attachNow);
    // The slot's command, or empty and kBadSlot.
    virtual int GetCommand(int slot, std::shared_ptr<CCommand>& command) const;
    virtual int Attach();
    virtual int Detach();
    bool IsAttached() const { return attached_; }
    // Hands word to the slot's command and performs it (SetValue's
    // refusal is returned without performing).
    virtual int Perform(int slot, uint64_t word);
    // True when every slot's command resolves.
    virtual bool Resolve() const;
    // True when every slot's command is null (a set without slots is).
    bool IsNull() const;
    // True when a command of a slot, or a sub-command of a compound one, is
    // of type.
    bool HasCommandOfType(uint32_t type) const;
    // Passes a change of a command up to the entry that holds the set.
    void MarkModified() override;

    // The AppSet entry that holds the set, kept weakly.
    void SetOwner(const std::shared_ptr<CSerializable>& owner) { owner_ = owner; }
    std::shared_ptr<CSerializable> GetOwner() const { return owner_.lock(); }

private:
    CQVSurfaceControl* control_;
    bool attached_ = false;
    std::vector<std::shared_ptr<CCommand>> commands_;
    std::weak_ptr<CSerializable> owner_;
};

// The set of a switch: four slots.
class CQVSwitchCommandSet : public CQVCommandSet {
public:
    explicit CQVSwitchCommandSet(CQVSurfaceControl* control) : CQVCommandSet(control, 4) {}
};

// The set with no slots that fills every place of a control that holds no
// bound set; one shared instance.
class CQVCommandSetNull : public CQVCommandSet {
public:
    static const std::shared_ptr<CQVCommandSet>& Shared();

    CQVCommandSetNull() : CQVCommandSet(nullptr, 0) {}
    int Serialize(CFileFormat&) override { return kRefusedByNull; }
    int Attach() override { return 0; }
    int Detach() override { return 0; }
    int Perform(int, uint64_t) override { return 0; }
};
