// CWheelModeMonitor: the current function (the mode) of one unit wheel,
// remembered per application and brought back when the application has the
// focus again, the process's registry of the wheels, and the listeners that
// hear of each change. A change is also reported to the personality of the wheel's unit
// type through the process's reporter.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "surfaceapp/commandsets/CWheelModeApplication.h"

// One wheel: unit type (1 control unit, 4 transport unit), unit index, wheel
// type (0 jog, 1 shuttle), a reserved 0, and the packed key. Two identifiers
// name the same wheel when the first four numbers agree.
struct CWheelModeWheelID {
    uint32_t surfaceType = 0;
    uint32_t surfaceIndex = 0;
    uint32_t wheelType = 0;
    uint32_t reserved = 0;
    uint32_t key = 0;

    // The identifier with its key ((type × 256 + index) × 256 + wheel) × 256.
    static CWheelModeWheelID Make(uint32_t surfaceType, uint32_t surfaceIndex, uint32_t wheelType);
    bool SameWheel(const CWheelModeWheelID& other) const;
};

// One wheel function.
struct CWheelMode {
    static constexpr uint32_t kNone = 0xFFFFFFFFu;
    static constexpr uint32_t kApplicationFunction = 0;
    static constexpr uint32_t kCustomFunction = 1;
    static constexpr uint32_t kAssignableKnob = 2;
    static constexpr uint32_t kControlRoomVolume = 3;

    uint32_t function = kNone;
    std::u16string name;   // of an application function
    std::u16string uid;    // of a custom function
    uint32_t eci = kNone;  // the group of an application function

    // Same function and, for an application function, the same name, for a
    // custom one the same UID.
    bool operator==(const CWheelMode& other) const;
};

class CWheelModeMonitor : public std::enable_shared_from_this<CWheelModeMonitor> {
public:
    using Listener = std::function<void(const CWheelMode&)>;
    // Told each mode set: the unit type, the wheel type and the function.
    using Reporter = std::function<void(uint32_t surfaceType, uint32_t wheelType, uint32_t function)>;

    // Lets its listener go when destroyed; nothing when the monitor is gone.
    class Connection {
    public:
        Connection() = default;
        Connection(std::weak_ptr<CWheelModeMonitor> monitor, int32_t id) : monitor_(std::move(monitor)), id_(id) {}
        Connection(Connection&& other) noexcept;
        Connection& operator=(Connection&& other) noexcept;
        ~Connection();
        void Disconnect();

    private:
        std::weak_ptr<CWheelModeMonitor> monitor_;
        int32_t id_ = -1;
    };

    CWheelModeMonitor(const CWheelModeWheelID& wheel, std::string name);
    virtual ~CWheelModeMonitor() = default;

    const CWheelModeWheelID& GetWheel() const { return wheel_; }
    const std::string& GetName() const { return name_; }
    const CWheelMode& GetMode() const { return mode_; }

    // The monitor must be held by a shared pointer.
    Connection Connect(Listener listener);
    // Stores mode, and remembers it for the application that counts now
    // (the wheel-mode command host's); with propagate and an application
    // function, every other registered wheel showing an application function
    // of the same group follows. Then reports the function, and tells the
    // listeners unless the mode is none.
    void SetMode(const CWheelMode& mode, bool propagate);
    // A command set applied (66) or a surface lock changed (69): unless the
    // transport group is locked, the wheel takes the mode remembered for the
    // focused application, none for one never seen (with propagation).
    // Other events are ignored.
    virtual void OnNodeEvent(int32_t surface, int32_t event, int32_t a, int32_t b);
    // The soft keys' toggle: the wheel takes mode, or none when it already
    // shows mode; set with propagation.
    void SelectMode(const CWheelMode& mode);
    // Tells the listeners the current mode (none included).
    void Notify();

    // The application functions this wheel's commands can select, counted
    // by name; a name keeps the group it was first registered with.
    void AddApplicationFunction(const std::u16string& name, uint32_t eci);
    // Counts the name down and forgets it below 1; nothing for a name not
    // registered.
    void RemoveApplicationFunction(const std::u16string& name, uint32_t eci);
    // The count of a registered name, 0 for one that is not.
    int32_t ApplicationFunctionCount(const std::u16string& name) const;
    // The application's function `name` of group `eci` became active or
    // not. Only a wheel showing nothing or a function of that group
    // follows: an active registered name becomes the mode, an active other
    // one ends an application function of the group, an inactive one ends
    // the mode of its name. A changed mode is set (without propagation)
    // when forced or when the wheel shows nothing or an application
    // function.
    void OnApplicationFunction(const std::u16string& name, uint32_t eci, bool active, bool force);

    // The first registered monitor of the wheel, or empty.
    static std::shared_ptr<CWheelModeMonitor> FindMonitor(const CWheelModeWheelID& wheel);
    // The registered wheel's mode, else the none mode.
    static CWheelMode GetCurrentMode(const CWheelModeWheelID& wheel);
    // Installs the reporter (an empty one reports nothing).
    static void SetReporter(Reporter reporter);

private:
    void Fire();

    const CWheelModeWheelID wheel_;
    const std::string name_;
    CWheelMode mode_;
    std::map<int32_t, Listener> listeners_;
    int32_t nextListener_ = 0;
    struct ApplicationFunction {
        uint32_t eci;
        int32_t count;
    };
    std::map<std::u16string, ApplicationFunction> functions_;
    // Only grows.
    std::map<CWheelModeApplication, CWheelMode> byApplication_;
};

// The registry, in creation order. Creates a monitor for the wheel unless
// one is registered; removes the first monitor of the wheel. Both, and the
// monitors' operations, run under the global application lock.
void CreateWheelModeMonitor(const CWheelModeWheelID& wheel, const std::string& name);
void RemoveWheelModeMonitor(const CWheelModeWheelID& wheel);
// OnApplicationFunction on every registered monitor, in registry order.
void UpdateApplicationFunction(const std::u16string& name, uint32_t eci, bool active, bool force);
// OnNodeEvent on every registered monitor, in registry order: the
// application forwards the node manager's events.
void ForwardNodeEventToWheelModeMonitors(int32_t surface, int32_t event, int32_t a, int32_t b);
// Notify on every registered monitor, in registry order: the wheels tell
// their listeners the mode they show (after the command set was reloaded).
void NotifyAllWheelModeMonitors();
