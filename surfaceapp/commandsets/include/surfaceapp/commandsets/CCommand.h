// CCommand: a command held under an event of a command set: what a control
// runs when it is operated. It acts on the control stored in it, keeps the
// value of the event that runs it and knows the set or compound that holds it.
#pragma once

#include <cstdint>
#include <memory>

#include "surfaceapp/commandsets/CSerializable.h"

class CQVSurfaceControl;
class CCompoundCommand;
class CModifiable;

class CCommand : public CSerializable {
public:
    // Type codes.
    static constexpr uint32_t kNull = 0;
    static constexpr uint32_t kCompound = 1;
    static constexpr uint32_t kSectionAndBank = 2;
    static constexpr uint32_t kInternalAction = 3;
    static constexpr uint32_t kProtocol = 4;
    static constexpr uint32_t kKey = 6;
    static constexpr uint32_t kWheelMode = 13;
    // DetachIfAttached: the command holds a control but is not attached.
    static constexpr int kNotAttached = 0xA0001;

    explicit CCommand(uint32_t type) : type_(type) {}
    ~CCommand() override;

    // A new command like this one, neither attached nor owned, on layer 0;
    // the base answers the shared null command.
    virtual std::shared_ptr<CCommand> Clone() const;
    virtual uint32_t GetType() const { return type_; }
    // Keeps the event's value (the controls give their bits zero-extended;
    // the commands look at the low 16). 0.
    virtual int SetValue(const uint64_t& value);
    uint64_t GetValue() const { return value_; }
    // Runs the command with the stored value; a status, 0 on success.
    virtual int Perform() = 0;
    // The command's call without a value; a status.
    virtual int PerformEx() = 0;
    // Whether a control is stored.
    virtual bool IsAttached() const { return control_ != nullptr; }
    // Looks up again what the command needs from the surface; the base
    // needs nothing (true).
    virtual bool Resolve() { return true; }
    virtual bool ReservedQueryA() const { return false; }
    virtual bool ReservedQueryB() const { return false; }
    virtual void SetUserFlag(bool flag) { userFlag_ = flag; }
    bool GetUserFlag() const { return userFlag_; }
    virtual bool IsNull() const { return false; }
    // Brings what the attached control shows up to date; the base shows nothing.
    virtual void Refresh() {}
    // Makes the command live on control, which the caller stored in it: 0,
    // or a refusal status.
    virtual int Attach(CQVSurfaceControl* control) = 0;
    // Undoes Attach; the caller clears the control after. 0 on success.
    virtual int Detach() = 0;

    // The control the command acts on (null when it has none).
    CQVSurfaceControl* GetControl() const { return control_; }
    virtual void SetControl(CQVSurfaceControl* control) { control_ = control; }
    // The modifier layer of the group that held the entry when the command
    // was added.
    int32_t GetLayer() const { return layer_; }
    void SetLayer(int32_t layer) { layer_ = layer; }

    // The command set holding the command under an event; storing it clears
    // the parent compound.
    void SetOwnerSet(std::weak_ptr<CModifiable> set);
    std::shared_ptr<CModifiable> GetOwnerSet() const { return ownerSet_.lock(); }
    // The compound holding the command; storing it clears the owner set.
    void SetParentCompound(const std::shared_ptr<CCompoundCommand>& parent);
    std::shared_ptr<CCompoundCommand> GetParentCompound() const { return parent_.lock(); }
    // Passes a change up to the owner set, else to the parent compound.
    void MarkModified();

    // 0 for a null control, nothing else done. Otherwise detaches the
    // command when attached, stores control and answers Attach's result.
    int AttachTo(CQVSurfaceControl* control);
    // 1 when the command holds no control; kNotAttached when it holds one but
    // is not attached; else Detach's result, after which it holds none.
    int DetachIfAttached();
    // Copies the value and the user flag into target.
    void CopySettings(CCommand& target) const;

private:
    const uint32_t type_;
    uint64_t value_ = 0;
    CQVSurfaceControl* control_ = nullptr;
    bool userFlag_ = false;
    std::weak_ptr<CModifiable> ownerSet_;
    std::weak_ptr<CCompoundCommand> parent_;
    int32_t layer_ = 0;
};
