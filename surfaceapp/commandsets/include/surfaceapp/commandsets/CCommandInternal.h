// CCommandInternal: the internal command: one of a small table of actions of
// the surface application on the protocol node serving its key (toggle the
// automation read/write of all channels, recall a strip layout), keeping the
// key's LED and label in step with the node. Its static parts tell the
// surface about the actions of soft keys: the node events that announce an
// action of a key of a soft-key section, and whether such announcements are
// made at all (not while a command set is being applied to the sections).
// The events go to the sink, and the node calls to the nodes, that the
// protocol nodes' manager installs.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "surfaceapp/commandsets/CArgInfo.h"
#include "surfaceapp/commandsets/CCommand.h"
#include "surfaceapp/commandsets/CCommandInternalNodes.h"

class CCommandInternal : public CCommand {
public:
    // The code of no event.
    static constexpr uint32_t kNoEvent = 0xFFFFFFFFu;
    // Action ids.
    static constexpr uint32_t kParameterCollect = 0;
    static constexpr uint32_t kParameterPunch = 1;
    static constexpr uint32_t kToggleReadWriteAll = 2;
    static constexpr uint32_t kRecallLayout = 3;
    // The section whose icon events the commands a file holds raise.
    static constexpr uint32_t kFileIconSection = 3;
    // Raises node event (code, a, b) for all surface groups.
    using EventSink = std::function<void(int32_t code, int32_t a, int32_t b)>;

    struct Action {
        std::u16string name;
        uint32_t id = 0;
        std::vector<std::shared_ptr<NICI::CArgInfo>> arguments;
        bool enabled = true;
    };

    // The event index, the action id, its argument and the section whose
    // icon events it raises.
    CCommandInternal(uint32_t id, uint32_t action, int32_t param1, uint32_t iconSection);
    ~CCommandInternal() override;

    // "Command" with "ID", "TYPE" "QVCommand", "ACTION" (the id) and "PARAM1"; 0.
    int Serialize(CFileFormat& writer) override;
    // On "Command": ACTION when 0 to 3, PARAM1 any number; 0.
    int Deserialize(CFileFormat& reader) override;
    std::shared_ptr<CCommand> Clone() const override;
    // Under the global application lock, while the node found at attach is
    // registered: toggles its read/write-all, or recalls the layout PARAM1
    // and activates it. 0.
    int Perform() override;
    int PerformEx() override { return 0; }
    // 1 on a control that is not a smart switch. Else lights the switch,
    // finds the node, connects Refresh to its notification for the action
    // and refreshes; 0.
    int Attach(CQVSurfaceControl* control) override;
    // Drops the connection and the node; 0.
    int Detach() override;
    // The switch's LED, label and icon events from the node's state.
    void Refresh() override;

    uint32_t GetId() const { return id_; }
    uint32_t GetAction() const { return action_; }
    void SetAction(uint32_t action) { action_ = action; }
    int32_t GetParam1() const { return param1_; }
    void SetParam1(int32_t param1) { param1_ = param1; }
    uint32_t GetIconSection() const { return iconSection_; }
    void SetIconSection(uint32_t section) { iconSection_ = section; }
    CKyNodeQV2* GetNode() const { return node_; }

    // The action table, built on first use.
    static const std::vector<Action>& BuildActionTable();
    // The record of that action id, null when there is none.
    static const Action* FindAction(uint32_t id);
    // The table position of that action id, -1 when there is none.
    static int32_t GetActionIndex(uint32_t id);

    // The event announcing an action of a key of a section of that kind, for
    // the key's off state or its on state; kNoEvent for a kind that has
    // none (only soft-key sections of kinds 1, 3, 10, 11, 12 and 14 do).
    static uint32_t GetSoftKeyIconID(int32_t sectionKind, bool on);

    // Set from start-up; cleared while a command set is applied to the
    // sections, so that what it changes is not announced.
    static bool IsAnnouncing();
    static void SetAnnouncing(bool announcing);

    // The manager's sink (an empty one drops the events).
    static void SetEventSink(EventSink sink);
    // The manager's node calls (none while there is no manager).
    static void SetNodes(std::shared_ptr<CCommandInternalNodes> nodes);
    static std::shared_ptr<CCommandInternalNodes> Nodes();

    // While announcing: the off-state event of the section kind with the
    // key's number as first argument and 0 as second; nothing for a kind
    // without event.
    static void NotifyIcon(uint32_t iconSection, int32_t number);
    static void TraceAction(int32_t sectionKind, int32_t number) { NotifyIcon(uint32_t(sectionKind), number); }

private:
    // The switch's label layer for this command, -1 when the command's
    // layer is not the current one of a switch with several.
    int32_t LabelLayer(CQVSurfaceControl* control) const;
    void RefreshReadWriteAll(CCommandInternalNodes& nodes, CQVSurfaceControl* control, int32_t number);
    void RefreshLayout(CCommandInternalNodes& nodes, CQVSurfaceControl* control, int32_t layer, int32_t number);

    CKyNodeQV2* node_ = nullptr;
    std::unique_ptr<CCommandInternalNodes::Connection> connection_;
    const uint32_t id_;
    uint32_t action_;
    int32_t param1_;
    uint32_t iconSection_;
};
