// CKWVSetupBlock: the monitor controller's set-up record and its file: the
// hardware ports it opens, and the whole monitor state of the driver, read
// from and written to one INI file whose path the settings store keeps.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "monitor/driver/VAIRecords.h"

class CVspAPI;

// The text that stands for "no file" in place of a path.
constexpr const char* kKWVNoSetupFile = "invalid file";
// Shown when a file is of the larger monitor controller.
constexpr const char* kKWVIncompatibleSetupFile = " Setup-file is incompatible with Glasmoor";

struct CKWVSetupBlock {
    static constexpr int kPorts = 56;
    static constexpr size_t kLongestDriverName = 291;

    CVspAPI* api = nullptr;
    std::string driverName;
    int32_t hardwareInputCount = 0;
    int32_t hardwareOutputCount = 0;
    int32_t virtualOutputCount = 0;
    int32_t enabledInputCount = 0;
    int32_t enabledOutputCount = 0;
    int32_t enabledOutputs[kPorts] = {};
    int32_t enabledInputs[kPorts] = {};
    int32_t spare = 0;

    // The default monitor state; the driver name becomes the settings'
    // hardware driver, so that a file written later loads again.
    void Reset();
    // Reads the file into the block and applies it to the driver.
    void Load(const std::string& path);
    // Writes the block and the driver's state to the file, and makes it the
    // file in use; false when the file could not be written.
    bool Save(const std::string& path);
    // Loads the file in use or resets; false only when the settings name no
    // hardware driver. alert shows a message and waits for OK.
    bool LoadAtStartup(const std::function<void(const std::string&)>& alert);
    // The save at the end of a session: the block into the file in use,
    // unless there is none ("invalid file") or the file was made for another
    // hardware driver than the settings name, which is kept as it is (and
    // log says so). True when the file was written.
    bool SaveAtSessionEnd(const std::function<void(const std::string&)>& log);
};

// The documents folder, "Glasmoor" (made when missing), "Default.ini".
bool GetDefaultSetupPath(std::string& path);
// The file in use ("DataFile" of the settings), else the default path.
bool GetSetupFilePath(std::string& path);
// Stores the file in use; 0 or CKyRegistry::kFailed.
uint32_t SetSetupFilePath(const std::string& path);
// False for a file of the larger monitor controller: a section
// "MonInsSend" after its first.
bool IsCompatibleSetupFile(const std::string& path);
// The hardware driver the settings name ("Driver" of the machine's section),
// at most 31 characters; false when there is none.
bool ReadHardwareDriverName(std::string& name);
