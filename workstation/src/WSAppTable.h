// WSAppTable: the workstation's table of the processes it has seen (by node
// or by focus), the focused one, the ids of applications whose node another
// process publishes, the ignore list, and the application-set names the
// surface application files command sets under. Not locked: its owner,
// DOF_WSWorkstation, holds its object lock around every use.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "WSProcessFacts.h"

// One process of the table.
struct ProcInfo {
    uint64_t processId = ~uint64_t{0};
    std::u16string appName;     // the node's registered name, or the image name
    std::u16string appSetName;  // MakeAppSetName's
    std::u16string version;     // a node's four-part version; empty when known by focus only
    std::string nodeId;         // the node's node-browser instance name; empty without a node
};

class WSAppTable {
public:
    // The names ignored before any setting adds to them.
    static const std::vector<std::u16string>& BuiltInIgnored();

    explicit WSAppTable(WSProcessFacts& facts);

    // The name under which the surface application files the process's
    // command set: the image name (unless another process publishes the
    // application's node), with the version rules of two applications.
    std::u16string MakeAppSetName(const std::u16string& name, uint64_t processId);
    void MakeRerurazAppSetName(uint64_t processId, std::u16string& name);
    void MakeBrenicaAppSetName(uint64_t processId, std::u16string& name);
    // The table key: the narrow name, "_" and the decimal process id.
    static std::string MakeProcInfoKey(const std::u16string& name, uint64_t processId);
    // Applications that publish their own nodes.
    static bool IsKnownNativeApp(const std::u16string& name);

    // The ignore list: the built-in names, then those of a setting's value
    // (runs of characters other than blank and comma), each once.
    void AddIgnored(const std::string& settingValue);
    bool IsIgnored(const std::u16string& name) const;
    const std::vector<std::u16string>& Ignored() const { return ignored_; }

    std::map<std::string, ProcInfo>& Entries() { return entries_; }
    std::map<std::u16string, uint64_t>& EmulatedAppIds() { return emulatedAppIds_; }
    // The key of the focused entry; none when no entry has focus.
    std::optional<std::string>& FocusedKey() { return focusedKey_; }
    ProcInfo* Focused();

private:
    WSProcessFacts& facts_;
    std::map<std::string, ProcInfo> entries_;
    std::map<std::u16string, uint64_t> emulatedAppIds_;
    std::optional<std::string> focusedKey_;
    std::vector<std::u16string> ignored_;
};
