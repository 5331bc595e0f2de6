// CWheelModeCommand: the command of a soft key that switches one unit wheel
// to a function (an application function, a custom wheel function, the
// assignable knob or the control-room volume) and keeps the key's LED in
// step with the wheel's mode, which the wheel's monitor holds. An
// application function goes through the protocol command's adapter as well.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "surfaceapp/commandsets/CRazevCommand.h"
#include "surfaceapp/commandsets/CWheelModeMonitor.h"
#include "surfaceapp/config/CFileFormat.h"

class CWheelModeCommand : public CRazevCommand {
public:
    // One item of the function menu of the command editor: what it shows,
    // the mode a command made from it gets, and its sub-items.
    struct CFunctionMenuInfoItem {
        std::u16string text;
        CWheelMode mode;
        std::vector<std::shared_ptr<CFunctionMenuInfoItem>> children;
    };

    // The event index, the wheel, the function with its custom function's
    // UID and its group, the adapter (an application function's) and the
    // modifier layer of the set that holds it. The command text and the
    // function name are empty.
    CWheelModeCommand(uint32_t id, const CWheelModeWheelID& wheel, uint32_t function, std::u16string uid, uint32_t eci,
                      std::unique_ptr<CQVCommandAdapter> adapter, int32_t layer = 0);
    ~CWheelModeCommand() override;

    // A command read from a "Command" element of "TYPE" "WheelMode" with
    // these attributes: none without "SURFTYPE" (or with 0) or without "FUNC"
    // (or with -1). A number that is no decimal reads as absent. An
    // application function gets the installed maker's adapter for
    // sectionType (kNoSectionType when negative).
    static std::shared_ptr<CWheelModeCommand> Make(uint32_t id, const CXmlAttributeMap& attributes, int32_t layer,
                                                   int32_t sectionType);

    // "Command" with "ID", "TYPE" "WheelMode", "SURFTYPE", "SURFIDX", "FUNC",
    // "ECI", "WHEELTYPE" and "FUNCUID", holding the function name for an
    // application function; 0.
    int Serialize(CFileFormat& writer) override;
    // On its "Command" element, for an application function: the element's
    // text becomes the function name and the command text. 0.
    int Deserialize(CFileFormat& reader) override;

    // Binds to the wheel's monitor; with an adapter, first the adapter's
    // Bind, whose refusal switches the key's LED off and is returned.
    int Attach(CQVSurfaceControl* control) override;
    // Lets the monitor go; the adapter's Unbind with an adapter, else 0.
    int Detach() override;
    // A key press selects the command's function on its wheel (or none when
    // the wheel shows it already) and tells the transport unit's personality
    // the wheel type; an application function's key press and release reach
    // the adapter first, unless the wheel shows another kind of function
    // while the application's switch is on. The adapter's refusal, else 0.
    int Perform() override;

    // The monitor told a new mode: on the current command layer the key's
    // LED shows colour 0 when it is the command's function, else colour 1.
    void OnModeChanged(const CWheelMode& mode);
    // Holds the wheel's registered monitor (or none) and listens to it; false
    // when it is the monitor already held.
    bool BindToMonitor();
    // An application function is counted in (out of) the held monitor.
    void RegisterFunction();
    void UnregisterFunction();

    const CWheelModeWheelID& GetWheel() const { return wheel_; }
    const CWheelMode& GetMode() const { return mode_; }
    const std::shared_ptr<CWheelModeMonitor>& GetMonitor() const { return monitor_; }
    std::u16string GetFunctionName() const { return mode_.name; }
    // Sets the function, its UID and group and, when name is given, the
    // function name and the command text; a change. 0.
    int SetFunction(uint32_t function, uint32_t eci, const std::optional<std::u16string>& name,
                    const std::u16string& uid);
    // What the soft-key screens show: the application switch's shown name, a
    // custom function's name in the current command set ("Custom" without
    // one), "Assignable Knob", "Control Room Volume"; empty for any other
    // function.
    std::u16string GetDisplayName() const;
    // A custom function's keys onto the wheel section of the command's unit.
    void LoadCustomFunctionKeys() const;

    // The functions a wheel of the type can take, appended to items: the
    // known switches of the node on surface index 3 as its tree nests them,
    // then the current command set's custom functions under "Custom", each
    // group closed by a "---" item; with that node, "Assignable Knob" and
    // "Control Room Volume" last.
    static void BuildFunctionMenu(int32_t wheelType, std::vector<std::shared_ptr<CFunctionMenuInfoItem>>& items);

    // The wheels a command can switch: transport jog, transport shuttle,
    // control-unit jog.
    static void BuildWheelList(std::vector<std::shared_ptr<CWheelModeWheelID>>& wheels);
    // "Jog", "Shuttle" or "Unknown" by the wheel's type.
    static std::u16string GetWheelName(const CWheelModeWheelID& wheel);

private:
    const CWheelModeWheelID wheel_;
    CWheelMode mode_;
    // Declared before the connection, which goes first.
    std::shared_ptr<CWheelModeMonitor> monitor_;
    CWheelModeMonitor::Connection connection_;
};
