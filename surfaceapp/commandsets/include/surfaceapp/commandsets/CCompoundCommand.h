// CCompoundCommand: the ordered commands stored under one event of a
// command set, run in order with the same value; a live compound attaches
// and detaches its sub-commands with itself.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "surfaceapp/commandsets/CCommand.h"

class CCompoundCommand : public CCommand, public std::enable_shared_from_this<CCompoundCommand> {
public:
    // The position that appends.
    static constexpr uint32_t kAppend = 0xFFFFFFFFu;

    explicit CCompoundCommand(bool live = true) : CCommand(kCompound), live_(live) {}
    ~CCompoundCommand() override;

    bool IsLive() const { return live_; }

    // Each sub-command's Serialize in order; the first non-zero status.
    int Serialize(CFileFormat& writer) override;
    // A compound has no element of its own: 2.
    int Deserialize(CFileFormat& reader) override;
    // A compound of the same liveness holding the clones of the
    // sub-commands (an empty clone is left out).
    std::shared_ptr<CCommand> Clone() const override;
    // SetValue, Perform and PerformEx go to every sub-command in order and
    // stop at the first non-zero status, which they answer.
    int SetValue(const uint64_t& value) override;
    int Perform() override;
    int PerformEx() override;
    // True when every sub-command resolves (an empty compound does).
    bool Resolve() override;
    // True when every sub-command is null (an empty compound is).
    bool IsNull() const override;
    // Live: stores control in each sub-command and attaches it; when one
    // refuses, those before it are detached again and its status answered.
    // Then the switch LED is brought up to date.
    int Attach(CQVSurfaceControl* control) override;
    // Live: detaches every sub-command (1 for one without control,
    // kNotAttached for one not attached); the first non-zero code.
    int Detach() override;

    // Puts command at position (any position not in the list appends); a
    // live, attached compound attaches it at once and answers that status.
    virtual int Insert(const std::shared_ptr<CCommand>& command, uint32_t position);
    virtual uint32_t GetCount() const { return static_cast<uint32_t>(commands_.size()); }
    // The caller keeps position in range.
    virtual std::shared_ptr<CCommand> GetAt(uint32_t position) const { return commands_[position]; }
    virtual int RemoveAt(uint32_t position);
    virtual int RemoveAll();
    // 0 when command was in the list and is taken out, 1 when it was not;
    // with mark the change is passed up in both cases.
    virtual int Remove(const std::shared_ptr<CCommand>& command, bool mark);
    // The first sub-command of type into found (true); false, found
    // untouched, when none is.
    virtual bool FindByType(uint32_t type, std::shared_ptr<CCommand>& found) const;
    // On a switch, when the compound's layer is the current command layer:
    // lights the LED when a keystroke and no protocol command is held.
    virtual void UpdateSwitchLed();

    // Removes the wheel-mode commands whose function id is uid from the
    // compound and the compounds it holds, at any depth.
    void RemoveWheelFunctionReferences(const std::u16string& uid);

private:
    const bool live_;
    std::vector<std::shared_ptr<CCommand>> commands_;
};
