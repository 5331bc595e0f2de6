// CDeravuSettings: the surface application's own settings, a fixed table of
// 52 named values kept in the configuration file "Deravu.cfg" of the
// configuration folder. A value is addressed by its index in the table; one
// that the file lacks, or whose text does not parse, reads as the entry's
// default for the accessor's type. One instance per process.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/KyLock.h"
#include "surfaceapp/config/CConfigFile.h"

class CDeravuSettings : public CConfigFile {
public:
    static constexpr int32_t kEntryCount = 52;
    static constexpr int32_t kCannotCreate = 3;
    static constexpr const char* kFileName = "Deravu.cfg";

    struct Entry {
        const char16_t* section;
        const char16_t* key;
        bool boolDefault;
        int32_t intDefault;
        uint32_t unsignedDefault;
        float floatDefault;
    };
    // The table, by index (entries 16 and 17 are empty and store nothing).
    static const std::array<Entry, kEntryCount>& Table();

    // The entries the program reads or writes, by their index in the table.
    enum Index : int32_t {
        kAttenWhenSelect = 3,
        kSelectWhenAtten = 4,
        kSelectViaTouch = 5,
        kAutoBankSelect = 7,
        kUnifiedBanking = 9,
        kAutoGrabSurfaces = 10,
        kSoloSum = 11,
        kSoloMode = 12,
        // The transport keys' mode, kept in the row ("Footswitch", "FS1Operation").
        kTransportKeyMode = 28,
        kDimTime = 34,
        kZeroDbOnShiftTouch = 43,
        kWrapAroundBanking = 44,
        kForwardKeyMouse = 45,
        // The global wheel sensitivities, one entry per wheel type from here.
        kFirstWheelSensitivity = 48,
        kWheelSensMode = 51,
    };

    // lock: the settings lock, held by every typed read and write.
    CDeravuSettings(std::string path, KyLock& lock);

    // Creates the process's instance over "Deravu.cfg" in the configuration
    // folder (made when missing) and loads it, unless one exists: 0, or
    // kCannotCreate when there is no configuration folder. The settings
    // lock is the global application lock.
    static int32_t Instance();
    // The same over "Deravu.cfg" in `folder` (made when missing);
    // kCannotCreate for an empty folder.
    static int32_t InstanceIn(const std::string& folder);
    // The instance, null while there is none.
    static CDeravuSettings* Current();
    // An entry's value in the instance, or the entry's default while there
    // is none; false or 0 for an index outside the table.
    static bool CurrentBool(int32_t index);
    static int32_t CurrentInt(int32_t index);
    // Deletes the instance; its users have stopped.
    static void Release();

    // Each false, with out unchanged or nothing stored, for an index outside
    // the table. A write changes memory only; an empty entry stores nothing
    // (false).
    bool GetBool(int32_t index, bool& out);
    bool SetBool(int32_t index, bool value);
    bool GetInt(int32_t index, int32_t& out);
    bool SetInt(int32_t index, int32_t value);
    bool GetUInt(int32_t index, uint32_t& out);
    bool SetUInt(int32_t index, uint32_t value);
    bool GetFloat(int32_t index, float& out);
    // Stored in the classic locale with six significant digits (0.3, 42).
    bool SetFloat(int32_t index, float value);

    // Writes the file (CConfigFile::Save, whose status is not passed on),
    // then pushes the options to the application nodes; 0. Under the
    // settings lock. CConfigFile::Save writes the file alone.
    int32_t Save();

    // The options every application node shows on its system switches, in
    // the order they are pushed: entries 0, 1, 2, 12, 11 and 6 (NotifyDAW,
    // OpenPlugin, ClosePlugin, Solo Mode, Solo Sum, SelectMode).
    static constexpr std::array<int32_t, 6> kPushedOptions{0, 1, 2, 12, 11, 6};
    using OptionValues = std::array<int32_t, 6>;
    // Pushes the six values to every application node; installed by the
    // node manager while it exists. Runs under the settings lock.
    using OptionsPush = std::function<void(const OptionValues& values)>;
    // Installs push (an empty one removes it); returns once no push that
    // was installed before runs any more.
    static void InstallOptionsPush(OptionsPush push);
    // Reads the six options as integers and hands them to the installed
    // push; nothing without one. Under the settings lock. 0.
    int32_t PushOptionsToNodes();
    // A node's step of the push: the system switch that shows each option
    // (switch 2 entry 0, 3 entry 1, 4 entry 2, 6 entry 12, 5 entry 11, 10
    // entry 6), request(switch, value) for each in the push order.
    static void ApplyToSystemSwitches(const OptionValues& values,
                                      const std::function<void(int32_t switchIndex, int32_t value)>& request);
    // Told the index of an entry whose stored number a write changed (or
    // stored for the first time), on the writing thread once the write is
    // done; a listener only posts. Called while its connection is held.
    using ChangeListener = std::function<void(int32_t index)>;
    using Connection = std::shared_ptr<ChangeListener>;
    Connection ConnectChanged(ChangeListener listener);

    // Wheel types of the wheel sensitivities.
    static constexpr int32_t kWheelTransportJog = 0;
    static constexpr int32_t kWheelControlJog = 1;
    static constexpr int32_t kWheelTransportShuttle = 2;
    // The key of an application's sensitivity of a wheel type in section
    // "WheelSens": the wheel's key ("TUJog", "CUJog", "TUShuttle"), "-" and
    // the application name with each space as "_" (CUJog-My_App); an ASCII
    // character that an element name cannot hold is written as "_" and four
    // hexadecimal digits ("Foo (x64)": "Foo__0028x64_0029"). Empty for
    // another wheel type.
    static tString WheelSensKeyName(int32_t wheel, const tString& application);
    // The sensitivity of a wheel type: with an empty application name the
    // global entry (48 + wheel), else the application's own value, from the
    // cache or else from section "WheelSens" when it has one that parses
    // (then cached), the global entry when not. 0 for another wheel type.
    float GetByName(const tString& application, int32_t wheel);
    // Stores the sensitivity of a wheel type: with an empty application name
    // in the global entry, else in the cache and in section "WheelSens";
    // then writes the file (CConfigFile::Save). Another wheel type stores
    // nothing (false).
    bool SetByName(const tString& application, int32_t wheel, float value);

private:
    // The table's entry, null (logged) for an index outside it.
    static const Entry* EntryAt(int32_t index);
    // The stored text of key in section, false when there is none.
    bool StoredText(const tString& section, const tString& key, tString& text) const;
    // The entry's stored text as a number, false when there is none or it
    // does not parse.
    bool StoredInt(const Entry& entry, int32_t& value) const;
    bool StoredFloat(const tString& section, const tString& key, float& value) const;
    // Stores the entry's text; false for an empty entry. Tells the listeners
    // when the text changed.
    bool StoreText(const Entry& entry, int32_t index, const tString& text);

    void RaiseChanged(int32_t index);

    KyLock& lock_;
    // The per-application sensitivities read or written, by key name: one
    // per wheel type, of which the key name's own is used. Under lock_.
    std::map<tString, std::array<float, 3>> wheelSensitivities_;
    KyLock listenersLock_{"DeravuSettingsListeners"};
    std::vector<std::weak_ptr<ChangeListener>> listeners_ KY_GUARDED_BY(listenersLock_);
};
