// CCommand: a command held in a slot of a command set: what a control runs
// when it is operated. It is attached to the control it serves, keeps the
// argument of the event that runs it and knows the set that holds it.
#pragma once

#include <cstdint>
#include <memory>

#include "surfaceapp/commandsets/CSerializable.h"

class CQVSurfaceControl;
class CQVCommandSet;

class CCommand : public CSerializable {
public:
    // Kind numbers.
    static constexpr int kNull = 0;
    static constexpr int kCompound = 1;
    static constexpr int kSectionAndBank = 2;
    static constexpr int kInternalAction = 3;
    static constexpr int kProtocol = 4;
    static constexpr int kKey = 6;
    static constexpr int kWheelMode = 13;
    // DetachFromControl: the command holds a control but is not attached.
    static constexpr int kNotAttached = 0xA0001;

    explicit CCommand(int kind) : kind_(kind) {}

    int GetKind() const { return kind_; }

    // Keeps the event's value as the argument: the value's bits at the
    // width its control gives (16 bits for faders, knobs, switches and
    // wheels, 32 for the trackball), zero-extended. 0 on success.
    virtual int SetArgument(uint64_t word);
    uint64_t GetArgument() const { return argument_; }
    // Runs the command; a status, 0 on success.
    virtual int Perform() = 0;

    virtual bool IsReady() const { return true; }
    virtual bool IsEmpty() const { return false; }

    // The control the command serves (null when it has none).
    CQVSurfaceControl* GetControl() const { return control_; }
    virtual void SetControl(CQVSurfaceControl* control) { control_ = control; }
    bool IsAttached() const { return attached_; }
    // Attaches to control (which it then holds): 0, or a refusal status and
    // not attached.
    virtual int Attach(CQVSurfaceControl* control);
    virtual int Detach();
    // 1 when the command holds no control; kNotAttached when it holds one but
    // is not attached; else Detach's result, after which it holds none.
    static int DetachFromControl(CCommand& command);

    void SetOwnerSet(const std::shared_ptr<CQVCommandSet>& set) { ownerSet_ = set; }
    std::shared_ptr<CQVCommandSet> GetOwnerSet() const { return ownerSet_.lock(); }

protected:
    void SetAttached(bool attached) { attached_ = attached; }

private:
    const int kind_;
    uint64_t argument_ = 0;
    CQVSurfaceControl* control_ = nullptr;
    bool attached_ = false;
    std::weak_ptr<CQVCommandSet> ownerSet_;
};
